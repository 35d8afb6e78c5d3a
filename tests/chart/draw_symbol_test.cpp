// TSymbol: the markers on pixels and as metafile records.
#include "chart/tsymbol.h"

#include "chart/draw.h"
#include "platform/fw/twindow.h"
#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/gdi/metafile.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>

namespace {

// Draws single markers at a given centre on a white picture of 40 by 40 and checks chosen pixels,
// colour counts and the GDI objects left behind. A symbol takes its pen, and a brush if it has a
// fill colour, when it is made; Release() or the end of its scope gives them back. The inner
// braces in the tests therefore matter: they end the symbol before the context is examined.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kYellow = 0x00FFFF;

struct ImageWindow {
    QImage image;
    fw::TWindow wnd;
    ImageWindow() : image(40, 40, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        wnd.hDC = CreateImageDC(&image);
    }
    // Deletes the context while the image it paints on is still alive, since members are destroyed
    // after this body.
    ~ImageWindow() { DeleteDC(wnd.hDC); }
    COLORREF pixel(int x, int y) const
    {
        QRgb v = image.pixel(x, y);
        return RGB(qRed(v), qGreen(v), qBlue(v));
    }
    int count(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                n += pixel(x, y) == c;
        return n;
    }
    int nonWhite() const { return 40 * 40 - count(kWhite); }
};

TEST(TSymbolDraw, PlusBareAndOnAFilledSquare)
{
    ImageWindow bare;
    {
        // The last argument is the fill as a colour index, with -1 for none; 14 further down is
        // yellow.
        TSymbol s(&bare.wnd, 1, 0, -1);
        s.Draw(20, 20);
        s.Release();
    }
    // 10 + 10 - 1 = 19, because both strokes share the centre pixel.
    EXPECT_EQ(bare.count(0x000000), 19);  // two 10-pixel strokes crossing, end points left out
    EXPECT_EQ(bare.pixel(15, 20), 0u);
    EXPECT_EQ(bare.pixel(25, 20), kWhite);
    ImageWindow filled;
    {
        TSymbol s(&filled.wnd, 1, 0, 14);
        s.Draw(20, 20);
        s.Release();
    }
    // The plus lies wholly inside the square, so both colours together make 10 x 10 pixels and not
    // more.
    EXPECT_EQ(filled.count(kYellow) + filled.count(0x000000), 100);  // the 10 x 10 square
    EXPECT_EQ(filled.pixel(15, 15), kYellow);
    EXPECT_EQ(filled.pixel(24, 24), kYellow);
    EXPECT_EQ(filled.pixel(25, 25), kWhite);
}

TEST(TSymbolDraw, StylesOutsideTheRangeAndInvisibleDrawNothing)
{
    for (int style : {0, 8}) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        ImageWindow w;
        HGDIOBJ pen = GetCurrentObject(w.wnd.hDC, OBJ_PEN);
        HDC meta = CreateMetaFile(nullptr);
        fw::TWindow mw;
        mw.hDC = meta;
        {
            TSymbol s(&w.wnd, style, 0, 3);
            s.Draw(20, 20);
            TSymbol m(&mw, style, 0, 3);
            m.Draw(20, 20);
        }
        EXPECT_EQ(w.nonWhite(), 0) << style;
        EXPECT_EQ(GetCurrentObject(w.wnd.hDC, OBJ_PEN), pen);
        MetaListing l = ReadMetaRecords(CloseMetaFile(meta));
        // its pen went in and the old one came back; nothing was drawn
        std::vector<std::string> names;
        for (auto& r : l.records)
            names.push_back(MetaFunctionName(r.function));
        // The second pen record is the old pen: a metafile must create it before selecting it
        // again. No brush record appears although a fill colour was given.
        EXPECT_EQ(names, (std::vector<std::string>{"META_CREATEPENINDIRECT", "META_SELECTOBJECT",
                                                   "META_CREATEPENINDIRECT", "META_SELECTOBJECT",
                                                   "META_DELETEOBJECT", "META_EOF"}))
            << style;
    }
    ImageWindow w;
    // Style 5 normally paints a square, so here it is the last argument, false, that suppresses
    // the drawing.
    TSymbol s(&w.wnd, 5, 0, 3, true, PS_SOLID, 1, false);
    s.Draw(20, 20);
    EXPECT_EQ(w.nonWhite(), 0);
}

TEST(TSymbolDraw, UnfilledCircleIsHollowWhateverBrushTheContextHolds)
{
    ImageWindow w;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(w.wnd.hDC, red);
    {
        TSymbol s(&w.wnd, 3, 0, -1);
        s.Draw(20, 20);
    }
    // With a red brush selected, a circle drawn without a hollow brush of its own would come out
    // red inside.
    EXPECT_EQ(w.count(RGB(255, 0, 0)), 0);
    EXPECT_EQ(w.pixel(20, 20), kWhite);
    EXPECT_EQ(w.pixel(15, 20), 0u);  // the outline
    EXPECT_EQ(GetCurrentObject(w.wnd.hDC, OBJ_BRUSH), red);
    {
        TSymbol s(&w.wnd, 3, 0, 9);  // filled blue
        s.Draw(20, 20);
    }
    EXPECT_EQ(w.pixel(20, 20), RGB(0, 0, 255));
    SelectObject(w.wnd.hDC, old);
    DeleteObject(red);
}

TEST(TSymbolDraw, TriangleAndSquareShapes)
{
    ImageWindow tri;
    {
        TSymbol s(&tri.wnd, 4, 0, -1);
        s.Draw(20, 20);
    }
    EXPECT_EQ(tri.pixel(20, 15), 0u);  // apex
    EXPECT_EQ(tri.pixel(20, 20), kWhite);
    // The base is on row 25, one below the square's last row 24, as the square leaves out its
    // right and bottom edge.
    EXPECT_EQ(tri.pixel(18, 25), 0u);  // base line
    ImageWindow sq;
    {
        TSymbol s(&sq.wnd, 5, 0, 12);
        s.Draw(20, 20);
    }
    EXPECT_EQ(sq.pixel(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(sq.pixel(15, 15), 0u);  // outline corner
    EXPECT_EQ(sq.pixel(24, 24), 0u);
    EXPECT_EQ(sq.pixel(25, 25), kWhite);
}

TEST(TSymbolDraw, ReleaseGivesEverythingBack)
{
    ImageWindow w;
    int objects = GdiLiveObjectCount();
    {
        TSymbol s(&w.wnd, 2, 4, 5);
        EXPECT_TRUE(s.lBrush);
        EXPECT_GE(GdiLiveObjectCount(), objects + 2);  // pen, brush (and the window's context)
        s.Draw(10, 10);
        s.Release();
        EXPECT_EQ(GdiLiveObjectCount(), objects);
    }
    // The destructor runs after an explicit Release(), and the unchanged count shows that it gives
    // nothing back twice.
    EXPECT_EQ(GdiLiveObjectCount(), objects);
}

}  // namespace
