#!/usr/bin/env python3
"""Draws the button bitmaps, the chart-type chooser pictures and the window icons of zupgraf
as XPM files under resources/bitmaps and resources/icons, and writes resources/zupgraf.qrc,
the list of files that rcc compiles into zupgraf.rcc.

Run by hand after changing a picture (python3 resources/tools/make_bitmaps.py); the build
uses the committed XPM files. Plain python3, no extra packages.
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Palette: one character per colour in the XPM files.
COLOURS = {
    ' ': 'None',
    '.': '#000000',  # black
    'w': '#FFFFFF',  # white
    'g': '#C0C0C0',  # light grey
    'd': '#808080',  # dark grey
    'r': '#C00000',  # red
    'R': '#FF4040',  # bright red
    'b': '#000080',  # navy
    'B': '#3060FF',  # blue
    'c': '#60C0FF',  # light blue
    'G': '#008000',  # green
    'L': '#40E040',  # bright green
    'y': '#FFE040',  # yellow
    'o': '#C08000',  # ochre
    'm': '#A000A0',  # purple
    'k': '#404040',  # dark
}


class Canvas:
    def __init__(self, w, h, bg=' '):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, line=None):
        """Rectangle with corners (x0, y0) and (x1, y1), both inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge and line:
                    self.set(x, y, line)
                elif fill:
                    self.set(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.set(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def polyline(self, pts, c):
        for (a, b) in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], c)

    def polygon(self, pts, fill, line=None):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for (a, b) in zip(pts, pts[1:] + pts[:1]):
                if (a[1] <= yc < b[1]) or (b[1] <= yc < a[1]):
                    xs.append(a[0] + (yc - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(math.ceil(xs[i] - 0.5)), int(math.floor(xs[i + 1] - 0.5)) + 1):
                    self.set(x, y, fill)
        if line:
            self.polyline(pts + pts[:1], line)

    def ellipse(self, cx, cy, rx, ry, fill=None, line=None, a0=0.0, a1=360.0):
        """Filled ellipse or sector from angle a0 to a1 (degrees, counter-clockwise, 0 = east)."""
        full = (a1 - a0) >= 360
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx, dy = (x - cx) / rx, (y - cy) / ry
                d = dx * dx + dy * dy
                if d > 1.0:
                    continue
                if not full:
                    ang = math.degrees(math.atan2(-dy, dx)) % 360
                    lo, hi = a0 % 360, a1 % 360
                    inside = lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)
                    if not inside:
                        continue
                if fill:
                    self.set(x, y, fill)
        if line:
            steps = int(4 * (rx + ry)) + 8
            for i in range(steps + 1):
                a = math.radians(a0 + (a1 - a0) * i / steps)
                self.set(cx + rx * math.cos(a), cy - ry * math.sin(a), line)
            if not full:
                for a in (a0, a1):
                    r = math.radians(a)
                    self.line(cx, cy, cx + rx * math.cos(r), cy - ry * math.sin(r), line)

    def write(self, path, name):
        used = sorted({c for row in self.px for c in row})
        lines = ['/* XPM */', 'static const char *%s[] = {' % name.replace('-', '_'),
                 '"%d %d %d 1",' % (self.w, self.h, len(used))]
        for c in used:
            col = COLOURS[c]
            lines.append('"%s c %s",' % (c, col))
        for i, row in enumerate(self.px):
            lines.append('"%s"%s' % (''.join(row), ',' if i < self.h - 1 else ''))
        lines.append('};')
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write('\n'.join(lines) + '\n')


# ---- Button bitmaps: 27 x 23, transparent, so the bar's colour shows around the picture ------

BW, BH = 27, 23


def page(c, x0, y0, x1, y1, fold=4):
    c.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], 'w', '.')
    c.polyline([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], '.')


def chart_axes(c, x0, y0, x1, y1):
    c.line(x0, y0, x0, y1, '.')
    c.line(x0, y1, x1, y1, '.')


def small_window(c, x0, y0, x1, y1, body='w'):
    c.rect(x0, y0, x1, y1, body, '.')
    c.rect(x0 + 1, y0 + 1, x1 - 1, y0 + 2, 'b')


def btn_neu(c):
    page(c, 7, 2, 19, 20, 5)


def btn_oeffnen(c):
    c.polygon([(3, 6), (9, 6), (11, 8), (20, 8), (20, 19), (3, 19)], 'o', '.')
    c.polygon([(6, 11), (24, 11), (20, 19), (3, 19)], 'y', '.')
    c.polyline([(15, 4), (18, 2), (21, 4)], '.')
    c.line(21, 4, 21, 7, '.')


def btn_speichern(c):
    c.rect(4, 2, 22, 20, 'b', '.')
    c.rect(8, 3, 18, 9, 'w', '.')
    c.rect(7, 13, 19, 20, 'g', '.')
    c.rect(15, 14, 17, 18, 'b')


def btn_drucker(c):
    c.rect(8, 2, 18, 9, 'w', '.')
    c.rect(3, 9, 23, 17, 'g', '.')
    c.rect(6, 15, 20, 20, 'w', '.')
    c.line(8, 17, 18, 17, 'd')
    c.set(20, 11, 'L')


def btn_ausschneiden(c):
    c.line(9, 2, 16, 13, '.')
    c.line(17, 2, 10, 13, '.')
    c.ellipse(8, 16, 3.5, 3.5, None, 'r')
    c.ellipse(18, 16, 3.5, 3.5, None, 'r')


def btn_kopieren(c):
    page(c, 3, 2, 14, 15, 4)
    page(c, 11, 7, 22, 20, 4)


def btn_einfuegen(c):
    c.rect(4, 3, 18, 20, 'o', '.')
    c.rect(8, 2, 14, 5, 'g', '.')
    page(c, 11, 8, 23, 21, 4)


def btn_entfernen(c):
    c.rect(4, 4, 19, 19, 'w', '.')
    c.rect(9, 9, 14, 14, 'c')
    for x in range(4, 21, 5):
        c.line(x, 4, x, 19, '.')
    for y in range(4, 20, 5):
        c.line(4, y, 19, y, '.')
    for k in (-1, 0, 1):
        c.line(8 + k, 8, 18 + k, 18, 'r')
        c.line(18 + k, 8, 8 + k, 18, 'r')


def btn_linien(c):
    chart_axes(c, 3, 2, 23, 20)
    c.polyline([(5, 16), (10, 9), (15, 13), (21, 4)], 'r')
    c.polyline([(5, 17), (10, 10), (15, 14), (21, 5)], 'r')
    for (x, y) in [(10, 9), (15, 13)]:
        c.rect(x - 1, y - 1, x + 1, y + 1, 'b')


def btn_2dbalken(c):
    chart_axes(c, 3, 2, 23, 20)
    c.rect(6, 10, 9, 19, 'r', '.')
    c.rect(11, 5, 14, 19, 'B', '.')
    c.rect(16, 12, 19, 19, 'L', '.')


def btn_flaechen(c):
    chart_axes(c, 3, 2, 23, 20)
    c.polygon([(4, 19), (4, 13), (10, 7), (15, 11), (22, 4), (22, 19)], 'B', '.')
    c.polygon([(4, 19), (4, 17), (10, 13), (15, 15), (22, 11), (22, 19)], 'L')


def btn_2dkuchen(c):
    c.ellipse(13, 11, 9, 9, 'B', '.')
    c.ellipse(13, 11, 9, 9, 'r', '.', 0, 100)
    c.ellipse(13, 11, 9, 9, 'y', '.', 100, 200)


def btn_3dkuchen(c):
    for dy in range(4, 0, -1):
        c.ellipse(13, 9 + dy, 11, 6, 'b')
    c.ellipse(13, 9, 11, 6, 'B', '.')
    c.ellipse(13, 9, 11, 6, 'r', '.', 20, 120)
    c.line(2, 9, 2, 13, '.')
    c.line(24, 9, 24, 13, '.')


def btn_summenh(c):
    chart_axes(c, 3, 2, 23, 20)
    c.line(5, 18, 22, 4, 'b')
    for (x, y) in [(6, 16), (9, 15), (12, 12), (14, 11), (17, 8), (20, 6)]:
        c.line(x - 1, y, x + 1, y, 'r')
        c.line(x, y - 1, x, y + 1, 'r')


def btn_beschriftung(c):
    c.rect(3, 4, 23, 18, 'y', '.')
    # a capital A and a short text line
    c.polyline([(6, 15), (9, 7), (12, 15)], '.')
    c.line(7, 12, 11, 12, '.')
    c.line(14, 12, 21, 12, '.')
    c.line(14, 15, 19, 15, '.')


def btn_tabelle(c):
    c.rect(3, 3, 23, 19, 'w', '.')
    c.rect(4, 4, 22, 6, 'g')
    c.rect(4, 4, 7, 18, 'g')
    for x in (8, 13, 18):
        c.line(x, 3, x, 19, '.')
    for y in (7, 11, 15):
        c.line(3, y, 23, y, '.')


def btn_diagramm(c):
    small_window(c, 2, 2, 24, 20)
    c.rect(6, 12, 9, 18, 'r')
    c.rect(11, 8, 14, 18, 'B')
    c.rect(16, 14, 19, 18, 'L')


def btn_horizontal(c):
    small_window(c, 3, 2, 23, 10)
    small_window(c, 3, 12, 23, 20)


def btn_vertikal(c):
    small_window(c, 2, 3, 12, 19)
    small_window(c, 14, 3, 24, 19)


def extern(c, box, coin, arrow):
    c.rect(3, 6, 14, 19, box, '.')
    c.ellipse(8.5, 12.5, 3.5, 3.5, coin, '.')
    c.line(15, 9, 22, 9, arrow)
    c.line(15, 10, 22, 10, arrow)
    c.polygon([(20, 6), (24, 9.5), (20, 13)], arrow)


def btn_extern_disabled(c):
    extern(c, 'g', 'd', 'd')


def btn_extern_enabled(c):
    extern(c, 'w', 'y', 'G')


BUTTONS = [btn_neu, btn_oeffnen, btn_speichern, btn_drucker, btn_ausschneiden, btn_kopieren,
           btn_einfuegen, btn_entfernen, btn_linien, btn_2dbalken, btn_flaechen, btn_2dkuchen,
           btn_3dkuchen, btn_summenh, btn_beschriftung, btn_tabelle, btn_diagramm, btn_horizontal,
           btn_vertikal, btn_extern_disabled, btn_extern_enabled]


# ---- Chooser pictures: 64 x 48 on white, one per chart subtype -------------------------------

CW, CH = 64, 48


def frame(c):
    c.rect(0, 0, CW - 1, CH - 1, 'w', 'd')


def plot_axes(c, log_y=False, log_x=False):
    chart_axes(c, 6, 4, 59, 42)
    ys = [42 - 38 * math.log10(v) / 2 for v in (1, 2, 3, 5, 10, 20, 30, 50, 100)] if log_y \
        else list(range(42, 3, -8))
    for y in ys:
        c.line(4, y, 6, y, '.')
    xs = [6 + 53 * math.log10(v) / 2 for v in (1, 2, 3, 5, 10, 20, 30, 50, 100)] if log_x \
        else list(range(6, 60, 9))
    for x in xs:
        c.line(x, 42, x, 44, '.')


def linien_0(c):
    frame(c)
    plot_axes(c)
    a = [(10, 34), (20, 22), (30, 27), (40, 14), (52, 18)]
    b = [(10, 38), (20, 33), (30, 36), (40, 28), (52, 25)]
    c.polyline(a, 'r')
    c.polyline(b, 'B')
    for (x, y) in a + b:
        c.line(x - 2, y - 2, x + 2, y + 2, '.')
        c.line(x - 2, y + 2, x + 2, y - 2, '.')


def flaechen_0(c):
    frame(c)
    plot_axes(c)
    c.polygon([(7, 41), (7, 26), (19, 14), (31, 22), (43, 10), (57, 16), (57, 41)], 'B', '.')
    c.polygon([(7, 41), (7, 34), (19, 30), (31, 33), (43, 26), (57, 30), (57, 41)], 'y', '.')


def bars(c, overlap, gap, log_y=False):
    """Two bar series in three slots; overlap and gap in percent of the slot, as the chart does."""
    frame(c)
    plot_axes(c, log_y=log_y)
    slot = 17.0
    heights = [(24, 16), (32, 22), (18, 28)]
    if log_y:
        heights = [(38 * math.log10(v) / 2, 38 * math.log10(w) / 2) for (v, w) in [(8, 3), (40, 9), (5, 25)]]
    for k, (h1, h2) in enumerate(heights):
        left = 7 + k * slot
        g = slot * gap / 100.0
        inner = slot - 2 * g
        b = inner / (2 - overlap / 100.0)  # bar width; the second bar starts t after the first
        t = b * (1 - overlap / 100.0)
        x1 = left + g
        x2 = x1 + t
        c.rect(int(round(x1)), int(round(41 - h1)), int(round(x1 + b)) - 1, 41, 'r', '.')
        c.rect(int(round(x2)), int(round(41 - h2)), int(round(x2 + b)) - 1, 41, 'B', '.')


def balken(n):
    table = {0: (0, 15, False), 1: (0, 0, False), 2: (50, 5, False), 3: (-50, 5, False), 4: (0, 15, True)}
    ov, gap, log_y = table[n]
    return lambda c: bars(c, ov, gap, log_y)


PIE = [('r', 0, 110), ('B', 110, 200), ('y', 200, 290), ('L', 290, 360)]


def kuchen2d(pulled):
    def draw(c):
        frame(c)
        r = 15 if pulled else 18
        for (col, a0, a1) in PIE:
            m = math.radians((a0 + a1) / 2)
            off = r * 0.15 if pulled else 0
            cx, cy = 32 + off * math.cos(m), 24 - off * math.sin(m)
            c.ellipse(cx, cy, r, r, col, '.', a0, a1)
    return draw


def kuchen3d(pulled):
    def draw(c):
        frame(c)
        rx, ry, depth = (22, 11, 6) if pulled else (26, 13, 6)
        for (col, a0, a1) in PIE:
            m = math.radians((a0 + a1) / 2)
            off = rx * 0.15 if pulled else 0
            cx, cy = 32 + off * math.cos(m), 20 - off * math.sin(m) * ry / rx
            for d in range(depth, 0, -1):
                c.ellipse(cx, cy + d, rx, ry, 'k', None, a0, a1)
        for (col, a0, a1) in PIE:
            m = math.radians((a0 + a1) / 2)
            off = rx * 0.15 if pulled else 0
            cx, cy = 32 + off * math.cos(m), 20 - off * math.sin(m) * ry / rx
            c.ellipse(cx, cy, rx, ry, col, '.', a0, a1)
    return draw


def summenh(log_x):
    def draw(c):
        frame(c)
        plot_axes(c, log_x=log_x)
        # probability grid: rows close together in the middle, wide apart at the ends
        for p in (0.02, 0.1, 0.3, 0.5, 0.7, 0.9, 0.98):
            y = 23 - 17 * math.copysign(abs(2 * p - 1) ** 0.6, p - 0.5)
            for x in range(8, 59, 3):
                c.set(x, y, 'g')
        c.line(9, 39, 56, 7, 'b')
        pts = [(11, 37), (16, 33), (22, 30), (27, 26), (31, 23), (36, 20), (42, 17), (47, 13), (53, 10)]
        for (x, y) in pts:
            c.line(x - 1, y, x + 1, y, 'r')
            c.line(x, y - 1, x, y + 1, 'r')
    return draw


CHOOSERS = [('linien_0', linien_0), ('flaechen_0', flaechen_0)] + \
    [('2d_balken_%d' % n, balken(n)) for n in range(5)] + \
    [('2dkuchen_0', kuchen2d(False)), ('2dkuchen_1', kuchen2d(True)),
     ('3dkuchen_0', kuchen3d(False)), ('3dkuchen_1', kuchen3d(True)),
     ('summenh_0', summenh(False)), ('summenh_1', summenh(True))]


# ---- Icons: 32 x 32 ----------------------------------------------------------------------------

def titel_icon(c):
    c.rect(1, 1, 30, 30, 'w', '.')
    chart_axes(c, 5, 4, 27, 26)
    c.rect(8, 16, 11, 25, 'r', '.')
    c.rect(14, 10, 17, 25, 'B', '.')
    c.rect(20, 14, 23, 25, 'L', '.')
    c.polyline([(7, 20), (13, 8), (19, 12), (26, 5)], 'm')


def grid_icon(c):
    c.rect(1, 3, 30, 28, 'w', '.')
    c.rect(2, 4, 29, 7, 'g')
    c.rect(2, 4, 7, 27, 'g')
    for x in (8, 15, 22):
        c.line(x, 3, x, 28, '.')
    for y in (8, 13, 18, 23):
        c.line(1, y, 30, y, '.')
    c.rect(16, 14, 21, 17, 'c')


def graph_icon(c):
    c.rect(1, 1, 30, 30, 'w', '.')
    for (col, a0, a1) in PIE:
        c.ellipse(16, 16, 12, 12, col, '.', a0, a1)


ICONS = [titel_icon, grid_icon, graph_icon]


def main():
    for f in BUTTONS:
        c = Canvas(BW, BH)
        f(c)
        c.write(os.path.join(ROOT, 'bitmaps', f.__name__ + '.xpm'), f.__name__)
    for (name, f) in CHOOSERS:
        c = Canvas(CW, CH)
        f(c)
        c.write(os.path.join(ROOT, 'bitmaps', name + '.xpm'), 'bmp_' + name)
    for f in ICONS:
        c = Canvas(32, 32)
        f(c)
        c.write(os.path.join(ROOT, 'icons', f.__name__ + '.xpm'), f.__name__)
    write_qrc()


def write_qrc():
    files = ['zupgraf.rc']
    for folder in ('bitmaps', 'icons'):
        files += ['%s/%s' % (folder, f) for f in sorted(os.listdir(os.path.join(ROOT, folder)))]
    lines = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/">']
    lines += ['  <file>%s</file>' % f for f in files]
    lines += ['</qresource>', '</RCC>']
    with open(os.path.join(ROOT, 'zupgraf.qrc'), 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
