"""A DDE conversation with the program from a peer in another process."""
import os

import ddepeer
from harness import ProgramTest, main, wait_for


class Conversation(ProgramTest):
    def test_initiate_register_setdata_terminate(self):
        s = self.s
        peer = ddepeer.Peer(s.run)
        self.addCleanup(peer.close)

        ack = peer.initiate()
        self.assertEqual((ack["lo"], ack["hi"]), (ddepeer.atom("zupgrafik"), ddepeer.atom("zupgrafik")))
        self.assertNotEqual(peer.server, 0)

        # Registration: a wrong text is refused with 255, the right one (any case) gives 0,
        # and a second registration answers 1; every answer is acknowledged.
        for text, code in [("FALSCH", 255), ("zup-haushalt", 0), ("ZUP-HAUSHALT", 1)]:
            status, m = peer.poke("REGISTER", text)
            self.assertEqual(status, (code, False, True), text)
            self.assertEqual(m["hi"], ddepeer.atom("REGISTER"))

        # The sheet's data replaced by tab-separated text (Windows-1252 on the wire).
        status, _ = peer.poke("SETDATA", "Ort\tWert\tMenge\r\nMünchen\t3,5\t7\r\nKöln\t4\t8\r\n")
        self.assertEqual(status, (0, False, True))
        self.assertFalse(os.path.exists(os.path.join(s.prog, "temp.txt")))
        wait_for("the new document's caption", lambda: s.title(s.frame) == "zup - Grafik  [leer]")
        s.settle()
        s.focus_sheet()
        s.key("ctrl+a")
        sheet = "Ort\tWert\tMenge\r\nMünchen\t3.50\t7.00\r\nKöln\t4.00\t8.00\r\n".encode()
        self.assertEqual(s.copy_cells(), sheet)

        # Empty data and an unknown item are answered busy; nothing changes.
        self.assertEqual(peer.poke("SETDATA", "")[0], (0, True, False))
        self.assertEqual(peer.poke("GIBTS_NICHT", "x")[0], (0, True, False))

        bye = peer.terminate()
        self.assertEqual(bye["frm"], peer.server)
        self.assertEqual(s.copy_cells(["ctrl+a", "ctrl+c"]), sheet)


if __name__ == "__main__":
    main()
