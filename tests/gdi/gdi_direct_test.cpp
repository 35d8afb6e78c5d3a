// The direct drawing into 32-bit images (lines, FillRect, Rectangle) against the painter: the
// same pixels for every box and pen, and the cases that must go to the painter still clipped
// and mapped as there.
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_qt.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Whole numbers from lo to hi from a seed: the same ones on every run.
class Seeded {
public:
    explicit Seeded(uint32_t seed) : seed_(seed) {}
    int operator()(int lo, int hi)
    {
        seed_ = seed_ * 1103515245u + 12345u;
        return lo + int((seed_ >> 8) % uint32_t(hi - lo + 1));
    }

private:
    uint32_t seed_;
};

// The polygon filled in colour c by the mode, without a border.
void fillPolygon(HDC dc, const std::vector<POINT>& pts, COLORREF c, bool winding)
{
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(dc, winding ? WINDING : ALTERNATE);
    Polygon(dc, pts.data(), int(pts.size()));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
}

// An image of the given format on a green ground, a context on it and the drawing done.
QImage drawn(QImage::Format format, int w, int h, const std::function<void(HDC)>& draw)
{
    QImage image(w, h, format);
    image.fill(QColor(0, 255, 0));
    HDC dc = CreateImageDC(&image);
    draw(dc);
    DeleteDC(dc);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The drawing on a 32-bit image (written directly where it can be) and on a 24-bit image (which
// only the painter draws on) must come out the same.
bool sameAsPainter(int w, int h, const std::function<void(HDC)>& draw, const std::string& what)
{
    QImage direct = drawn(QImage::Format_RGB32, w, h, draw);
    QImage painted = drawn(QImage::Format_RGB888, w, h, draw);
    EXPECT_TRUE(direct == painted) << what;
    return direct == painted;
}

struct PenCase {
    const char* name;
    int style, width;
};
struct BrushCase {
    const char* name;
    std::function<HBRUSH()> make;  // 0: the stock null brush
};

const PenCase kPens[] = {{"solid", PS_SOLID, 1}, {"zero width", PS_SOLID, 0}, {"null", PS_NULL, 0},
                         {"inside frame", PS_INSIDEFRAME, 1}};
const BrushCase kBrushes[] = {{"solid", [] { return CreateSolidBrush(RGB(255, 0, 0)); }}, {"null", [] { return HBRUSH(0); }}};

// Rectangle with pen and brush selected, both freed afterwards.
void rectangle(HDC dc, const PenCase& pen, const BrushCase& brush, int l, int t, int r, int b)
{
    HPEN p = CreatePen(pen.style, pen.width, RGB(0, 0, 0));
    HBRUSH br = brush.make();
    HGDIOBJ oldPen = SelectObject(dc, p);
    HGDIOBJ oldBrush = SelectObject(dc, br ? br : GetStockObject(NULL_BRUSH));
    Rectangle(dc, l, t, r, b);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(p);
    if (br)
        DeleteObject(br);
}

// Every box with corners from -1 to 8 on an 8 x 8 image: empty, one and two pixels wide,
// upside down, partly and wholly off the image.
TEST(GdiDirect, RectangleGivesThePaintersPixelsForEveryBox)
{
    for (const PenCase& pen : kPens)
        for (const BrushCase& brush : kBrushes)
            for (int l = -1; l <= 8; ++l)
                for (int t = -1; t <= 8; ++t)
                    for (int r = -1; r <= 8; ++r)
                        for (int b = -1; b <= 8; ++b)
                            if (!sameAsPainter(8, 8, [&](HDC dc) { rectangle(dc, pen, brush, l, t, r, b); },
                                               std::string(pen.name) + " pen, " + brush.name + " brush, box " +
                                                   std::to_string(l) + "," + std::to_string(t) + "," +
                                                   std::to_string(r) + "," + std::to_string(b)))
                                return;  // one differing box tells enough
}

// Wide fills are written a cache line at a time, whatever column they start and end on.
TEST(GdiDirect, WideFillsGiveThePaintersPixelsFromEveryColumn)
{
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 90));
    bool same = true;  // one differing fill tells enough
    for (int l = 0; l < 18 && same; ++l)
        for (int width : {64, 65, 70, 79, 80, 81, 150})
            same = same && sameAsPainter(240, 3,
                                         [&](HDC dc) {
                                             const RECT rc{l, 1, l + width, 2};
                                             FillRect(dc, &rc, brush);
                                         },
                                         "fill from column " + std::to_string(l) + ", " + std::to_string(width) +
                                             " wide");
    DeleteObject(brush);
}

TEST(GdiDirect, RectangleLeavesOutTheRightAndBottomEdges)
{
    QImage image = drawn(QImage::Format_RGB32, 12, 12, [](HDC dc) {
        rectangle(dc, kPens[0], kBrushes[0], 2, 3, 7, 9);
        rectangle(dc, kPens[2], kBrushes[0], 8, 3, 11, 9);  // null pen: one less each way
    });
    auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(2, 3), 0x000000u);
    EXPECT_EQ(at(6, 8), 0x000000u);   // the outline on the last column and row inside
    EXPECT_EQ(at(7, 5), 0x00FF00u);   // right edge left out
    EXPECT_EQ(at(4, 9), 0x00FF00u);   // bottom edge left out
    EXPECT_EQ(at(3, 4), 0xFF0000u);   // the inside takes the brush
    EXPECT_EQ(at(8, 3), 0xFF0000u);
    EXPECT_EQ(at(9, 7), 0xFF0000u);
    EXPECT_EQ(at(10, 5), 0x00FF00u);  // without a pen the box ends one column and row earlier
    EXPECT_EQ(at(9, 8), 0x00FF00u);
}

// What the direct path does not draw (hatch brushes, wide and dashed pens, other mappings, the
// other raster operations) goes to the painter and keeps its look.
TEST(GdiDirect, OtherBrushesPensMappingsAndModesDrawAsThePainterDoes)
{
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
    };
    auto box = [](HDC dc, HPEN pen, HBRUSH brush) {
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Rectangle(dc, 3, 4, 30, 25);
        RECT rc{32, 2, 44, 20};
        FillRect(dc, &rc, brush);
        Rectangle(dc, 33, 24, 35, 38);  // two pixels wide
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        DeleteObject(brush);
    };
    const Case cases[] = {
        {"hatch brush, opaque", [&](HDC dc) { box(dc, CreatePen(PS_SOLID, 1, 0), CreateHatchBrush(HS_CROSS, RGB(0, 0, 255))); }},
        {"hatch brush, transparent",
         [&](HDC dc) {
             SetBkMode(dc, TRANSPARENT);
             box(dc, CreatePen(PS_SOLID, 1, 0), CreateHatchBrush(HS_FDIAGONAL, RGB(0, 0, 255)));
         }},
        {"wide pen", [&](HDC dc) { box(dc, CreatePen(PS_SOLID, 3, 0), CreateSolidBrush(RGB(255, 0, 0))); }},
        {"dashed pen", [&](HDC dc) { box(dc, CreatePen(PS_DASH, 1, 0), CreateSolidBrush(RGB(255, 0, 0))); }},
        {"anisotropic mapping",
         [&](HDC dc) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExt(dc, 100, 100);
             SetViewportExt(dc, 37, 29);
             box(dc, CreatePen(PS_SOLID, 1, 0), CreateSolidBrush(RGB(255, 0, 0)));
         }},
        {"moved origin",
         [&](HDC dc) {
             SetViewportOrg(dc, 3, -2);
             box(dc, CreatePen(PS_SOLID, 1, 0), CreateSolidBrush(RGB(255, 0, 0)));
         }},
        {"xor pen", [&](HDC dc) {
             SetROP2(dc, R2_XORPEN);
             box(dc, CreatePen(PS_SOLID, 1, RGB(255, 255, 0)), CreateSolidBrush(RGB(255, 0, 0)));
         }},
    };
    for (const Case& c : cases)
        sameAsPainter(48, 40, c.draw, c.name);
}

// A paint's update area and a clipping region hold for every drawing; the image's edge clips
// figures that run off it.
TEST(GdiDirect, DrawingKeepsToTheUpdateAreaTheClipRegionAndTheImage)
{
    auto draw = [](HDC dc) {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, red);
        Rectangle(dc, -5, -5, 30, 30);
        RECT rc{-3, 12, 40, 16};
        FillRect(dc, &rc, red);
        MoveTo(dc, -10, 3);
        LineTo(dc, 50, 3);
        SelectObject(dc, old);
        DeleteObject(red);
    };
    // the update area of a paint
    QImage update = drawn(QImage::Format_RGB32, 20, 20, [&](HDC dc) {
        SetDCDeviceClip(dc, QRegion(4, 2, 6, 12));
        draw(dc);
    });
    // a clipping region
    QImage region = drawn(QImage::Format_RGB32, 20, 20, [&](HDC dc) {
        HRGN rgn = CreateRectRgn(4, 2, 10, 14);
        SelectClipRgn(dc, rgn);
        DeleteObject(rgn);
        draw(dc);
    });
    QImage whole = drawn(QImage::Format_RGB32, 20, 20, draw);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 4 && x < 10 && y >= 2 && y < 14;
            const QRgb expected = inside ? whole.pixel(x, y) : qRgb(0, 255, 0);
            EXPECT_EQ(update.pixel(x, y), expected) << "update area, " << x << "," << y;
            EXPECT_EQ(region.pixel(x, y), expected) << "clip region, " << x << "," << y;
        }
    // unclipped, the figures that run off the image fill it to its edges
    EXPECT_EQ(whole.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(whole.pixel(19, 19), qRgb(255, 0, 0));
    EXPECT_EQ(whole.pixel(0, 3), qRgb(0, 0, 0));
    EXPECT_EQ(whole.pixel(19, 3), qRgb(0, 0, 0));
}

// Narrow fills (the columns of many bars) wait and are written together from the last one
// back. Whatever order they come in, over each other and over the image's edges, the pixels
// are those of writing each one at once, and every reader sees them: a copy, a pixel, the image.
TEST(GdiDirect, ManyNarrowFillsComeOutAsIfWrittenOneByOne)
{
    constexpr int w = 150, h = 140;
    Seeded next(12345);
    auto rnd = [&](int n) { return next(0, n - 1); };
    struct Box {
        int l, t, r, b;
        COLORREF pen, brush;
        bool nullPen;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < 3000; ++i) {
        const int l = rnd(w + 20) - 10, t = rnd(h + 20) - 10;
        const bool wide = i % 500 == 499;  // now and then a fill that writes out what waits
        const int across = wide ? rnd(40) : rnd(4), down = rnd(10) < 8 ? rnd(h) : rnd(5);
        boxes.push_back(Box{l, t, l + across, t + down, RGB(rnd(256), rnd(256), 0), RGB(0, rnd(256), rnd(256)), rnd(3) == 0});
    }
    auto draw = [&](HDC dc, bool oneByOne) {
        for (const Box& b : boxes) {
            HPEN pen = b.nullPen ? HPEN(GetStockObject(NULL_PEN)) : CreatePen(PS_SOLID, 1, b.pen);
            HBRUSH brush = CreateSolidBrush(b.brush);
            HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
            Rectangle(dc, b.l, b.t, b.r, b.b);
            if (b.r - b.l < 3) {
                RECT rc{b.r, b.t, b.r + 1, b.b};
                FillRect(dc, &rc, brush);
            }
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(brush);
            if (!b.nullPen)
                DeleteObject(pen);
            if (oneByOne)
                GetPixel(dc, 0, 0);  // a reader: what waits is written first
        }
    };
    const QImage expected = drawn(QImage::Format_RGB32, w, h, [&](HDC dc) { draw(dc, true); });
    EXPECT_TRUE(expected == drawn(QImage::Format_RGB32, w, h, [&](HDC dc) { draw(dc, false); })) << "context ended";

    // a memory context read while it still draws
    HDC mem = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(mem, w, h);
    HGDIOBJ old = SelectObject(mem, bitmap);
    RECT all{0, 0, w, h};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(mem, &all, green);
    DeleteObject(green);
    draw(mem, false);
    const QImage copied = drawn(QImage::Format_RGB32, w, h, [&](HDC dc) { BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY); });
    EXPECT_TRUE(copied == expected) << "copied from a memory context";
    draw(mem, false);
    const QRgb middle = expected.pixel(75, 70);
    EXPECT_EQ(GetPixel(mem, 75, 70), RGB(qRed(middle), qGreen(middle), qBlue(middle))) << "a pixel";
    draw(mem, false);
    const QImage* image = BitmapImage(bitmap);
    ASSERT_NE(image, nullptr);
    const QImage thrice = drawn(QImage::Format_RGB32, w, h, [&](HDC dc) {
        for (int i = 0; i < 3; ++i)
            draw(dc, true);
    });
    EXPECT_TRUE(image->convertToFormat(QImage::Format_RGB32) == thrice) << "the bitmap's image";
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

// A solid one-pixel line is Bresenham's from its start up to before its end, on every slope:
// steep lines run down each column in one go, and must still step across where Bresenham does;
// a line along a row is one span.
TEST(GdiDirect, SolidLinesTakeBresenhamsPixelsOnEverySlope)
{
    constexpr int w = 64, h = 200;
    auto reference = [](QImage& image, int x0, int y0, int x1, int y1) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy, x = x0, y = y0;
        for (int i = std::max(dx, -dy); i > 0; --i) {
            image.setPixel(x, y, qRgb(0, 0, 0));
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    };
    Seeded next(99);
    auto rnd = [&](int n) { return next(0, n - 1); };
    for (int i = 0; i < 400; ++i) {
        // every eighth along a row, both ways
        const int x0 = rnd(w), y0 = rnd(h), x1 = i % 4 == 0 ? rnd(w) : std::clamp(x0 + rnd(9) - 4, 0, w - 1),
                  y1 = i % 8 == 4 ? y0 : rnd(h);
        QImage expected(w, h, QImage::Format_RGB32);
        expected.fill(QColor(0, 255, 0));
        reference(expected, x0, y0, x1, y1);
        const QImage got = drawn(QImage::Format_RGB32, w, h, [&](HDC dc) {
            MoveToEx(dc, x0, y0, nullptr);
            LineTo(dc, x1, y1);
        });
        ASSERT_TRUE(got == expected) << x0 << "," << y0 << " to " << x1 << "," << y1;
    }
}

// The polygon fill against its rule, pixel by pixel: on row y, an edge from (x0, y0) to
// (x1, y1) with y0 <= y < y1 (y0 < y1) counts for the pixel at x when the pixel's centre lies
// right of the edge at y + 0.5, or on it; the pixel is inside when the signed count (+1 for an
// edge that runs down, -1 for one that runs up) is not zero (WINDING) or odd (ALTERNATE).
QImage byTheRule(const std::vector<POINT>& pts, int w, int h, bool winding)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    const std::size_t n = pts.size();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int count = 0;
            for (std::size_t i = 0; i < n; ++i) {
                POINT a = pts[i], b = pts[(i + 1) % n];
                int dir = 1;
                if (a.y > b.y) {
                    std::swap(a, b);
                    dir = -1;
                }
                if (!(a.y <= y && y < b.y))
                    continue;
                const int64_t dy = b.y - a.y, dx = b.x - a.x;
                // 2 (x_edge(y + 0.5)) dy <= (2 x + 1) dy
                if (2 * int64_t(a.x) * dy + dx * (2 * int64_t(y - a.y) + 1) <= (2 * int64_t(x) + 1) * dy)
                    count += dir;
            }
            if (winding ? count != 0 : (count & 1) != 0)
                image.setPixel(x, y, qRgb(255, 0, 0));
        }
    return image;
}

TEST(GdiDirect, PolygonsFillByTheirRuleWhateverTheirShape)
{
    // Random figures of 3 to 40 corners, some reaching far off the image, and the areas of a
    // chart with many corners in each column, in both fill modes; now and then on an image some
    // rows of which are several 64-pixel words wide.
    Seeded next(12345);
    for (int round = 0; round < 400; ++round) {
        const int w = round % 8 == 5 ? next(60, 260) : next(1, 48), h = next(1, 40);
        std::vector<POINT> pts;
        if (round % 4 == 3) {
            const int base = next(0, h + 2), count = next(2, 200);
            pts.push_back(POINT{0, base});
            for (int i = 0; i < count; ++i)
                pts.push_back(POINT{i * w / count, next(-3, h + 3)});
            pts.push_back(POINT{(count - 1) * w / count, base});
        } else {
            const int corners = next(3, 40), reach = round % 4 == 2 ? 5000 : 10;
            for (int i = 0; i < corners; ++i)
                pts.push_back(POINT{next(-reach, w + reach), next(-reach, h + reach)});
        }
        for (bool winding : {false, true}) {
            QImage got = drawn(QImage::Format_RGB32, w, h,
                               [&](HDC dc) { fillPolygon(dc, pts, RGB(255, 0, 0), winding); });
            ASSERT_TRUE(got == byTheRule(pts, w, h, winding))
                << "round " << round << (winding ? " winding" : " alternate") << ", " << pts.size() << " corners";
        }
    }
}

// Areas and the lines drawn after them wait and are written together, leaving out what later
// areas cover, and so do long lines along a column before them (text that misses them lets
// them wait): the pixels must be those of drawing them one by one. Scenes of a grid with labels,
// chart areas over each other (some hanging below their base, some reaching past the image),
// other figures, outlines, lines of every slope in both directions, lines leaving the image and
// dashed ones (which do not wait), now and then text, a narrow box or a WINDING figure between
// them, and more areas than wait at once.
TEST(GdiDirect, AreasAndTheLinesOverThemComeOutAsIfDrawnOneByOne)
{
    Seeded next(4711);
    for (int scene = 0; scene < 1000; ++scene) {
        const int w = next(20, 260), h = next(20, 200);
        std::vector<std::function<void(HDC)>> calls;
        auto colour = [&] { return RGB(next(0, 255), next(0, 255), next(0, 255)); };
        auto line = [&](POINT a, POINT b, int style, COLORREF c) {
            calls.push_back([=](HDC dc) {
                HPEN pen = CreatePen(style, 1, c);
                HGDIOBJ old = SelectObject(dc, pen);
                MoveToEx(dc, a.x, a.y, nullptr);
                LineTo(dc, b.x, b.y);
                SelectObject(dc, old);
                DeleteObject(pen);
            });
        };
        auto polygon = [&](std::vector<POINT> pts, bool winding) {
            const COLORREF c = colour();
            calls.push_back([=](HDC dc) { fillPolygon(dc, pts, c, winding); });
        };
        auto text = [&](int x, int y) {
            const COLORREF c = colour();
            const std::string label = std::to_string(next(0, 99999));
            calls.push_back([=](HDC dc) {
                SetTextColor(dc, c);
                SetBkMode(dc, TRANSPARENT);
                TextOut(dc, x, y, label.c_str(), int(label.size()));
            });
        };
        if (scene % 3 != 0 || h < 100) {
            // a grid along the columns with labels between its lines, anywhere (over the lines
            // at times), as the category axis draws them before the areas
            for (int i = 0, n = next(0, 12); i < n; ++i) {
                const int x = next(0, w - 1), y = next(0, h / 2);
                line(POINT{x, y}, POINT{x, next(y + 1, h - 1)}, PS_SOLID, colour());
                if (next(0, 2) == 0)
                    text(next(-10, w), next(-10, h));
            }
        } else {
            // the grid of a category axis with many points: lines of one colour, in every
            // column or some, with ticks below them in the same columns that overlap or touch
            // their lines (and now and then one that stands apart)
            const COLORREF c = colour();
            const int n = next(64, 64 + w), axis = next(h / 2, h - 1), apart = scene % 10 == 0 ? next(0, n - 1) : -1;
            for (int i = 0; i < n; ++i) {
                const int x = (w - 1) * i / (n - 1);
                line(POINT{x, next(0, axis / 4)}, POINT{x, axis}, PS_SOLID, c);
                if (next(0, 2) == 0 || i == apart) {
                    const int tick = i == apart ? axis + 1 : axis - next(0, 3);
                    line(POINT{x, tick}, POINT{x, std::min(h - 1, tick + next(1, 6))}, PS_SOLID, c);
                }
                if (next(0, 200) == 0)
                    text(next(-10, w), next(-10, h));
            }
        }
        // few shapes, where a pixel left out wrongly stays in sight; now and then more than wait
        for (int shape = 0, shapes = scene % 10 == 9 ? next(12, 20) : next(1, 3); shape < shapes; ++shape) {
            std::vector<POINT> pts;
            if (next(0, 3) != 0) {
                // an area: its base, a point per slot, the base again
                const int base = next(-5, h + 5), n = next(2, 120), left = next(-10, w / 2), right = next(w / 2, w + 10);
                pts.push_back(POINT{left, base});
                for (int i = 0, y = 0; i < n; ++i) {
                    y = i > 0 && next(0, 2) == 0 ? y : next(-8, h + 8);  // level now and then
                    pts.push_back(POINT{left + (right - left) * i / std::max(1, n - 1), y});
                }
                pts.push_back(POINT{right, base});
            } else {
                const int reach = next(0, 1) ? 5000 : 10;
                for (int i = 0, n = next(3, 12); i < n; ++i)
                    pts.push_back(POINT{next(-reach, w + reach), next(-reach, h + reach)});
            }
            polygon(pts, next(0, 9) == 0);
            // its outline, then lines anywhere
            const COLORREF outline = colour();
            for (std::size_t i = 0; i + 1 < pts.size(); ++i)
                line(pts[i], pts[i + 1], PS_SOLID, outline);
            for (int i = 0, n = next(0, 30); i < n; ++i) {
                const bool off = next(0, 9) == 0;
                const POINT a{next(off ? -20 : 0, off ? w + 20 : w - 1), next(off ? -20 : 0, off ? h + 20 : h - 1)};
                POINT b{next(0, w - 1), next(0, h - 1)};
                switch (next(0, 3)) {
                case 0: b.x = a.x; break;  // along a column
                case 1: b.y = a.y; break;  // along a row
                default: break;
                }
                line(a, b, next(0, 9) == 0 ? PS_DASH : PS_SOLID, colour());
            }
            if (next(0, 5) == 0)
                text(next(-10, w), next(-10, h));
            if (next(0, 7) == 0) {
                const int l = next(0, w - 1), t = next(0, h - 1), across = next(1, 3), down = next(1, h);
                const COLORREF c = colour();
                calls.push_back([=](HDC dc) {
                    HBRUSH brush = CreateSolidBrush(c);
                    RECT rc{l, t, l + across, t + down};
                    FillRect(dc, &rc, brush);
                    DeleteObject(brush);
                });
            }
        }
        std::vector<QImage> images;
        for (bool oneByOne : {true, false}) {
            images.push_back(drawn(QImage::Format_RGB32, w, h, [&](HDC dc) {
                for (const auto& call : calls) {
                    call(dc);
                    if (oneByOne)
                        GetPixel(dc, 0, 0);  // a reader: what waits is written first
                }
            }));
        }
        ASSERT_TRUE(images[0] == images[1]) << "scene " << scene << ", " << w << " x " << h << ", " << calls.size()
                                            << " calls";
    }
}

// Text in every font style, alignment and background mode, inside, across every edge of the
// image, off it and far beyond it, drawn twice (the second time from what the first one kept): on each
// 32-bit format the pixels of the painter on a 24-bit image.
TEST(GdiDirect, TextGivesThePaintersPixels)
{
    struct FontCase {
        const char* name;
        int height, weight;
        BYTE italic, underline, strikeOut;
    };
    const FontCase fonts[] = {{"plain", -16, 400, 0, 0, 0},   {"bold", -16, 700, 0, 0, 0},
                              {"italic", -16, 400, 1, 0, 0},  {"underlined", -16, 400, 0, 1, 0},
                              {"struck out", -13, 700, 0, 0, 1}, {"small", -8, 400, 0, 0, 0},
                              {"large italic", -40, 700, 1, 1, 0}};
    const char* texts[] = {"Reihe 10", "M\xc3\xa4rz", "1.25E+11", "gjpqy_W", "", "|"};
    const POINT places[] = {{30, 20},     {-6, 20},       {30, -9},        {95, 45},      {30, 56},
                            {-300, -300}, {67108894, 20}, {-67108834, 20}, {30, 67108884}};
    const UINT aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BOTTOM, TA_RIGHT | TA_BASELINE};
    for (const FontCase& fc : fonts) {
        auto draw = [&](HDC dc) {
            HFONT font = CreateFont(fc.height, 0, 0, 0, fc.weight, fc.italic, fc.underline, fc.strikeOut, 0, 0, 0, 0, 0,
                                    "Arial");
            HGDIOBJ old = SelectObject(dc, font);
            for (int pass = 0; pass < 2; ++pass)
                for (const char* text : texts)
                    for (const POINT& at : places)
                        for (UINT align : aligns) {
                            SetTextAlign(dc, align);
                            SetTextColor(dc, align == aligns[0] ? RGB(0, 0, 128) : RGB(200, 30, 60));
                            SetBkMode(dc, at.x == 30 && pass == 1 ? OPAQUE : TRANSPARENT);
                            TextOut(dc, at.x, at.y, text, -1);
                        }
            SelectObject(dc, old);
            DeleteObject(font);
        };
        const QImage painted = drawn(QImage::Format_RGB888, 100, 50, draw);
        for (QImage::Format format :
             {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied})
            EXPECT_TRUE(drawn(format, 100, 50, draw) == painted) << fc.name << ", format " << int(format);
    }
}

}  // namespace
