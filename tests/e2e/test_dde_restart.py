"""The companion program ends without a word and is started again: the new one registers and
is the one that the frame's "zup-Haushaltsprogramm aufrufen" (Ctrl+E) shows."""
import time

import ddepeer
from harness import ProgramTest, main

SHOWWINDOW, SW_SHOWNA = 0x0018, 8


class Restart(ProgramTest):
    def test_a_restarted_companion_registers_and_is_shown(self):
        s = self.s
        first = ddepeer.Peer(s.run)
        self.addCleanup(first.close)
        first.initiate()
        self.assertEqual(first.poke("REGISTER", "ZUP-HAUSHALT")[0], (0, False, True))
        s.key("ctrl+e")
        self.assertEqual(first.expect(SHOWWINDOW)["lo"], ddepeer.raw(SW_SHOWNA))
        first.close()  # as a program that is closed or has crashed
        time.sleep(0.5)  # a program takes its time to start again

        second = ddepeer.Peer(s.run)
        self.addCleanup(second.close)
        second.initiate()
        self.assertEqual(second.poke("REGISTER", "zup-haushalt")[0], (0, False, True))
        self.assertEqual(second.poke("REGISTER", "ZUP-HAUSHALT")[0], (1, False, True))
        s.key("ctrl+e")
        self.assertEqual(second.expect(SHOWWINDOW)["lo"], ddepeer.raw(SW_SHOWNA))

        # It is the client now: its data are taken.
        status, _ = second.poke("SETDATA", "\tWert\r\nA\t1\r\n")
        self.assertEqual(status, (0, False, True))


if __name__ == "__main__":
    main()
