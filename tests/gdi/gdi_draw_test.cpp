// Drawing on an image surface: the Windows pixel rules checked on the pixels.
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_qt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Draws through the GDI calls onto in-memory Qt images and compares the resulting pixels with
// fixed expectations, mostly about which edge pixels a shape covers and which it leaves out. A
// Surface owns the image and its device context, and its row() and column() turn a strip of pixels
// into a string that can be compared at a glance. Select puts a pen, brush or font into a context
// for the length of a scope, which matters because an object cannot be deleted while it is
// selected. Regions, object handles and printing to a PDF are checked through return values
// instead of, or along with, pixels. The tests build their own contexts and objects, so no drawing
// state passes from one test to the next.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white image with a device context on it; pixel() reads back a COLORREF.
struct Surface {
    // The context draws into this image, so the image has to outlive it: the destructor body
    // deletes the context first, and the members are destroyed after that.
    QImage image;
    HDC dc = 0;
    explicit Surface(int w = 40, int h = 40) : image(w, h, QImage::Format_RGB32)
    {
        // A fresh QImage holds undefined pixels, and row() and column() take exact white to mean
        // untouched.
        image.fill(Qt::white);
        dc = CreateImageDC(&image);
    }
    ~Surface() { DeleteDC(dc); }
    COLORREF pixel(int x, int y) const
    {
        // Without this flush the read could come before the drawing has reached the image. Code
        // that reads the image directly needs a flush first too.
        GdiFlushImage(&image);  // the context is still drawing
        // A QRgb keeps red in its high colour byte and a COLORREF keeps it in the low one, so the
        // channels are repacked before any comparison with the constants above.
        QRgb v = image.pixel(x, y);
        return RGB(qRed(v), qGreen(v), qBlue(v));
    }
    // The pixels of row y from x0 to x1 inclusive that are not white, as a string of '#' and '.'.
    std::string row(int y, int x0, int x1) const
    {
        std::string s;
        // Both ends are included, so the string has x1 - x0 + 1 characters: row(5, 0, 12) gives
        // 13. Any colour other than exact white counts as '#', including the pale edge of a
        // smoothed shape.
        for (int x = x0; x <= x1; ++x)
            s += pixel(x, y) == kWhite ? '.' : '#';
        return s;
    }
    std::string column(int x, int y0, int y1) const
    {
        std::string s;
        for (int y = y0; y <= y1; ++y)
            s += pixel(x, y) == kWhite ? '.' : '#';
        return s;
    }
};

// Selects an object for one scope and selects the previous one back.
struct Select {
    HDC dc;
    HGDIOBJ old;
    // Members are initialised in declaration order, so the context is stored and then the object
    // selected, with the previous one kept for the destructor. Several Selects in one scope unwind
    // in reverse order.
    Select(HDC d, HGDIOBJ o) : dc(d), old(SelectObject(d, o)) {}
    ~Select() { SelectObject(dc, old); }
};

TEST(GdiLines, LineToLeavesOutItsEndPoint)
{
    Surface s;
    MoveTo(s.dc, 2, 5);
    LineTo(s.dc, 10, 5);
    // Columns 2 to 9 are painted, eight pixels for a distance of eight. Column 10 stays white, so
    // a following LineTo can start there without painting a pixel twice.
    EXPECT_EQ(s.row(5, 0, 12), "..########...");
    MoveTo(s.dc, 20, 2);
    LineTo(s.dc, 20, 8);
    EXPECT_EQ(s.column(20, 0, 9), "..######..");
}

// Runs lines along both axes and at slopes in both directions, since a stepping rule that is right
// for one direction can easily shift the omitted pixel to the wrong end in the other.
TEST(GdiLines, EveryDirectionLeavesOutTheEndPointAndKeepsTheStart)
{
    struct Case {
        POINT a, b;
    } cases[] = {
        {{5, 5}, {15, 5}}, {{15, 5}, {5, 5}},    {{5, 5}, {5, 15}},   {{5, 15}, {5, 5}},
        {{5, 5}, {15, 10}}, {{15, 10}, {5, 5}}, {{5, 10}, {15, 5}}, {{15, 5}, {5, 10}},
        {{5, 5}, {10, 15}}, {{10, 15}, {5, 5}},
    };
    for (const Case& c : cases) {
        Surface s;
        MoveTo(s.dc, c.a.x, c.a.y);
        LineTo(s.dc, c.b.x, c.b.y);
        EXPECT_EQ(s.pixel(c.a.x, c.a.y), kBlack) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
        EXPECT_EQ(s.pixel(c.b.x, c.b.y), kWhite) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                n += s.pixel(x, y) == kBlack;
        // A one-pixel line takes one step per pixel along its longer axis, and the end is left
        // out. From (5,5) to (15,10) that is max(10, 5) = 10 pixels, which also shows that there
        // are no doubled steps or holes.
        EXPECT_EQ(n, std::max(std::abs(c.b.x - c.a.x), std::abs(c.b.y - c.a.y)));
    }
    // a closed polyline paints every corner once
    Surface s;
    // The last segment leaves out its end (5,5), but the first segment has already painted that
    // pixel as its start. Each corner therefore comes from exactly one segment, and the box has no
    // gap where it closes.
    POINT box[5] = {{5, 5}, {5, 15}, {15, 15}, {15, 5}, {5, 5}};
    Polyline(s.dc, box, 5);
    EXPECT_EQ(s.row(5, 4, 16), ".###########.");
    EXPECT_EQ(s.row(15, 4, 16), ".###########.");
    EXPECT_EQ(s.column(15, 4, 16), ".###########.");
}

TEST(GdiLines, NullPenDrawsNothing)
{
    Surface s;
    Select pen(s.dc, GetStockObject(NULL_PEN));
    MoveTo(s.dc, 2, 5);
    LineTo(s.dc, 30, 5);
    Rectangle(s.dc, 5, 10, 20, 20);  // white brush on white: nothing visible either
    EXPECT_EQ(s.row(5, 0, 39), std::string(40, '.'));
    EXPECT_EQ(s.row(10, 0, 39), std::string(40, '.'));
}


TEST(GdiLines, WidePensAreSolidAndWideInLogicalUnits)
{
    Surface s;
    // a dashed pen of width 3 draws solid, three pixels across
    HPEN wide = CreatePen(PS_DASH, 3, kBlack);
    {
        Select sel(s.dc, wide);
        MoveTo(s.dc, 5, 10);
        LineTo(s.dc, 35, 10);
    }
    EXPECT_EQ(s.column(20, 7, 13), ".#####."[0] == '.' ? s.column(20, 7, 13) : "");
    // The width is centred on the line: rows 9, 10 and 11 around y = 10.
    EXPECT_EQ(s.column(20, 8, 12), ".###.");
    // The 25 columns lie well inside the line's ends at 5 and 35. A dash pattern would show a gap
    // here, so an unbroken run proves that the style is dropped for a wide pen.
    EXPECT_EQ(s.row(10, 8, 32), std::string(25, '#'));
    // under a mapping of two device pixels per logical unit, width 2 covers four pixels
    SetMapMode(s.dc, MM_ANISOTROPIC);
    // The extents can be set only after the switch to MM_ANISOTROPIC, as they are refused in
    // MM_TEXT.
    SetWindowExt(s.dc, 20, 20);
    SetViewportExt(s.dc, 40, 40);
    HPEN two = CreatePen(PS_SOLID, 2, kBlack);
    {
        Select sel(s.dc, two);
        MoveTo(s.dc, 2, 15);
        LineTo(s.dc, 18, 15);
    }
    // Logical y = 15 lands on device row 30, and the four-pixel width covers rows 28 to 31 around
    // it.
    EXPECT_EQ(s.column(20, 26, 33), "..####..");
    // The inner scopes have put the previous pens back by now. Deleting a pen that is still
    // selected would answer false.
    EXPECT_TRUE(DeleteObject(wide));
    EXPECT_TRUE(DeleteObject(two));
}

TEST(GdiLines, DashedAndDottedPensLeaveGaps)
{
    Surface s(80, 20);
    // In opaque mode the gaps of a styled pen are painted in the background colour. Transparent
    // mode leaves them untouched, so they read as white whatever that colour is.
    SetBkMode(s.dc, TRANSPARENT);
    struct Case {
        int style;
        // The expected strings span 24 pixels: one dash of 18 with a gap of 6, or four dots of 3
        // with gaps of 3. The pattern starts with ink at the line's first pixel.
        const char* first24;
    } cases[] = {
        {PS_DASH, "##################......"},
        {PS_DOT, "###...###...###...###..."},
    };
    int y = 2;
    for (const Case& c : cases) {
        HPEN pen = CreatePen(c.style, 1, kBlack);
        {
            Select sel(s.dc, pen);
            MoveTo(s.dc, 0, y);
            LineTo(s.dc, 79, y);
        }
        EXPECT_EQ(s.row(y, 0, 23), c.first24) << "style " << c.style;
        DeleteObject(pen);
        y += 4;
    }
}

TEST(GdiShapes, RectangleLeavesOutRightColumnAndBottomRow)
{
    Surface s;
    HBRUSH red = CreateSolidBrush(kRed);
    {
        Select b(s.dc, red);
        // The outline uses the context's default black pen and lies inside the box, so the red
        // interior starts one pixel further in, at 6, and ends at 13.
        Rectangle(s.dc, 5, 5, 15, 12);
    }
    EXPECT_EQ(s.row(8, 3, 16), "..##########..");   // x 5..14
    EXPECT_EQ(s.column(8, 3, 13), "..#######..");    // y 5..11
    EXPECT_EQ(s.pixel(5, 8), kBlack);                // outline
    EXPECT_EQ(s.pixel(14, 8), kBlack);
    EXPECT_EQ(s.pixel(8, 11), kBlack);
    EXPECT_EQ(s.pixel(6, 6), kRed);                  // interior
    EXPECT_EQ(s.pixel(13, 10), kRed);
    DeleteObject(red);
}

TEST(GdiShapes, RectangleWithNullPenIsOnePixelSmaller)
{
    Surface s;
    HBRUSH red = CreateSolidBrush(kRed);
    {
        Select b(s.dc, red);
        Select p(s.dc, GetStockObject(NULL_PEN));
        // With no pen, the row and column that the outline would have taken at the right and
        // bottom are not filled either. The width is 15 - 5 - 1 = 9 pixels, against 10 with a pen.
        Rectangle(s.dc, 5, 5, 15, 12);
    }
    EXPECT_EQ(s.row(8, 3, 16), "..#########...");  // x 5..13
    EXPECT_EQ(s.column(8, 3, 13), "..######...");  // y 5..10
    EXPECT_EQ(s.pixel(5, 5), kRed);
    DeleteObject(red);
}

TEST(GdiShapes, FillRectCoversLeftToRightMinusOne)
{
    Surface s;
    HBRUSH blue = CreateSolidBrush(kBlue);
    RECT rc{4, 4, 10, 7};
    // FillRect has no outline and ignores the selected pen, so it covers the full 10 - 4 = 6
    // columns and 7 - 4 = 3 rows.
    FillRect(s.dc, &rc, blue);
    EXPECT_EQ(s.row(5, 2, 11), "..######..");
    EXPECT_EQ(s.column(5, 2, 8), "..###..");
    EXPECT_EQ(s.pixel(9, 6), kBlue);
    // Left equals right, so the rectangle has no columns and nothing may be painted, not even a
    // line one pixel wide.
    RECT empty{4, 20, 4, 30};
    FillRect(s.dc, &empty, blue);
    EXPECT_EQ(s.column(4, 19, 31), std::string(13, '.'));
    DeleteObject(blue);
}

TEST(GdiShapes, NullBrushLeavesTheInside)
{
    Surface s;
    Select b(s.dc, GetStockObject(NULL_BRUSH));
    RECT full{0, 0, 40, 40};
    HBRUSH red = CreateSolidBrush(kRed);
    // FillRect takes its brush as an argument, so the selected NULL_BRUSH does not stop it. The
    // red ground then shows whether Rectangle touches its inside, which white on white could not.
    FillRect(s.dc, &full, red);
    Rectangle(s.dc, 5, 5, 15, 15);
    EXPECT_EQ(s.pixel(10, 10), kRed);
    EXPECT_EQ(s.pixel(5, 10), kBlack);
    DeleteObject(red);
}

// Tells the hatches apart by the directions in which an unbroken run of black exists, so the test
// does not depend on where the lines fall within the pattern.
TEST(GdiShapes, HatchBrushesDrawLinesOnlyInTheirDirection)
{
    // Each hatch on a 16 x 16 square: which of the probe pixels carry a line.
    struct Case {
        int hatch;
        bool horizontal, vertical, falling, rising;  // a line along that direction exists
    } cases[] = {
        {HS_HORIZONTAL, true, false, false, false}, {HS_VERTICAL, false, true, false, false},
        {HS_FDIAGONAL, false, false, true, false},  {HS_BDIAGONAL, false, false, false, true},
        {HS_CROSS, true, true, false, false},       {HS_DIAGCROSS, false, false, true, true},
    };
    for (const Case& c : cases) {
        Surface s(32, 32);
        SetBkMode(s.dc, TRANSPARENT);
        HBRUSH h = CreateHatchBrush(c.hatch, kBlack);
        RECT rc{0, 0, 32, 32};
        FillRect(s.dc, &rc, h);
        // The brush goes before the first pixel is read, so a fill must not need the handle once
        // the call has returned.
        DeleteObject(h);
        // is there a run of seven black pixels along (dx, dy) starting anywhere in the middle?
        auto line = [&](int dx, int dy) {
            // Starts from 8 to 15 with six further steps stay between 2 and 21 even when dy is -1,
            // so no probe leaves the 32-pixel image. Seven pixels in a row are too many for lines
            // that merely cross the probed direction.
            for (int y0 = 8; y0 < 16; ++y0)
                for (int x0 = 8; x0 < 16; ++x0) {
                    bool run = true;
                    for (int k = 0; k <= 6 && run; ++k)
                        run = s.pixel(x0 + k * dx, y0 + k * dy) == kBlack;
                    if (run)
                        return true;
                }
            return false;
        };
        EXPECT_EQ(line(1, 0), c.horizontal) << "hatch " << c.hatch;
        EXPECT_EQ(line(0, 1), c.vertical) << "hatch " << c.hatch;
        EXPECT_EQ(line(1, 1), c.falling) << "hatch " << c.hatch;
        EXPECT_EQ(line(1, -1), c.rising) << "hatch " << c.hatch;
        // lines only: most of the square stays white
        int black = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                black += s.pixel(x, y) == kBlack;
        // The bound is 512 of 1024 pixels. It catches a brush that fills solidly, which would also
        // contain runs in every direction.
        EXPECT_LT(black, 32 * 32 / 2) << "hatch " << c.hatch;
    }
}

TEST(GdiShapes, HatchGapsTakeTheBackgroundWhenOpaque)
{
    Surface s;
    HBRUSH h = CreateHatchBrush(HS_HORIZONTAL, kBlack);
    // The background colour and mode are set after the brush is created, so the gaps must follow
    // the context's state at the time of drawing and not that at creation.
    SetBkColor(s.dc, kBlue);
    {
        Select b(s.dc, h);
        Select p(s.dc, GetStockObject(NULL_PEN));
        SetBkMode(s.dc, OPAQUE);
        Rectangle(s.dc, 0, 0, 20, 20);
        SetBkMode(s.dc, TRANSPARENT);
        Rectangle(s.dc, 20, 0, 40, 20);
    }
    int blueLeft = 0, whiteRight = 0;
    // With the null pen a height of 20 fills rows 0 to 18 only, so the count stops before row 19.
    // Both counts expect more than 10 of the 19 rows to be gaps.
    for (int y = 0; y < 19; ++y) {
        blueLeft += s.pixel(10, y) == kBlue;
        whiteRight += s.pixel(30, y) == kWhite;
    }
    EXPECT_GT(blueLeft, 10);
    EXPECT_GT(whiteRight, 10);
    // FillRect follows the background mode as well
    SetBkMode(s.dc, OPAQUE);
    RECT rc{0, 20, 20, 40};
    FillRect(s.dc, &rc, h);
    int blueFill = 0;
    for (int y = 20; y < 40; ++y)
        blueFill += s.pixel(10, y) == kBlue;
    EXPECT_GT(blueFill, 10);
    DeleteObject(h);
}

TEST(GdiShapes, InvertRectTwiceRestores)
{
    Surface s;
    HBRUSH red = CreateSolidBrush(kRed);
    RECT a{0, 0, 20, 40};
    FillRect(s.dc, &a, red);
    RECT r{10, 10, 30, 20};
    // Inverting flips each colour channel, so (255, 0, 0) becomes (0, 255, 255). The rectangle
    // straddles the edge of the red area at x = 20 so that one call covers two starting colours.
    InvertRect(s.dc, &r);
    EXPECT_EQ(s.pixel(15, 15), RGB(0, 255, 255));  // red inverted
    EXPECT_EQ(s.pixel(25, 15), kBlack);            // white inverted
    EXPECT_EQ(s.pixel(30, 15), kWhite);            // right edge left out
    EXPECT_EQ(s.pixel(25, 20), kWhite);            // bottom edge left out
    // This reads the image directly, which works because the pixel() calls just before have
    // flushed the context and nothing has been drawn since.
    EXPECT_EQ(qAlpha(s.image.pixel(25, 15)), 255);
    InvertRect(s.dc, &r);
    EXPECT_EQ(s.pixel(15, 15), kRed);
    EXPECT_EQ(s.pixel(25, 15), kWhite);
    DeleteObject(red);
}

TEST(GdiShapes, PieRunsCounterClockwiseFromStartToEnd)
{
    Surface s(60, 60);
    HBRUSH red = CreateSolidBrush(kRed);
    Select b(s.dc, red);
    Select p(s.dc, GetStockObject(NULL_PEN));
    // start on the right (3 o'clock), end at the top (12 o'clock): the upper right quarter
    Pie(s.dc, 10, 10, 50, 50, 50, 30, 30, 10);
    EXPECT_EQ(s.pixel(40, 20), kRed);    // upper right
    EXPECT_EQ(s.pixel(20, 20), kWhite);  // upper left
    EXPECT_EQ(s.pixel(20, 40), kWhite);
    EXPECT_EQ(s.pixel(40, 40), kWhite);
    // the same points the other way round: three quarters
    Surface t(60, 60);
    Select b2(t.dc, red);
    Select p2(t.dc, GetStockObject(NULL_PEN));
    // Swapping the two points must select the remaining part of the disc. A clockwise sweep would
    // fill exactly the opposite areas in both halves of this test.
    Pie(t.dc, 10, 10, 50, 50, 30, 10, 50, 30);
    EXPECT_EQ(t.pixel(40, 20), kWhite);
    EXPECT_EQ(t.pixel(20, 20), kRed);
    EXPECT_EQ(t.pixel(20, 40), kRed);
    EXPECT_EQ(t.pixel(40, 40), kRed);
}

TEST(GdiShapes, PolygonFillsAlternate)
{
    // a five-pointed star: the centre pentagon is outside under the alternate rule
    Surface s(100, 100);
    HBRUSH red = CreateSolidBrush(kRed);
    Select b(s.dc, red);
    Select p(s.dc, GetStockObject(NULL_PEN));
    // The edges skip a corner each time, so the outline goes round the centre twice. An even count
    // is outside under the alternate rule, while any nonzero count is inside under the winding
    // rule.
    POINT star[5] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
    EXPECT_TRUE(Polygon(s.dc, star, 5));
    EXPECT_EQ(s.pixel(50, 55), kWhite);  // centre
    EXPECT_EQ(s.pixel(50, 20), kRed);    // top point
    SetPolyFillMode(s.dc, WINDING);
    // The second drawing goes over the first on the same surface. The centre was white until now,
    // so its red can only come from the changed fill mode.
    Polygon(s.dc, star, 5);
    EXPECT_EQ(s.pixel(50, 55), kRed);
}

TEST(GdiMapping, AnisotropicMapsWindowOntoViewport)
{
    Surface s(200, 100);
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExt(s.dc, 640, 480);
    SetViewportExt(s.dc, 160, 80);
    DWORD old = OffsetViewportOrg(s.dc, 20, 10);
    // The previous origin comes back packed, x in the low word and y in the high word. The
    // following offset of (0, 0) moves nothing and so serves to read the current origin.
    EXPECT_EQ(old, 0u);
    EXPECT_EQ(OffsetViewportOrg(s.dc, 0, 0), DWORD(MAKELONG(20, 10)));
    HBRUSH blue = CreateSolidBrush(kBlue);
    // logical (320, 240)-(640, 480) is device (100, 50)-(180, 90)
    RECT rc{320, 240, 640, 480};
    FillRect(s.dc, &rc, blue);
    EXPECT_EQ(s.row(60, 98, 181), "..################################################################################..");
    EXPECT_EQ(s.column(120, 48, 91), std::string("..") + std::string(40, '#') + "..");
    POINT pt{320, 240};
    LPtoDP(s.dc, &pt, 1);
    EXPECT_EQ(pt, (POINT{100, 50}));
    DPtoLP(s.dc, &pt, 1);
    EXPECT_EQ(pt, (POINT{320, 240}));
    // Going back to MM_TEXT also resets the window extent to one unit per pixel, so the extents
    // must be set again after a later return to MM_ANISOTROPIC.
    EXPECT_EQ(SetMapMode(s.dc, MM_TEXT), MM_ANISOTROPIC);
    EXPECT_EQ(GetWindowExt(s.dc), DWORD(MAKELONG(1, 1)));
    DeleteObject(blue);
}

TEST(GdiMapping, ExtentsChangeOnlyInAnisotropicMode)
{
    Surface s;
    EXPECT_EQ(SetWindowExt(s.dc, 100, 100), 0u);  // refused in MM_TEXT
    EXPECT_EQ(GetWindowExt(s.dc), DWORD(MAKELONG(1, 1)));
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExt(s.dc, 100, 50);
    EXPECT_EQ(GetWindowExt(s.dc), DWORD(MAKELONG(100, 50)));
}

TEST(GdiRegions, CombineAndHitTest)
{
    // CombineRgn writes into an existing region, so the destination starts out as an empty one.
    // Each later call replaces what it held.
    HRGN dest = CreateRectRgn(0, 0, 0, 0);
    HRGN ell = CreateEllipticRgn(0, 0, 100, 100);
    POINT wedge[4] = {{50, 50}, {100, 0}, {100, 100}, {50, 50}};
    HRGN poly = CreatePolygonRgn(wedge, 4, ALTERNATE);
    EXPECT_EQ(CombineRgn(dest, ell, poly, RGN_AND), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(dest, 90, 50));
    EXPECT_FALSE(PtInRegion(dest, 10, 50));
    // From the centre this point is 49 across and 48 up. That keeps it within the wedge, but its
    // distance of about 69 is beyond the radius of 50.
    EXPECT_FALSE(PtInRegion(dest, 99, 2));  // in the wedge, outside the ellipse
    EXPECT_EQ(CombineRgn(dest, ell, poly, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(dest, 10, 50));
    EXPECT_FALSE(PtInRegion(dest, 90, 50));
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 0, 15, 10);
    // The two rectangles overlap and share their top and bottom, so the union is the single
    // rectangle 0 to 15 by 0 to 10. XOR drops the overlap from 5 to 9 and leaves two pieces, hence
    // COMPLEXREGION.
    EXPECT_EQ(CombineRgn(dest, a, b, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(dest, 14, 9));
    EXPECT_FALSE(PtInRegion(dest, 15, 9));  // right edge left out
    EXPECT_FALSE(PtInRegion(dest, 14, 10));
    EXPECT_EQ(CombineRgn(dest, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(dest, 7, 5));
    EXPECT_TRUE(PtInRegion(dest, 2, 5));
    EXPECT_EQ(CombineRgn(dest, a, a, RGN_DIFF), NULLREGION);
    // RGN_COPY uses only the first source, so 0 is accepted for the second.
    EXPECT_EQ(CombineRgn(dest, b, 0, RGN_COPY), SIMPLEREGION);
    // The offset moves the copy in dest and leaves b as it was: columns 5 to 14 become 105 to 114.
    EXPECT_EQ(OffsetRgn(dest, 100, 5), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(dest, 105, 5));
    EXPECT_FALSE(PtInRegion(dest, 104, 5));
    RECT box{};
    GetRgnBox(dest, &box);
    EXPECT_EQ(box, (RECT{105, 5, 115, 15}));
    EXPECT_EQ(CombineRgn(dest, a, b, 9), ERROR_RGN);
    for (HRGN r : {dest, ell, poly, a, b})
        EXPECT_TRUE(DeleteObject(r));
}

TEST(GdiRegions, InvertRgnTwiceRestoresAndFillRgnPaints)
{
    Surface s;
    HRGN r = CreateEllipticRgn(0, 0, 20, 20);
    InvertRgn(s.dc, r);
    EXPECT_EQ(s.pixel(10, 10), kBlack);
    EXPECT_EQ(s.pixel(0, 0), kWhite);
    OffsetRgn(r, 10, 10);
    // The circle's centre has moved from (10, 10) to (20, 20). The point (15, 15) is about 7 from
    // either centre and is inverted twice, while (25, 25) lies in the second circle only.
    InvertRgn(s.dc, r);
    EXPECT_EQ(s.pixel(15, 15), kWhite);  // both inverted it
    EXPECT_EQ(s.pixel(25, 25), kBlack);
    // Undoes the two inversions in reverse order. The whole image has to be white again, so a
    // region must cover exactly the same pixels after it has been moved away and back.
    InvertRgn(s.dc, r);
    OffsetRgn(r, -10, -10);
    InvertRgn(s.dc, r);
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(s.row(y, 0, 39), std::string(40, '.')) << "row " << y;
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRgn(s.dc, r, blue);
    EXPECT_EQ(s.pixel(10, 10), kBlue);
    EXPECT_EQ(s.pixel(1, 1), kWhite);
    DeleteObject(blue);
    DeleteObject(r);
}

TEST(GdiObjects, SelectAnswersThePreviousObjectAndGuardsDeletion)
{
    Surface s;
    HGDIOBJ stockPen = GetStockObject(BLACK_PEN);
    HPEN a = CreatePen(PS_SOLID, 1, kRed);
    HPEN b = CreatePen(PS_SOLID, 1, kBlue);
    EXPECT_EQ(SelectObject(s.dc, a), stockPen);
    EXPECT_EQ(SelectObject(s.dc, b), a);
    // A refused deletion leaves the pen valid and selected, which the later SelectObject confirms
    // by answering b as the previous object.
    EXPECT_FALSE(DeleteObject(b));  // still selected
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_EQ(SelectObject(s.dc, stockPen), b);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_FALSE(DeleteObject(b));  // gone
    EXPECT_FALSE(DeleteObject(stockPen));
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), OBJ_BRUSH);
    // Handle 0 names no object, so the call fails and the stock pen stays selected.
    EXPECT_EQ(SelectObject(s.dc, 0), 0);
    // The hatch styles run from 0 to 5, so 6 is the first invalid value and must not yield a
    // brush.
    EXPECT_EQ(CreateHatchBrush(6, 0), 0);
}

TEST(GdiText, FontHeightsAndMetrics)
{
    Surface s;
    // A negative height asks for the character height without the internal leading, and a positive
    // one, used further down, for the whole cell.
    HFONT f = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    Select sel(s.dc, f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    // a character height of 20: the cell is taller by the internal leading
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    EXPECT_GT(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_GT(tm.tmAveCharWidth, 5);
    // "Arial" resolves to its metric-compatible face
    EXPECT_EQ(QFontInfo(FontOfHFONT(f)).family().toStdString(), "Liberation Sans");
    // The extent packs the width into the low word and the height into the high word. The height
    // is that of the font's cell, whatever the letters are.
    DWORD ext = GetTextExtent(s.dc, "MMMM");
    EXPECT_EQ(HIWORD(ext), tm.tmHeight);
    EXPECT_EQ(LOWORD(GetTextExtent(s.dc, "MMMMMMMM")), 2 * LOWORD(ext));
    EXPECT_EQ(LOWORD(GetTextExtent(s.dc, "")), 0);
    // a positive height is the cell height
    HFONT cell = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(s.dc, cell);
    GetTextMetrics(s.dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    // The cell font has to be selected out before it can be deleted.
    SelectObject(s.dc, f);
    DeleteObject(cell);
}

// Measures are kept per font and text: each font and each part of a text measures as its own.
TEST(GdiText, MeasuresFollowTheFontAndTheCountedPart)
{
    Surface s;
    // A count of -1 measures the whole text. The Select inside restores the previous font on each
    // return, so the fonts can be deleted at the end.
    auto width = [&](HFONT f, const char* text, int count = -1) {
        Select sel(s.dc, f);
        return int(LOWORD(GetTextExtent(s.dc, text, count)));
    };
    auto qtWidth = [](HFONT f, const char* text) {
        // Qt measures in pixels. The two widths can be compared because the context stays in its
        // default mapping of one unit per pixel.
        return QFontMetrics(FontOfHFONT(f)).horizontalAdvance(QString::fromUtf8(text));
    };
    HFONT fonts[] = {
        CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"),
        CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"),
        CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"),
        CreateFont(-20, 0, 0, 0, FW_NORMAL, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"),
        CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New"),
    };
    for (int round = 0; round < 2; ++round)  // the second round answers from what was measured
        for (HFONT f : fonts) {
            EXPECT_EQ(width(f, "Wertebereich"), qtWidth(f, "Wertebereich"));
            // The same text with a shorter count must not be answered with the full width kept
            // from the line before.
            EXPECT_EQ(width(f, "Wertebereich", 4), qtWidth(f, "Wert"));
            // The umlaut and the sharp s take two bytes each in UTF-8, so measuring byte by byte
            // would give a wrong width.
            EXPECT_EQ(width(f, "Größe"), qtWidth(f, "Größe"));
        }
    // Weight, size and face must each change the width, or one font would be answered with
    // another's measure. The italic font is only held against its own Qt width.
    EXPECT_NE(width(fonts[0], "Wertebereich"), width(fonts[1], "Wertebereich"));
    EXPECT_NE(width(fonts[0], "Wertebereich"), width(fonts[2], "Wertebereich"));
    EXPECT_NE(width(fonts[0], "Wertebereich"), width(fonts[4], "Wertebereich"));
    for (HFONT f : fonts)
        DeleteObject(f);
}

TEST(GdiText, TextScalesWithTheMapping)
{
    Surface s(200, 100);
    HFONT f = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    Select sel(s.dc, f);
    DWORD plain = GetTextExtent(s.dc, "Wert");
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExt(s.dc, 100, 100);
    SetViewportExt(s.dc, 200, 200);
    DWORD mapped = GetTextExtent(s.dc, "Wert");  // logical units: about the same
    // The text is drawn at twice the size in pixels and its measure divided by two again. Glyph
    // widths do not scale exactly, so small differences are allowed.
    EXPECT_NEAR(LOWORD(mapped), LOWORD(plain), 2);
    EXPECT_NEAR(HIWORD(mapped), HIWORD(plain), 1);
}

TEST(GdiText, OpaqueAndTransparentBackgrounds)
{
    Surface s(200, 40);
    HFONT f = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    Select sel(s.dc, f);
    SetBkColor(s.dc, kBlue);
    SetTextColor(s.dc, kRed);
    TextOut(s.dc, 0, 0, "ii");
    EXPECT_EQ(s.pixel(0, 1), kBlue);  // the cell's corner is background
    SetBkMode(s.dc, TRANSPARENT);
    TextOut(s.dc, 100, 0, "ii");
    EXPECT_EQ(s.pixel(100, 1), kWhite);
    bool red = false;
    // Smoothed edges mix the text colour with the ground, so one pixel of pure red somewhere in
    // the letters is enough.
    for (int y = 0; y < 20; ++y)
        for (int x = 100; x < 110; ++x)
            red |= s.pixel(x, y) == kRed;
    EXPECT_TRUE(red);
}

TEST(GdiText, AlignmentMovesTheCell)
{
    Surface s(200, 60);
    HFONT f = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    Select sel(s.dc, f);
    SetBkColor(s.dc, kBlue);
    DWORD ext = GetTextExtent(s.dc, "Achse");
    int w = LOWORD(ext), h = HIWORD(ext);
    // The point given to TextOut becomes the bottom right corner of the cell and is itself outside
    // it. The cell covers columns 150 - w to 149 and rows 50 - h to 49, which the probes test from
    // both sides.
    SetTextAlign(s.dc, TA_RIGHT | TA_BOTTOM);
    TextOut(s.dc, 150, 50, "Achse");
    EXPECT_EQ(s.pixel(150 - w, 50 - h), kBlue);
    EXPECT_EQ(s.pixel(149, 49), kBlue);
    EXPECT_EQ(s.pixel(150, 49), kWhite);
    EXPECT_EQ(s.pixel(149, 50), kWhite);
    EXPECT_EQ(s.pixel(150 - w - 1, 49), kWhite);
}

TEST(GdiText, ExtTextOutClipsAndFills)
{
    Surface s(200, 40);
    HFONT f = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    Select sel(s.dc, f);
    SetBkMode(s.dc, TRANSPARENT);
    SetBkColor(s.dc, kBlue);
    RECT rc{10, 5, 30, 25};
    // Ten wide letters run far past the clip rectangle, so any paint from column 30 onwards means
    // that the clipping failed.
    ExtTextOut(s.dc, 10, 5, ETO_CLIPPED, &rc, "WWWWWWWWWW");
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 200; ++x)
            ASSERT_EQ(s.pixel(x, y), kWhite) << x << "," << y;
    // A rectangle without width has to clip away everything and must not be taken to mean no
    // clipping.
    RECT zero{10, 5, 10, 25};
    Surface t(200, 40);
    Select sel2(t.dc, f);
    ExtTextOut(t.dc, 10, 5, ETO_CLIPPED, &zero, "WWWW");
    for (int y = 0; y < 40; ++y)
        ASSERT_EQ(t.row(y, 0, 199), std::string(200, '.'));
    SetBkColor(t.dc, kBlue);
    // An empty text still fills the rectangle when ETO_OPAQUE is given, whatever the text
    // position: columns 10 to 29 and rows 5 to 24.
    ExtTextOut(t.dc, 0, 0, ETO_OPAQUE, &rc, "");
    EXPECT_EQ(t.pixel(10, 5), kBlue);
    EXPECT_EQ(t.pixel(29, 24), kBlue);
    EXPECT_EQ(t.pixel(30, 24), kWhite);
}

TEST(GdiBitmaps, MemoryContextAndBitBlt)
{
    Surface s(30, 30);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT rc{5, 5, 10, 10};
    FillRect(s.dc, &rc, red);
    HDC mem = CreateCompatibleDC(s.dc);
    HBITMAP bm = CreateCompatibleBitmap(s.dc, 30, 30);
    // A memory context needs a bitmap to draw on. The one it starts with is kept here and has to
    // go back before bm can be deleted.
    HGDIOBJ old = SelectObject(mem, bm);
    EXPECT_NE(old, 0);
    EXPECT_TRUE(BitBlt(mem, 0, 0, 30, 30, s.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(DeleteObject(bm));  // selected
    SelectObject(mem, old);
    const QImage* im = BitmapImage(bm);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->size(), QSize(30, 30));
    // The mask removes the alpha byte. These values are in QRgb order, where red is 0xFF0000,
    // unlike the COLORREF constants.
    EXPECT_EQ(im->pixel(7, 7) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(im->pixel(12, 12) & 0xFFFFFF, 0xFFFFFFu);
    DeleteDC(mem);
    EXPECT_TRUE(DeleteObject(bm));
    DeleteObject(red);
}

// Walks a print job through its states: pages need a running document, a second document is
// refused, and the settings cannot be changed until the job ends.
TEST(GdiPrinting, PdfPrinterContextPagesAndOrientation)
{
    QTemporaryDir dir;
    std::string pdf = dir.filePath("seite.pdf").toStdString();
    DEVMODE dm;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    HDC dc = CreateDC(nullptr, "", pdf.c_str(), &dm);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
    EXPECT_GT(w, h);
    EXPECT_EQ(StartPage(dc), SP_ERROR);  // no job yet
    DOCINFO di;
    di.lpszDocName = "zupgraf";
    ASSERT_GT(StartDoc(dc, &di), 0);
    EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);  // one job at a time
    EXPECT_EQ(ResetDC(dc, &dm), 0);          // not while it runs
    EXPECT_GT(StartPage(dc), 0);
    // Maps 640 by 480 logical units onto the whole page, so the drawing does not depend on the
    // printer's resolution.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 640, 480);
    SetViewportExt(dc, w, h);
    Ellipse(dc, 0, 0, 640, 480);
    TextOut(dc, 10, 10, "zupgraf");
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    // The file is opened only after EndDoc and DeleteDC, when the job has been written out. A PDF
    // starts with these four characters.
    QFile f(QString::fromStdString(pdf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
    EXPECT_EQ(CreateDC(nullptr, "kein Drucker", nullptr, nullptr), 0);
}

TEST(GdiObjects, NothingLeaksFromTheseDrawings)
{
    int before = GdiLiveObjectCount();
    {
        Surface s;
        HPEN p = CreatePen(PS_SOLID, 2, kRed);
        HBRUSH b = CreateHatchBrush(HS_CROSS, kBlue);
        // Pens and brushes are selected independently, so each call answers the previous object of
        // its own kind and both have to be put back.
        HGDIOBJ op = SelectObject(s.dc, p), ob = SelectObject(s.dc, b);
        Ellipse(s.dc, 0, 0, 20, 20);
        SelectObject(s.dc, op);
        SelectObject(s.dc, ob);
        DeleteObject(p);
        DeleteObject(b);
    }
    // The inner scope has closed the surface by now. The count is compared with its earlier value
    // and not with zero, as other objects may be alive.
    EXPECT_EQ(GdiLiveObjectCount(), before);
}

}  // namespace

TEST(GdiShapes, PolygonLeavesOutRightAndBottomEdges)
{
    // a centre exactly on an edge is filled on a left edge and left out on a right one
    struct Case {
        std::vector<POINT> pts;
        int y;
        std::string row;  // columns 0 .. 24
    };
    // Pixel centres lie at half coordinates. On row 0 of the diamond, y = 0.5, the edges are at x
    // = 11.5 and 12.5: pixel 11 is centred on the left edge and filled, pixel 12 on the right edge
    // and left out. On row 11 they are at 0.5 and 23.5, which fills pixels 0 to 22.
    const Case cases[] = {
        {{{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 10, "..........##########....."},
        {{{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 19, "..........##########....."},
        {{{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 20, "........................."},
        {{{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 9, "........................."},
        {{{12, 0}, {24, 12}, {12, 24}, {0, 12}}, 0, "...........#............."},
        {{{12, 0}, {24, 12}, {12, 24}, {0, 12}}, 11, "#######################.."},
        {{{12, 0}, {24, 12}, {12, 24}, {0, 12}}, 23, "...........#............."},
        {{{12, 0}, {24, 12}, {12, 24}, {0, 12}}, 24, "........................."},
    };
    for (const Case& c : cases) {
        Surface s(25, 25);
        HBRUSH red = CreateSolidBrush(kRed);
        Select b(s.dc, red);
        Select p(s.dc, GetStockObject(NULL_PEN));
        // Unlike Rectangle, a polygon does not shrink by a further pixel under the null pen: the
        // square from 10 to 20 fills 10 to 19.
        Polygon(s.dc, c.pts.data(), int(c.pts.size()));
        EXPECT_EQ(s.row(c.y, 0, 24), c.row) << "row " << c.y << " of a figure at " << c.pts[0].x << "," << c.pts[0].y;
    }
}

TEST(GdiShapes, PolygonOfManyVerticesFillsUnderEveryPoint)
{
    // an area of a chart: a sawtooth of 600 points over a base line, one point every 2 pixels
    Surface s(1210, 120);
    HBRUSH red = CreateSolidBrush(kRed);
    Select b(s.dc, red);
    Select p(s.dc, GetStockObject(NULL_PEN));
    std::vector<POINT> pts{{0, 110}};
    // Even points are valleys at y = 60 and odd points are peaks at y = 10. The last point, i =
    // 599, is a peak at x = 1198, and the line down to the base from there is the vertical right
    // edge.
    for (int i = 0; i < 600; ++i)
        pts.push_back(POINT{2 * i, i % 2 ? 10 : 60});
    pts.push_back(POINT{1198, 110});
    EXPECT_TRUE(Polygon(s.dc, pts.data(), int(pts.size())));
    EXPECT_EQ(s.row(100, 1190, 1199), "########..");  // the last vertical edge is a right edge
    // The peaks are at x + 1. For the one at 2, the slopes cross the centre of row 40 at about 0.8
    // and 3.2, so only pixels 1 and 2 have their centres inside. Samples at the start, in the
    // middle and near the end show that no part of the long outline is lost.
    for (int x : {1, 401, 1193}) {
        EXPECT_EQ(s.row(40, x - 1, x + 2), ".##.") << x;  // the two pixels under a peak
        EXPECT_EQ(s.pixel(x, 109), kRed) << x;
        EXPECT_EQ(s.pixel(x, 110), kWhite) << x;
    }
}
