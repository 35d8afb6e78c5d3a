"""Start, the information box, and "Programm beenden" (Alt+X) with and without changes."""
import configparser
import os
import time

from harness import ProgramTest, Scenario, Session, main


class FirstStart(Scenario):
    def setUp(self):
        super().setUp()
        self.s = Session(start=False)
        self.addCleanup(self.s.close)

    def ini(self):
        ini = configparser.ConfigParser()
        ini.optionxform = str
        ini.read(os.path.join(self.s.win, "zupgraf.ini"), encoding="latin-1")
        return ini

    def test_info_box_then_alt_x_ends_without_question(self):
        s = self.s
        s.start(dismiss_info=False)
        self.assertEqual(s.title(s.frame), "zup - Grafik")
        info = s.wait_window("Info")
        fx, fy, fw, fh = s.geometry(s.frame)
        x, y, w, h = s.geometry(info)
        self.assertLess(abs((x + w / 2) - (fx + fw / 2)), 8, "the box is centred")
        # The first run records where the program lives.
        konfig = self.ini()["Konfig"]
        self.assertEqual(konfig["Neustart"], "Nein")
        self.assertEqual(konfig["Verzeichnis"], s.prog.upper())
        self.assertEqual(konfig["Name"], "ZUPGRAF")
        s.key("Return", window=info)
        s.wait_gone(info)
        s.focus(s.frame)
        s.key("alt+x")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.find_window("Achtung!"), [])

        # The next start is no first run: the settings stay, the box comes again.
        s.start(dismiss_info=True)
        s.quit()
        self.assertEqual(self.ini()["Konfig"]["Neustart"], "Nein")


class QuitWithChanges(ProgramTest):
    def test_alt_x_asks_cancel_keeps_no_ends(self):
        s = self.s
        s.focus_sheet()
        s.key("ctrl+Home", "Down", "Right")
        s.type("77")
        s.key("Return")
        s.key("alt+x")
        s.answer("Achtung!", 2)  # Abbrechen
        time.sleep(0.3)
        self.assertTrue(s.alive())
        self.assertEqual(s.find_window("zup - Grafik"), [s.frame])
        s.focus(s.frame)
        s.key("alt+x")
        s.answer("Achtung!", 1)  # Nein
        self.assertEqual(s.wait_exit(), 0)
        self.assertFalse(os.path.exists(os.path.join(s.prog, "leer")))


if __name__ == "__main__":
    main()
