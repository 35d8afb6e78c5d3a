"""The chart exported as a metafile, read back by another program (wmf2svg)."""
import collections
import os
import re
import struct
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
            data = f.read()
        self.check_headers(data)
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

        # The picture has the placeable header's box, and the white background fills it.
        root = re.search(r'<svg width="([\d.]+)" height="([\d.]+)"', svg)
        self.assertEqual((float(root.group(1)), float(root.group(2))), (640, 480))
        x, y, w, h, fill = re.search(
            r'<rect x="([-\d.]+)" y="([-\d.]+)" width="([-\d.]+)" height="([-\d.]+)"\s*style="[^"]*fill:(\w+)', svg).groups()
        self.assertEqual(fill, "white")
        x, y, w, h = map(float, (x, y, w, h))
        for got, want in ((x, 0), (y, 0), (x + w, 640), (y + h, 480)):
            self.assertAlmostEqual(got, want, delta=1.5)

        # Texts stand where the chart put them: the value labels left of the value axis, from
        # "0" at the category axis up to "40"; each category number under its navy bar.
        placed = [(t, float(tx), float(ty)) for tx, ty, t in re.findall(
            r'<text [^>]*transform="matrix\([-\d.]+ [-\d.]+ [-\d.]+ [-\d.]+ ([-\d.]+) ([-\d.]+)\)"\s*>([^<]+)</text>',
            svg)]
        value_axis = min(float(x1) for x1, y1, x2, y2 in re.findall(
            r'<line x1="([-\d.]+)" y1="([-\d.]+)" x2="([-\d.]+)" y2="([-\d.]+)"', svg)
            if x1 == x2 and float(y2) - float(y1) > 200)
        left = {t: ty for t, tx, ty in placed if tx < value_axis}
        self.assertEqual(sorted(left, key=int), ["0", "10", "20", "30", "40"], placed)
        self.assertTrue(0 < left["0"] - axis < 15, (left, axis))
        heights = [left[v] for v in ("0", "10", "20", "30", "40")]
        self.assertEqual(heights, sorted(heights, reverse=True))
        navy = sorted(x for x, y, h, fill in rects if fill == "navy" and abs(y + h - axis) < 1.5 and h > 0.1)
        slot = navy[1] - navy[0]
        below = {t: tx for t, tx, ty in placed if axis < ty < axis + 30 and tx > value_axis}
        for k, bar in enumerate(navy, 1):
            self.assertLess(abs(below[str(k)] - bar), slot / 2, (k, below))

    def check_headers(self, data):
        """The placeable header (box 0, 0, 640, 480 at 110 units an inch, its checksum) and the
        metafile header behind it (memory metafile, 9 words, the file's size in words)."""
        key, _, left, top, right, bottom, inch, _, checksum = struct.unpack("<IHhhhhHIH", data[:22])
        self.assertEqual(key, 0x9AC6CDD7)
        self.assertEqual((left, top, right, bottom, inch), (0, 0, 640, 480, 110))
        words = struct.unpack("<10H", data[:20])
        folded = 0
        for w in words:
            folded ^= w
        self.assertEqual(checksum, folded)
        kind, header_words, version, size_words = struct.unpack("<HHHI", data[22:32])
        self.assertEqual((kind, header_words, version), (1, 9, 0x0300))
        self.assertEqual(size_words * 2, len(data) - 22)


if __name__ == "__main__":
    main()
