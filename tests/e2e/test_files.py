"""Save as, new and load of documents."""
import os

from harness import ProgramTest, main, wait_for


class Files(ProgramTest):
    def sheet(self):
        self.s.focus_sheet()
        return self.s.copy_cells(["ctrl+a", "ctrl+c"])

    def caption(self, name):
        want = "zup - Grafik  [" + name + "]"
        wait_for("caption " + want, lambda: self.s.title(self.s.frame) == want)

    def test_save_as_new_load_gives_the_saved_sheet(self):
        s = self.s
        first = os.path.join(s.work, "probe.zgr")
        again = os.path.join(s.work, "wieder.zgr")
        s.focus_sheet()
        s.key("ctrl+Home", "Down", "Right", "Right", "Right")
        s.type("42")
        s.key("Return")
        s.type("Prüfung")
        s.key("Return")
        saved = self.sheet()

        s.menu("d", "u")  # Speichern unter
        s.file_dialog("Datenblatt speichern", first)
        self.caption("probe.zgr")
        with open(first, "rb") as f:
            self.assertEqual(f.read(15), b"01.00zup-gr1.11")

        s.menu("d", "n")  # Neues Datenblatt: saved, so no question
        self.caption("leer")
        self.assertEqual(s.find_window("Achtung!"), [])
        self.assertNotEqual(self.sheet(), saved)

        s.menu("d", "l")
        s.file_dialog("Datenblatt laden", first)
        self.caption("probe.zgr")
        self.assertEqual(self.sheet(), saved)
        # Saved again, the loaded document gives the same file.
        s.menu("d", "u")
        s.file_dialog("Datenblatt speichern", again)
        self.caption("wieder.zgr")
        with open(first, "rb") as a, open(again, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_the_dialog_opens_without_the_last_choice(self):
        s = self.s
        s.menu("d", "u")
        box = s.wait_window("Datenblatt speichern")
        s.key("ctrl+a")
        s.type(os.path.join(s.work, "verworfen.zgr"))
        s.key("Escape")
        s.wait_gone(box)
        # Opened again, the dialog holds no name: Return chooses nothing.
        s.menu("d", "l")
        box = s.wait_window("Datenblatt laden")
        s.key("Return")
        s.key("Escape")
        s.wait_gone(box)
        self.assertEqual(s.find_window("Achtung!"), [], "no file was chosen")
        self.assertFalse(os.path.exists(os.path.join(s.work, "verworfen.zgr")))


if __name__ == "__main__":
    main()
