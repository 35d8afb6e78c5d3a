"""Typing into cells, and the clipboard between the sheet and another X client."""
from harness import ProgramTest, main

# Typed text -> what the cell shows (the sheet's picture has two decimals).
TYPED = [("12,5", "12.50"), ("-3", "-3.00"), ("0.25", "0.25"), ("Größe", "Größe"), ("abc 1", "abc 1")]


class Cells(ProgramTest):
    def goto(self, row, col):
        """The current cell to (row, col), 1-based, from the corner by arrow keys."""
        self.s.key("ctrl+Home", *(["Down"] * (row - 1)), *(["Right"] * (col - 1)))

    def select(self, rows, cols):
        self.s.key(*(["shift+Down"] * (rows - 1)), *(["shift+Right"] * (cols - 1)))

    def test_typed_values_read_back_by_ctrl_c(self):
        s = self.s
        s.focus_sheet()
        self.goto(2, 4)
        for text, _ in TYPED:
            s.type(text)
            s.key("Return")
        self.goto(2, 4)
        self.select(len(TYPED), 1)
        want = "".join(shown + "\r\n" for _, shown in TYPED).encode()
        self.assertEqual(s.copy_cells(), want)
        # One cell alone, no selection: its text and CR LF.
        self.goto(3, 2)
        self.assertEqual(s.copy_cells(), b"32.00\r\n")

    def test_tsv_from_another_client_pasted_and_copied_out(self):
        s = self.s
        s.focus_sheet()
        s.set_clipboard("Name\tWert\tNotiz\r\nÄpfel\t1,5\tgroß\r\nÖl\t2\t\r\n".encode())
        self.goto(25, 6)
        s.key("ctrl+v")
        s.settle()
        self.goto(25, 6)
        self.select(3, 3)
        self.assertEqual(s.copy_cells(), "Name\tWert\tNotiz\r\nÄpfel\t1.50\tgroß\r\nÖl\t2.00\t\r\n".encode())
        # Cut hands the same text out and empties the cells; a copy then ends at the last row
        # that holds data.
        self.goto(26, 6)
        self.select(2, 2)
        self.assertEqual(s.copy_cells(["ctrl+x"]), "Äpfel\t1.50\r\nÖl\t2.00\r\n".encode())
        self.goto(25, 6)
        self.select(3, 3)
        self.assertEqual(s.copy_cells(), "Name\tWert\tNotiz\r\n\t\tgroß\r\n".encode())


if __name__ == "__main__":
    main()
