"""A pie slice dragged out of its pie with the mouse stays out after the button is released,
also when the mouse jumps there in one move."""
import math

import ddepeer
from harness import ProgramTest, main, wait_for

NAVY = (0, 0, 128)  # the fill of element 1: the first slice
SLICE_COLOURS = [NAVY, (0, 128, 0), (0, 128, 128), (128, 0, 0)]  # elements 1 to 4


class PieDrag(ProgramTest):
    def centroid(self, region, colours):
        """The centre of the pixels of these colours in the region, on the screen, and their
        number."""
        x0, y0, w, h = region
        px = self.s.pixels(*region)
        n = sx = sy = 0
        # A chart has few distinct colours: each is matched once (the whole screen matched
        # pixel by pixel takes longer than a scenario may on a loaded machine).
        match = {}
        for i, p in enumerate(px):
            m = match.get(p)
            if m is None:
                m = match[p] = any(all(abs(a - b) <= 8 for a, b in zip(p, c)) for c in colours)
            if m:
                n += 1
                sx += i % w
                sy += i // w
        return (x0 + sx / n, y0 + sy / n, n) if n else (0, 0, 0)

    def test_a_dragged_slice_stays_out(self):
        s = self.s
        peer = ddepeer.Peer(s.run)
        self.addCleanup(peer.close)
        peer.initiate()
        self.assertEqual(peer.poke("REGISTER", "ZUP-HAUSHALT")[0], (0, False, True))
        # Four equal slices: the first is the quarter up and to the right of the centre.
        sheet = "\tA\r\nw\t25\r\nx\t25\r\ny\t25\r\nz\t25\r\n"
        self.assertEqual(peer.poke("SETDATA", sheet)[0], (0, False, True))
        s.wait_idle()
        s.menu("y", "k")  # Typ, 2D-Kuchen
        box = s.wait_window("2D - Kuchengrafik auswählen")
        s.key("Return", window=box)  # Übernehmen
        s.wait_gone(box)
        s.menu("g", "l")  # the legend off: only the slices are coloured
        self.assertEqual(peer.poke("GRAPH_MAXIMIZE", "")[0], (0, False, True))
        s.wait_idle()

        x, y, w, h = s.geometry(s.frame)
        region = (x, y, w, h)
        first = wait_for("the first slice", lambda: (lambda c: c if c[2] > 2000 else None)(
            self.centroid(region, [NAVY])), timeout=15, step=0.5)
        pie = self.centroid(region, SLICE_COLOURS)
        dx, dy = first[0] - pie[0], first[1] - pie[1]
        length = math.hypot(dx, dy)
        self.assertGreater(length, 10)
        ux, uy = dx / length, dy / length

        # Pressed on the slice, dragged 160 pixels outwards, released.
        x0, y0 = int(first[0]), int(first[1])
        s.drag(x0, y0, int(x0 + 160 * ux), int(y0 + 160 * uy), steps=20)
        s.wait_idle()

        def moved_out():
            c = self.centroid(region, [NAVY])
            out = (c[0] - first[0]) * ux + (c[1] - first[1]) * uy
            return out if c[2] > 2000 and out > 25 else None

        wait_for("the slice to stand out", moved_out, timeout=5, step=0.5)
        # And it stays there.
        c = self.centroid(region, [NAVY])
        self.assertGreater((c[0] - first[0]) * ux + (c[1] - first[1]) * uy, 25)

        # A quick gesture on the third slice: press, one jump of 160 pixels outwards, release.
        third = SLICE_COLOURS[2]
        pie = self.centroid(region, SLICE_COLOURS)
        before = self.centroid(region, [third])
        dx, dy = before[0] - pie[0], before[1] - pie[1]
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length
        x0, y0 = int(before[0]), int(before[1])
        s.drag(x0, y0, int(x0 + 160 * ux), int(y0 + 160 * uy), steps=1)
        s.wait_idle()

        def third_out():
            c = self.centroid(region, [third])
            out = (c[0] - before[0]) * ux + (c[1] - before[1]) * uy
            return out if c[2] > 2000 and out > 25 else None

        wait_for("the third slice to stand out after one jump", third_out, timeout=5, step=0.5)
        peer.terminate()


if __name__ == "__main__":
    main()
