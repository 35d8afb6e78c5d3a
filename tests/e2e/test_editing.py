"""What the user types into a cell and has not yet entered: every command that reads or replaces
the document takes it first, the companion program waits while a cell is edited or a menu is
open, and copy and cut in the editor take the editor's selection."""
import os

import ddepeer
from harness import ProgramTest, main, wait_for


class TypedButNotEntered(ProgramTest):
    """The commands through the menu, with the editor of B2 open and holding what was typed."""

    def type_into_b2(self, text):
        s = self.s
        s.focus_sheet()
        s.key("ctrl+Home", "Down", "Right")
        s.type(text)

    def command(self, *keys):
        """Alt and the menu's letter with the keyboard where it is (in the open editor)."""
        s = self.s
        s.key("alt+" + keys[0])
        wait_for("the menu to open", s.others, timeout=3)
        s.key(*keys[1:])

    def b2(self):
        s = self.s
        s.focus_sheet()
        s.key("ctrl+Home", "Down", "Right")
        return s.copy_cells()

    def caption(self, name):
        want = "zup - Grafik  [" + name + "]"
        wait_for("caption " + want, lambda: self.s.title(self.s.frame) == want)

    def no_question(self):
        self.s.wait_idle()
        self.assertEqual(self.s.find_window("Achtung!"), [], "no save question")

    def test_1_save_as_and_save_write_the_typed_value(self):
        s = self.s
        path = os.path.join(s.work, "getippt.zgr")
        self.type_into_b2("42")
        self.command("d", "u")
        s.file_dialog("Datenblatt speichern", path)
        self.caption("getippt.zgr")
        self.command("d", "n")  # saved with the 42, so nothing to ask
        self.caption("leer")
        self.no_question()
        self.assertEqual(self.b2(), b"\r\n", "the new document's B2 is empty")
        self.command("d", "l")
        s.file_dialog("Datenblatt laden", path)
        self.caption("getippt.zgr")
        self.assertEqual(self.b2(), b"42.00\r\n")

        # Save under the current name.
        self.type_into_b2("43")
        self.command("d", "s")
        s.wait_idle()
        self.command("d", "n")
        self.caption("leer")
        self.no_question()
        self.command("d", "l")
        s.file_dialog("Datenblatt laden", path)
        self.caption("getippt.zgr")
        self.assertEqual(self.b2(), b"43.00\r\n")

        # The button bar's "Grafikdatei speichern" (save as), the third button.
        other = os.path.join(s.work, "knopf.zgr")
        self.type_into_b2("47")
        x, y, _, _ = s.geometry(s.frame)
        s.click(x + 2 + 2 * 27 + 13, y + 2 + 11)
        s.file_dialog("Datenblatt speichern", other)
        self.caption("knopf.zgr")
        self.command("d", "n")
        self.caption("leer")
        self.no_question()
        self.command("d", "l")
        s.file_dialog("Datenblatt laden", other)
        self.caption("knopf.zgr")
        self.assertEqual(self.b2(), b"47.00\r\n")

    def test_2_new_asks_about_the_typed_value_and_leaves_no_editor(self):
        s = self.s
        self.type_into_b2("44")
        self.command("d", "n")
        s.answer("Achtung!", 1)  # Nein
        self.caption("leer")
        s.key("Return")  # would enter a surviving editor's text into the new sheet
        self.assertEqual(self.b2(), b"\r\n")

    def test_3_load_and_import_ask_and_leave_no_editor(self):
        s = self.s
        doc = os.path.join(s.work, "getippt.zgr")
        txt = os.path.join(s.work, "import.txt")
        with open(txt, "wb") as f:
            f.write(b"\tA\tB\r\nx\t1\t2\r\n")
        for path, b2 in [(doc, b"43.00\r\n"), (txt, b"1.00\r\n")]:
            with self.subTest(path=path):
                self.type_into_b2("45")
                self.command("d", "l")
                s.answer("Achtung!", 1)  # Nein
                s.file_dialog("Datenblatt laden", path)
                s.key("Return")
                self.assertEqual(self.b2(), b2)

    def test_4_pokes_wait_while_a_cell_is_edited_or_a_menu_is_open(self):
        s = self.s
        peer = ddepeer.Peer(s.run)
        self.addCleanup(peer.close)
        peer.initiate()
        self.assertEqual(peer.poke("REGISTER", "ZUP-HAUSHALT")[0], (0, False, True))
        data = "\tA\tB\r\nx\t7\t8\r\n"
        busy = (0, True, False)

        self.type_into_b2("46")
        self.assertEqual(peer.poke("SETDATA", data)[0], busy)
        self.assertEqual(peer.poke("CLRDATA", "")[0], busy)
        s.key("Return")
        self.assertEqual(self.b2(), b"46.00\r\n", "the user's value stays")

        s.key("alt+d")
        wait_for("the menu to open", s.others, timeout=3)
        menu = s.others()
        for _ in range(20):
            self.assertEqual(peer.poke("SETDATA", data)[0], busy)
        self.assertEqual(s.others(), menu, "the menu stays open")
        s.key("Escape")
        s.wait_idle()

        self.assertEqual(peer.poke("SETDATA", data)[0], (0, False, True))
        s.settle()
        self.assertEqual(self.b2(), b"7.00\r\n")
        peer.terminate()


class CopyAndCutInTheEditor(ProgramTest):
    def test_copy_and_cut_take_the_editors_selection(self):
        s = self.s
        s.focus_sheet()
        s.key("ctrl+Home", "Down", "Down", "Right")  # B3: 32
        s.type("Prüfung")
        s.key("shift+Left", "shift+Left", "shift+Left")
        self.assertEqual(s.copy_cells(["ctrl+c"]), "ung".encode())
        self.assertEqual(s.copy_cells(["ctrl+x"]), "ung".encode())
        s.key("Return")
        s.key("Up")
        self.assertEqual(s.copy_cells(), "Prüf\r\n".encode())


if __name__ == "__main__":
    main()
