"""Keys the sheet answers itself: Delete asks before it empties a cell, Ctrl+V in a cell's editor
pastes into the editor."""
from harness import ProgramTest, main


class SheetKeys(ProgramTest):
    def goto(self, row, col):
        self.s.key("ctrl+Home", *(["Down"] * (row - 1)), *(["Right"] * (col - 1)))

    def test_delete_answered_no_or_escape_keeps_the_cell(self):
        s = self.s
        s.focus_sheet()
        self.goto(20, 5)
        s.type("77")
        s.key("Return")
        for answer in ("no", "escape"):
            self.goto(20, 5)
            s.key("Delete")
            box = s.wait_window("Zelldaten löschen")
            if answer == "no":
                s.answer("Zelldaten löschen", 1)  # "Nein"
            else:
                s.focus(box)
                s.key("Escape")
                s.wait_gone(box)
            s.focus_sheet()
            self.goto(20, 5)
            self.assertEqual(s.copy_cells(), b"77.00\r\n", answer)
        # "Ja" empties the cell.
        self.goto(20, 5)
        s.key("Delete")
        s.answer("Zelldaten löschen", 0)
        s.focus_sheet()
        self.goto(20, 5)
        self.assertEqual(s.copy_cells(), b"\r\n")

    def test_ctrl_v_in_the_editor_pastes_into_it(self):
        s = self.s
        s.focus_sheet()
        s.set_clipboard(b"42\r\n")
        self.goto(22, 5)
        s.type("1")
        s.key("ctrl+v", "Return")
        s.focus_sheet()
        self.goto(22, 5)
        self.assertEqual(s.copy_cells(), b"142.00\r\n")
        self.goto(23, 5)
        self.assertEqual(s.copy_cells(), b"\r\n")


if __name__ == "__main__":
    main()
