"""Each chart type chosen from the Typ menu draws the sheet's series."""
import collections

from harness import ProgramTest, main

NAVY, GREEN, WHITE = (0, 0, 128), (0, 128, 0), (255, 255, 255)
# The palette of the pie slices (the 16 named colours less black and white).
PALETTE = {(r, g, b) for r in (0, 128, 255) for g in (0, 128, 255) for b in (0, 128, 255)} | {(192, 192, 192)}


class ChartTypes(ProgramTest):
    def chart_colours(self):
        """Colour counts of the chart window (the lower half of the tiled frame)."""
        x, y, w, h = self.s.geometry(self.s.frame)
        return self.s.settled_colours((x, y + h * 56 // 100, w, h * 38 // 100))

    def choose(self, key, caption, button):
        s = self.s
        s.focus_sheet()
        s.key("ctrl+Home", "Down", "Right")  # a series column is current
        s.menu("y", key)
        s.wait_window(caption)
        s.key(button)
        s.wait_idle()
        return self.chart_colours()

    def test_each_type_draws_the_series(self):
        bars_at_start = self.chart_colours()
        lines = self.choose("l", "Liniengrafik auswählen", "alt+a")  # Alle Reihen
        bars = self.choose("b", "Balkengrafik auswählen", "alt+a")
        areas = self.choose("f", "Flächengrafik auswählen", "alt+a")
        pie = self.choose("k", "2D - Kuchengrafik auswählen", "Return")
        pie3d = self.choose("3", "3D - Kuchengrafik auswählen", "Return")

        # Bars: both series as filled columns, as at the start.
        self.assertGreater(bars[NAVY], 50000)
        self.assertGreater(bars[GREEN], 10000)
        self.assertLess(abs(bars[NAVY] - bars_at_start[NAVY]), 2000)
        # Lines: both series drawn in their colours, nothing filled.
        self.assertTrue(200 < lines[NAVY] < 20000, lines[NAVY])
        self.assertTrue(200 < lines[GREEN] < 20000, lines[GREEN])
        # Areas: filled from the axis, more than the bars cover.
        self.assertGreater(areas[NAVY], 2 * bars[NAVY])
        self.assertGreater(areas[GREEN], 2 * bars[GREEN])
        # Pies: one slice colour per category; the 3-D pie is another picture.
        for p in (pie, pie3d):
            slices = [c for c in PALETTE if p[c] > 2000]
            self.assertGreaterEqual(len(slices), 8, p.most_common(12))
        self.assertGreater(abs(pie[WHITE] - pie3d[WHITE]), 10000)


if __name__ == "__main__":
    main()
