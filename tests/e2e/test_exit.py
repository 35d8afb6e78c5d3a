"""The program's DDE socket goes with the program, however it ends, and a socket that a
program left behind is cleared by the next start."""
import os
import signal
import socket

import ddepeer
from harness import Scenario, Session, main, wait_for


class SocketsGoWithTheProgram(Scenario):
    def session(self):
        self.s = Session(start=False)
        self.addCleanup(self.s.close)
        return self.s

    def test_signals_end_it_without_a_socket_left(self):
        s = self.session()
        for sig in (signal.SIGTERM, signal.SIGINT):
            s.start()
            socks = ddepeer.wait_sockets(s.run)
            s.proc.send_signal(sig)
            self.assertEqual(s.wait_exit(), -sig)
            for path in socks:
                self.assertFalse(os.path.exists(path), path)

    def test_a_stale_socket_is_cleared_at_the_start(self):
        s = self.session()
        d = os.path.join(s.run, "zupgraf-dde")
        os.mkdir(d, 0o700)
        stale = os.path.join(d, "4711.sock")
        left = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        left.bind(stale)
        left.close()  # its program is gone: nobody listens any more
        s.start()
        wait_for("a socket of the program's own", lambda: len(ddepeer.wait_sockets(s.run)) == 1
                 and not os.path.exists(stale))
        s.quit()


if __name__ == "__main__":
    main()
