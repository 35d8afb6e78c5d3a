"""The chart exported as a metafile, read back by another program (wmf2svg)."""
import collections
import os
import re
import subprocess

from harness import ProgramTest, main

# The sample sheet's series.
CSB = [34, 32, 37, 38, 36, 33, 39, 31, 30, 30, 34, 37, 30, 39, 33, 39, 38, 36, 38, 37]
BSB5 = [10, 15, 3, 2, 7, 12, 13, 9, 1, 7, 5, 4, 7, 8, 4, 9, 8]


class MetafileExport(ProgramTest):
    def test_exported_bars_read_back(self):
        s = self.s
        wmf = os.path.join(s.work, "bild.wmf")
        s.menu("d", "x")  # Diagramm exportieren
        s.file_dialog("Diagramm exportieren", wmf)
        s.wait_file(wmf)
        with open(wmf, "rb") as f:
            head = f.read(4)
        self.assertIn(head, (b"\xd7\xcd\xc6\x9a", b"\x01\x00\x09\x00"), "a placeable or plain metafile")
        svg_file = os.path.join(s.work, "bild.svg")
        r = subprocess.run(["wmf2svg", "-o", svg_file, wmf], capture_output=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(svg_file, encoding="utf-8", errors="replace") as f:
            svg = f.read()

        texts = re.findall(r">([^<>]+)</text>", svg)
        for t in ("CSB", "BSB5", "Januar", "40"):
            self.assertIn(t, texts)
        rects = [(float(x), float(y), float(h), fill) for x, y, h, fill in re.findall(
            r'<rect x="([-\d.]+)" y="([-\d.]+)" width="[-\d.]+" height="([-\d.]+)"\s*style="[^"]*fill:(\w+)', svg)]
        # The bars stand on the category axis: the bottom most of the coloured boxes share.
        axis = collections.Counter(round(y + h) for x, y, h, fill in rects if fill in ("navy", "green")).most_common(1)[0][0]
        for colour, values in (("navy", CSB), ("green", BSB5)):
            bars = sorted((x, h) for x, y, h, fill in rects if fill == colour and abs(y + h - axis) < 1.5 and h > 0.1)
            self.assertEqual(len(bars), len(values), colour)
            # Heights in proportion to the values.
            unit = bars[0][1] / values[0]
            for (x, h), v in zip(bars, values):
                self.assertAlmostEqual(h / unit, v, delta=0.3)


if __name__ == "__main__":
    main()
