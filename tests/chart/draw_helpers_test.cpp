// The drawing helpers under the chart drawers: pen stack, lines and rectangles, colours,
// fill brushes, regions and the hourglass, checked on pixels and on metafile records.
#include "chart/draw.h"
#include "chart/tsymbol.h"

#include "platform/fw/twindow.h"
#include "platform/rt/rterror.h"
#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/gdi/metafile.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Draws through the chart's helpers on a window object whose context belongs to an in-memory
// picture, then reads pixels or whole rows back to see what arrived. The coordinate helpers take
// rows before columns, while pixel() takes x before y. Pens go through one stack that the windows
// share, so a test has to pop what it pushed or the next one starts at the wrong depth. Brushes
// and regions made in a test are deleted there too.
constexpr COLORREF kWhite = 0xFFFFFF;

// A window object drawing into an image: its current context is an image context.
struct ImageWindow {
    QImage image;
    fw::TWindow wnd;
    explicit ImageWindow(int w = 60, int h = 60) : image(w, h, QImage::Format_RGB32)
    {
        // A new QImage has undefined pixels; without the fill, row() and nonWhite() would take
        // leftovers for drawing.
        image.fill(Qt::white);
        wnd.hDC = CreateImageDC(&image);
    }
    // The body runs before the members are destroyed, so the context goes while its image still
    // exists.
    ~ImageWindow() { DeleteDC(wnd.hDC); }
    COLORREF pixel(int x, int y) const
    {
        // QRgb and COLORREF hold red and blue in opposite order: pure red is 0xFF0000 in the first
        // (alpha aside) and 0x0000FF in the second.
        QRgb v = image.pixel(x, y);
        return RGB(qRed(v), qGreen(v), qBlue(v));
    }
    // Both end columns are included: row(10, 8, 32) gives 25 characters, the first for column 8.
    std::string row(int y, int x0, int x1) const
    {
        std::string s;
        for (int x = x0; x <= x1; ++x)
            s += pixel(x, y) == kWhite ? '.' : '#';
        return s;
    }
    int nonWhite() const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += pixel(x, y) != kWhite;
        return n;
    }
};

// A window object recording into a memory metafile.
struct MetaWindow {
    fw::TWindow wnd;
    MetaWindow() { wnd.hDC = CreateMetaFile(nullptr); }
    ~MetaWindow()
    {
        if (wnd.hDC)
            DeleteMetaFile(CloseMetaFile(wnd.hDC));
    }
    // The records are read before the metafile is deleted, and the zeroed hDC keeps the destructor
    // from closing it a second time.
    std::vector<MetaRecord> close()
    {
        HMETAFILE mf = CloseMetaFile(wnd.hDC);
        wnd.hDC = 0;
        MetaListing l = ReadMetaRecords(mf);
        DeleteMetaFile(mf);
        return l.records;
    }
};

TEST(DrawPens, ZeroWidthSelectsANullPenAndDelpenRestores)
{
    ImageWindow w;
    HGDIOBJ before = GetCurrentObject(w.wnd.hDC, OBJ_PEN);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SETPEN(&w.wnd, PS_SOLID, 0, RGB(0, 0, 0));
    DRAWREC(&w.wnd, 10, 10, 20, 30, red);
    EXPECT_EQ(PenDepth(), 1);
    DELPEN();
    EXPECT_EQ(PenDepth(), 0);
    EXPECT_EQ(GetCurrentObject(w.wnd.hDC, OBJ_PEN), before);
    EXPECT_EQ(w.pixel(10, 10), RGB(255, 0, 0));  // no outline: the fill reaches the corner
    // A negative width acts like 0: the line along row 40, clear of the rectangle above, leaves no
    // pixel.
    SETPEN(&w.wnd, PS_SOLID, -2, RGB(0, 0, 0));
    DRAWLINE(&w.wnd, 40, 0, 40, 59);
    DELPEN();
    EXPECT_EQ(w.row(40, 0, 59), std::string(60, '.'));
    DeleteObject(red);
}

TEST(DrawPens, NestedPairsOnTwoWindowsRestoreEachOwnPen)
{
    ImageWindow a, b;
    HPEN pa = CreatePen(PS_SOLID, 1, RGB(1, 1, 1)), pb = CreatePen(PS_SOLID, 1, RGB(2, 2, 2));
    HGDIOBJ oa = SelectObject(a.wnd.hDC, pa), ob = SelectObject(b.wnd.hDC, pb);
    // Counted after pa and pb exist, so a difference later can come only from the pens SETPEN
    // makes.
    int objects = GdiLiveObjectCount();
    SETPEN(&a.wnd, PS_DASH, 1, RGB(255, 0, 0));
    SETPEN(&b.wnd, PS_SOLID, 2, RGB(0, 0, 255));
    // DELPEN takes no window; the entry on top remembers b, so b gets pb back while a keeps its
    // dashed pen.
    DELPEN();
    EXPECT_EQ(GetCurrentObject(b.wnd.hDC, OBJ_PEN), pb);
    EXPECT_NE(GetCurrentObject(a.wnd.hDC, OBJ_PEN), pa);
    DELPEN();
    EXPECT_EQ(GetCurrentObject(a.wnd.hDC, OBJ_PEN), pa);
    EXPECT_EQ(GdiLiveObjectCount(), objects);  // both pens made by SETPEN are gone
    // GDI does not delete a pen that is selected in a context, so pa and pb are swapped out first.
    SelectObject(a.wnd.hDC, oa);
    SelectObject(b.wnd.hDC, ob);
    DeleteObject(pa);
    DeleteObject(pb);
}

TEST(DrawPens, TheStackHoldsTenEntries)
{
    ImageWindow w;
    for (int i = 0; i < 10; ++i)
        SETPEN(&w.wnd, PS_SOLID, 1, 0);
    // The refused eleventh push must leave the ten entries intact: ten pops still succeed below,
    // and only the next one throws.
    EXPECT_THROW(SETPEN(&w.wnd, PS_SOLID, 1, 0), rt::RtError);
    for (int i = 0; i < 10; ++i)
        DELPEN();
    EXPECT_THROW(DELPEN(), rt::RtError);
    EXPECT_EQ(PenDepth(), 0);
}

TEST(DrawLines, RectanglesAndFractionalCoordinates)
{
    ImageWindow w;
    DRAWREC2(&w.wnd, 10, 10, 20, 30);  // four lines: every corner painted, the outline closed
    EXPECT_EQ(w.row(10, 8, 32), "..#####################..");
    EXPECT_EQ(w.row(20, 8, 32), "..#####################..");
    EXPECT_EQ(w.pixel(10, 15), 0u);
    EXPECT_EQ(w.pixel(30, 15), 0u);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FILLREC(&w.wnd, 30, 10, 35, 20, blue);  // right column and bottom row left out
    EXPECT_EQ(w.row(32, 8, 21), "..##########..");
    EXPECT_EQ(w.pixel(12, 34), RGB(0, 0, 255));
    EXPECT_EQ(w.pixel(12, 35), kWhite);
    // coordinates with fractions go to the nearest unit
    DRAWLINE(&w.wnd, 45.4, 10.6, 45.4, 20.4);
    // 45.4 goes to row 45, 10.6 to column 11 and 20.4 to 20; the end point is not painted, which
    // leaves columns 11 to 19, nine pixels.
    EXPECT_EQ(w.row(45, 8, 22), "...#########...");
    DeleteObject(blue);
}

TEST(DrawColours, IndexTableAndConversions)
{
    const COLORREF table[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(COLORTORGB(i), table[i]) << i;
        EXPECT_EQ(RGBTOCOLOR(table[i]), i) << i;
    }
    EXPECT_EQ(COLORTORGB(16), 0x000000u);
    EXPECT_EQ(COLORTORGB(-1), 0xFFFFFFu);
    // A colour missing from the table gives 0, the same answer as black, so the caller cannot tell
    // the two apart.
    EXPECT_EQ(RGBTOCOLOR(0x123456), 0);
    EXPECT_STREQ(ColorNames()[0], "Schwarz");
    EXPECT_STREQ(ColorNames()[15], "Weiß");
    // White steps down through both greys to black, a bright colour goes to its dark half, and a
    // dark or unlisted one ends at black.
    struct Case {
        COLORREF in, out;
    } shades[] = {{0xFFFFFF, 0xC0C0C0}, {0xC0C0C0, 0x808080}, {0x808080, 0x000000}, {0x00FFFF, 0x008080},
                  {0xFF0000, 0x800000}, {0x00FF00, 0x008000}, {0xFFFF00, 0x808000}, {0x0000FF, 0x000080},
                  {0xFF00FF, 0x800080}, {0x123456, 0x000000}, {0x800000, 0x000000}, {0x000000, 0x000000}};
    for (const Case& c : shades)
        EXPECT_EQ(COLORRED(c.in, 50), c.out) << std::hex << c.in;
}

TEST(DrawColours, DefBrushStyles)
{
    for (int style = 0; style <= 6; ++style) {
        HBRUSH b = DefBrush(style, RGB(0, 0, 128));
        LOGBRUSH lb{};
        ASSERT_EQ(GetObject(b, sizeof lb, &lb), int(sizeof lb));
        EXPECT_EQ(lb.lbStyle, UINT(style == 0 ? BS_SOLID : BS_HATCHED)) << style;
        if (style > 0) {
            // Hatch styles are shifted by one, so style 1 is hatch 0 (HS_HORIZONTAL) and style 6
            // is hatch 5; a solid brush ignores the field.
            EXPECT_EQ(lb.lbHatch, style - 1) << style;
        }
        EXPECT_EQ(lb.lbColor, RGB(0, 0, 128));
        DeleteObject(b);
    }
}

TEST(DrawRegions, PieSliceHitTestAndDrag)
{
    // a slice as the hot spots build it: an ellipse cut by two four-point polygons
    HRGN dest = CRRECTRGN(0, 0, 0, 0);
    HRGN ell = CRELLRGN(0, 0, 100, 100);
    HRGN upper = CRPOLYRGN({50, 0, 0, 50}, {50, 50, 100, 100});
    // The result is written into dest, which has to be an existing region beforehand; that is why
    // it starts as an empty rectangle.
    EXPECT_EQ(COMBINERGN(dest, ell, upper, RGN_AND), COMPLEXREGION);
    EXPECT_TRUE(PNTINRGN(dest, 30, 80));   // row 30, column 80: upper right
    EXPECT_FALSE(PNTINRGN(dest, 70, 80));  // lower right
    EXPECT_FALSE(PNTINRGN(dest, 30, 20));  // upper left
    OFFSETRGN(dest, 10, 5);                // 10 rows down, 5 columns right
    EXPECT_TRUE(PNTINRGN(dest, 40, 85));
    EXPECT_FALSE(PNTINRGN(dest, 5, 85));
    ImageWindow w(120, 120);
    EXPECT_TRUE(INVERTRGN(w.wnd.hDC, dest));
    EXPECT_EQ(w.pixel(85, 40), 0u);
    // Inverting is its own undo: the second call turns the black slice white again, so no pixel
    // may remain.
    EXPECT_TRUE(INVERTRGN(w.wnd.hDC, dest));
    EXPECT_EQ(w.nonWhite(), 0);
    for (HRGN r : {dest, ell, upper})
        DeleteObject(r);
}

TEST(DrawRegions, PolygonRegionTakesFiftyPoints)
{
    // 60 points on a line of small steps; points 51..60 would reach far to the right
    std::vector<double> rows, cols;
    for (int i = 0; i < 50; ++i) {
        rows.push_back(i % 2 ? 0 : 40);
        cols.push_back(i * 2);
    }
    for (int i = 0; i < 10; ++i) {
        rows.push_back(20);
        cols.push_back(500 + i);
    }
    HRGN r = CRPOLYRGN(rows, cols);
    RECT box{};
    GetRgnBox(r, &box);
    // Point 50 lies at column 98, whereas the ten points after it start at column 500 and would
    // widen the box past 110.
    EXPECT_LT(box.right, 110);
    DeleteObject(r);
}

TEST(DrawCursor, HourglassReleasesTheCaptureOnEveryWayOut)
{
    HWND h = CreateWindow("Diagramm", 0, 0, 0, 100, 100, 0, nullptr);
    ASSERT_NE(h, 0);
    HCURSOR arrow = GetCursor();
    CURSORHOUR(h, true);
    EXPECT_EQ(GetCapture(), h);
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_WAIT));
    CURSORHOUR(h, false);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(GetCursor(), arrow);
    try {
        // Unwinding destroys the scope object before the handler runs, so capture and cursor are
        // back even though nothing calls CURSORHOUR(h, false).
        CursorHourScope hour(h);
        EXPECT_EQ(GetCapture(), h);
        throw std::runtime_error("the command failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(GetCursor(), arrow);
    // off without on sets no cursor
    CURSORHOUR(h, false);
    EXPECT_EQ(GetCursor(), arrow);
    DestroyWindow(h);
}

}  // namespace
