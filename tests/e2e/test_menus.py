"""Every top menu opened by its Alt mnemonic while the sheet has the focus."""
from harness import ProgramTest, main, wait_for

# The menu bar in order: mnemonic, caption, items (separators not counted).
MENUS = [("d", "Datei", 8), ("b", "Bearbeiten", 7), ("t", "Daten", 7), ("y", "Typ", 6),
         ("g", "Diagramm", 7), ("f", "Fenster", 6), ("i", "Info", 1)]


class Menus(ProgramTest):
    def popups(self):
        return self.s.others()

    def test_each_menu_opens_by_its_mnemonic(self):
        s = self.s
        s.focus_sheet()
        before = self.popups()
        boxes = []
        for key, caption, items in MENUS:
            s.key("alt+" + key)
            new = wait_for(caption + " to open", lambda: self.popups() - before)
            self.assertEqual(len(new), 1, caption)
            w = new.pop()
            boxes.append(s.geometry(w))
            s.key("Escape")  # the menu closes, the bar keeps the keys
            s.wait_gone(w)
            s.key("Escape")
        lefts = [b[0] for b in boxes]
        self.assertEqual(lefts, sorted(set(lefts)), "menus open left to right in bar order")
        for (key, caption, items), (x, y, w, h) in zip(MENUS, boxes):
            self.assertLess(y, 60, caption + " opens under the menu bar")
        # Heights follow the number of items: the one-item menu is the lowest.
        per_item = boxes[-1][3]
        for (key, caption, items), box in zip(MENUS, boxes):
            self.assertGreaterEqual(box[3], items * per_item - 2, caption)
            self.assertLess(box[3], (items + 3) * per_item, caption)

        # No mnemonic letter reached a cell, and the sheet still takes the keys.
        self.assertEqual(s.copy_cells(["ctrl+Home", "shift+Right", "ctrl+c"]), b"\tCSB\r\n")
        s.key("Down", "Right", "Right", "Right")
        s.type("5")
        s.key("Return", "Up")
        self.assertEqual(s.copy_cells(), b"5.00\r\n")

    def test_item_chosen_by_its_mnemonic(self):
        s = self.s
        s.focus_sheet()
        s.key("alt+f", "s")  # Fenster, Speicherstatus
        s.answer("Alert!")
        s.answer("Speicherstatistik")
        s.focus_sheet()
        s.key("alt+i", "Return")  # Info, its only item
        s.answer("Info")


if __name__ == "__main__":
    main()
