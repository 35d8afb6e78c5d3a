"""The legend dragged with the mouse stays where it was dropped."""
import time

from harness import ProgramTest, main, wait_for


def densest(values, gap=20):
    """The (first, last) of the run of values without gaps wider than gap that holds most."""
    runs, run = [], []
    for v in sorted(values):
        if run and v - run[-1] > gap:
            runs.append(run)
            run = []
        run.append(v)
    runs.append(run)
    best = max(runs, key=len)
    return best[0], best[-1]


class LegendDrag(ProgramTest):
    def region(self):
        x, y, w, h = self.s.geometry(self.s.frame)
        return (x, y + h * 55 // 100, w, h * 39 // 100)

    def settled(self):
        last = None
        while True:
            now = self.s.pixels(*self.region())
            if now == last:
                return now
            last = now
            time.sleep(0.1)

    def legend_box(self):
        """The legend's box on the screen: what changes when "Legende anzeigen" is toggled."""
        s = self.s
        # No selection: its handles go with a hidden legend and would not come back with it.
        rx, ry, rw, rh = self.region()
        s.xdotool("mousemove", str(rx + rw // 2), str(ry + rh - 5), "click", "3")
        s.wait_idle()
        shown = self.settled()
        s.menu("g", "l")
        s.wait_idle()
        hidden = wait_for("the legend to go", lambda: (lambda p: p if p != shown else None)(self.settled()))
        s.menu("g", "l")
        s.wait_idle()
        wait_for("the legend to come back", lambda: self.settled() == shown)
        rx, ry, rw, rh = self.region()
        diff = [(i % rw, i // rw) for i, (a, b) in enumerate(zip(shown, hidden)) if a != b]
        # The biggest cluster of changed pixels (a stray change elsewhere is left out).
        xs = densest([x for x, _ in diff])
        ys = densest([y for x, y in diff if xs[0] <= x <= xs[1]])
        return rx + xs[0], ry + ys[0], rx + xs[1], ry + ys[1]

    def legend_centre(self):
        x0, y0, x1, y1 = self.legend_box()
        self.assertTrue(20 < x1 - x0 < 400 and 20 < y1 - y0 < 300, (x0, y0, x1, y1))
        return (x0 + x1) / 2, (y0 + y1) / 2

    def test_dragged_legend_stays(self):
        s = self.s
        cx, cy = self.legend_centre()
        dx, dy = -600, 120
        s.drag(int(cx), int(cy), int(cx) + dx, int(cy) + dy)
        s.xdotool("mousemove", "5", "5")
        s.wait_idle()
        # The drag is measured from the press.
        mx, my = self.legend_centre()
        self.assertLess(abs(mx - (cx + dx)) + abs(my - (cy + dy)), 5, ((mx, my), (cx, cy)))
        # It stays there through a redraw ("Neu zeichnen") and an edit of the sheet.
        s.menu("g", "z")
        s.focus_sheet()
        s.key("ctrl+Home", "Down", "Down", "Right")
        s.type("35")
        s.key("Return")
        ax, ay = self.legend_centre()
        self.assertLess(abs(ax - mx) + abs(ay - my), 3, ((ax, ay), (mx, my)))


    def test_a_quick_drag_is_measured_from_the_press(self):
        # Press, one jump of 300 pixels, release: the legend lands 300 pixels on.
        s = self.s
        cx, cy = self.legend_centre()
        s.drag(int(cx), int(cy), int(cx) - 300, int(cy) + 40, steps=1)
        s.xdotool("mousemove", "5", "5")
        s.wait_idle()
        mx, my = self.legend_centre()
        self.assertLess(abs(mx - (cx - 300)) + abs(my - (cy + 40)), 5, ((mx, my), (cx, cy)))


if __name__ == "__main__":
    main()
