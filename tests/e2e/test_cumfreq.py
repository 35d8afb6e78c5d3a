"""The cumulative-frequency chart from the menu, evaluated by the real vk_e7."""
import os

from harness import ProgramTest, main, wait_for

NAVY, GREEN = (0, 0, 128), (0, 128, 0)


class CumulativeFrequency(ProgramTest):
    def chart_colours(self):
        x, y, w, h = self.s.geometry(self.s.frame)
        return self.s.settled_colours((x, y + h * 56 // 100, w, h * 38 // 100))

    def test_recompute_runs_the_evaluation_and_draws_points(self):
        s = self.s
        s.focus_sheet()
        s.key("ctrl+Home", "Down", "Right")
        s.menu("y", "s")  # Summenhäufigkeit
        s.answer("Summenhäufigkeit auswählen")
        empty = self.chart_colours()  # the probability grid, "Keine Daten berechnet"

        s.menu("g", "n")  # Neu berechnen
        s.answer("Summenhäufigkeit berechnen")  # Ja
        # The points and lines of both series in their colours.
        drawn = wait_for("the points", lambda: (lambda c: c if c[NAVY] - empty[NAVY] > 2000 else None)(
            self.chart_colours()), timeout=50)
        s.wait_idle(50)
        self.assertGreater(drawn[GREEN] - empty[GREEN], 300)

        # What the run leaves in the program directory: the batch, its end mark and the report.
        files = set(os.listdir(s.prog))
        self.assertTrue({"st.bat", "end.txt", "Protokol"} <= files, files)
        self.assertFalse({"temp.txt", "vornek.pkt", "vornek.erg", "abbruch.err"} & files, files)
        with open(os.path.join(s.prog, "st.bat"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[:2], [b"vk_e7.exe 0 temp.txt 1 30 5", b"copy temp.txt end.txt"])
        with open(os.path.join(s.prog, "Protokol"), "rb") as f:
            report = f.read().decode("cp1252")
        self.assertIn("Normalverteilung", report)
        self.assertIn("t_80", report)

        # A change of the sheet discards the results: the points go.
        s.focus_sheet()
        s.key("ctrl+Home", "Down", "Down", "Right")
        s.type("35")
        s.key("Return")
        wait_for("the points to go", lambda: self.chart_colours()[NAVY] < empty[NAVY] + 500)


if __name__ == "__main__":
    main()
