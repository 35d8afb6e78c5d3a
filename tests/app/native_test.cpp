// The native helpers: text placement and colours, shapes, the colour index, the clipboard
// copies of a window and a metafile, printer contexts and the small system helpers.
#include "app/native.h"

#include "platform/fw/modal.h"
#include "platform/win/clipboard.h"
#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/gdi/metafile.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace {

// Runs the native helpers and compares what they leave behind. Drawing helpers draw into a
// metafile context, and recorded() hands the GDI calls back as a list of records that outlives the
// metafile; first() then picks one by its function number, and the tests compare its raw parameter
// words. Clipping is also checked on the pixels of an image, and printing on the PDF file it
// writes. The clipboard tests depend on their order: open, empty, copy, close, then open again to
// read.
std::vector<MetaRecord> recorded(const std::function<void(HDC)>& draw)
{
    HDC dc = CreateMetaFile(nullptr);
    draw(dc);
    HMETAFILE mf = CloseMetaFile(dc);
    std::vector<MetaRecord> r = ReadMetaRecords(mf).records;
    DeleteMetaFile(mf);
    return r;
}

// The result points into the caller's vector, so that vector must outlive it. Null means no such
// record, which some tests use to show that a call drew nothing.
const MetaRecord* first(const std::vector<MetaRecord>& rs, uint16_t fn)
{
    for (auto& r : rs)
        if (r.function == fn)
            return &r;
    return nullptr;
}

// A colour takes two parameter words, the low one first: 0x00FF00 is stored as 0xFF00 and 0x0000.
// The casts to uint16_t keep a low word with its top bit set from spilling into the high half.
COLORREF colourOf(const MetaRecord& r) { return COLORREF(uint16_t(r.p(0))) | (COLORREF(uint16_t(r.p(1))) << 16); }

TEST(NativeText, WsayCellPositionUsesTheFontHeldBeforeTheCall)
{
    // The two heights differ clearly, so a position worked out from the wrong font misses the
    // expected numbers.
    HFONT small = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT large = CreateFont(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    // The expected cell size is measured apart from the recording, with the small font selected,
    // and the old font goes back in before the context is deleted.
    HDC ic = CreateIC("DISPLAY");
    HGDIOBJ old = SelectObject(ic, small);
    TEXTMETRIC tm{};
    GetTextMetrics(ic, &tm);
    SelectObject(ic, old);
    DeleteDC(ic);
    auto rs = recorded([&](HDC dc) {
        SelectObject(dc, small);
        WSAY(0, dc, 2, 3, "Wert", 0x0000FF, 0x00FFFF, large, false);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
    });
    const MetaRecord* t = first(rs, META_TEXTOUT);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "Wert");
    // TEXTOUT: count, text words, y, x
    EXPECT_EQ(t->p(3), 2 * tm.tmHeight);
    // The four letters of "Wert" fill words 1 and 2, so y stands in word 3 and x in word 4. The
    // single "x" further down needs one word, which moves y and x to words 2 and 3.
    EXPECT_EQ(t->p(4), 3 * tm.tmAveCharWidth);
    // the large font went in for the text and the small one came back
    std::vector<std::string> order;
    for (auto& r : rs)
        order.push_back(MetaFunctionName(r.function));
    // The record is known to exist from the assertion above, so textAt is a real index and not the
    // end of the list.
    auto textAt = std::find(order.begin(), order.end(), "META_TEXTOUT") - order.begin();
    EXPECT_EQ(order[std::size_t(textAt) - 1], "META_SELECTOBJECT");
    EXPECT_EQ(order[std::size_t(textAt) + 1], "META_SELECTOBJECT");
    // pixel positions need lPixel
    auto px = recorded([&](HDC dc) { WSAY(0, dc, 2, 3, "x", {}, {}, 0, true); });
    EXPECT_EQ(first(px, META_TEXTOUT)->p(2), 2);
    EXPECT_EQ(first(px, META_TEXTOUT)->p(3), 3);
    DeleteObject(small);
    DeleteObject(large);
}

TEST(NativeText, WsayColoursLeftOutAndGivenEmpty)
{
    // five arguments: black on white
    auto five = recorded([](HDC dc) { WSAY(0, dc, 0, 0, "a"); });
    EXPECT_EQ(colourOf(*first(five, META_SETTEXTCOLOR)), 0x000000u);
    EXPECT_EQ(colourOf(*first(five, META_SETBKCOLOR)), 0xFFFFFFu);
    // seven arguments, the sixth empty: the text is black as well
    rt::Value empty;
    // The empty value goes through NumArg and has to arrive as 0, black. The background given
    // after it must still land in its own place.
    auto seven = recorded([&](HDC dc) { WSAY(0, dc, 0, 0, "a", COLORREF(NumArg(empty)), 0x00FF00); });
    EXPECT_EQ(colourOf(*first(seven, META_SETTEXTCOLOR)), 0x000000u);
    EXPECT_EQ(colourOf(*first(seven, META_SETBKCOLOR)), 0x00FF00u);
    // the background mode is left alone
    EXPECT_EQ(first(seven, META_SETBKMODE), nullptr);
}

TEST(NativeText, WsayRectClipsToOneLineTwoPixelsTaller)
{
    // No font is selected here or in the recording, so both sides work with the default font.
    HDC ic = CreateIC("DISPLAY");
    TEXTMETRIC tm{};
    GetTextMetrics(ic, &tm);
    DeleteDC(ic);
    auto rs = recorded([](HDC dc) { WSAYRECT(0, dc, 10, 20, "Beschriftung", {}, {}, 30); });
    const MetaRecord* e = first(rs, META_EXTTEXTOUT);
    ASSERT_NE(e, nullptr);
    // y, x, count, options, left, top, right, bottom
    EXPECT_EQ(e->p(3), ETO_CLIPPED);
    EXPECT_EQ(e->p(4), 20);
    EXPECT_EQ(e->p(5), 10);
    // Left edge 20 plus width 30. The bottom is the top 10 plus one text height plus 2.
    EXPECT_EQ(e->p(6), 50);
    EXPECT_EQ(e->p(7), 10 + tm.tmHeight + 2);
    // on pixels: nothing right of the rectangle, nothing at all for width 0
    for (int width : {30, 0}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        QImage im(200, 40, QImage::Format_RGB32);
        im.fill(Qt::white);
        HDC dc = CreateImageDC(&im);
        // With a transparent background the text box is not filled, so the non-white pixels
        // counted below come from the letters.
        SetBkMode(dc, TRANSPARENT);
        WSAYRECT(0, dc, 5, 20, "WWWWWWWWWWWW", {}, {}, width);
        DeleteDC(dc);
        // Columns 20 to 19 + width count as inside. For width 0 that range is empty, so a single
        // drawn pixel anywhere makes the outside count fail.
        int inside = 0, outside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                ((x >= 20 && x < 20 + width) ? inside : outside) += (im.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_EQ(outside, 0) << width;
        EXPECT_EQ(inside > 0, width > 0);
    }
}

TEST(NativeShapes, PolygonTakesAtMostOneHundredPoints)
{
    // The column equals the point's index, so an x in the record tells which point it came from.
    std::vector<double> rows, cols;
    for (int i = 0; i < 150; ++i) {
        rows.push_back(i % 7);
        cols.push_back(i);
    }
    bool ok = false;
    auto rs = recorded([&](HDC dc) { ok = POLYGON(dc, rows, cols); });
    EXPECT_TRUE(ok);
    ASSERT_NE(first(rs, META_POLYGON), nullptr);
    EXPECT_EQ(first(rs, META_POLYGON)->p(0), 100);
    // Word 0 is the count and x, y pairs follow, so point i has its x in word 1 + 2 * i. For the
    // last point kept, i = 99, that is word 199.
    EXPECT_EQ(first(rs, META_POLYGON)->p(199), 99);  // the last x is that of point 100
    auto none = recorded([&](HDC dc) { ok = POLYGON(dc, std::vector<double>{}, std::vector<double>{}); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(first(none, META_POLYGON), nullptr);
    // from run-time arrays, with fractions
    rt::Value r = rt::Value(rt::ValueArray{1.4, 10.0, 10.0});
    rt::Value c = rt::Value(rt::ValueArray{5.0, 0.6, 9.5});
    auto fromValues = recorded([&](HDC dc) { ok = POLYGON(dc, r, c); });
    EXPECT_TRUE(ok);
    const MetaRecord* p = first(fromValues, META_POLYGON);
    // Fractions are rounded, not cut off: row 1.4 gives 1, column 0.6 gives 1 and column 9.5 gives
    // 10. The helper takes rows first, the record holds x first, so the points read (5,1), (1,10),
    // (10,10).
    EXPECT_EQ(std::vector<int>({p->p(0), p->p(1), p->p(2), p->p(3), p->p(4), p->p(5), p->p(6)}),
              std::vector<int>({3, 5, 1, 1, 10, 10, 10}));
}

TEST(NativeShapes, RectangleTriangleAndArc)
{
    HBRUSH b = CreateSolidBrush(0x123456);
    auto rs = recorded([&](HDC dc) {
        RECTANGLE(dc, 1, 2, 3, 4, b);
        EXPECT_TRUE(DREIECK(dc, 10, 0, 0, 5, 10, 10));
        EXPECT_TRUE(DRAWARC(dc, 0, 0, 20, 20, 0, 10, 20, 10));
    });
    std::vector<std::string> order;
    for (auto& r : rs)
        order.push_back(MetaFunctionName(r.function));
    // The whole list is compared, so one extra or lacking select fails the test. A metafile writes
    // a brush when it is selected, which is why a create record stands before each select.
    EXPECT_EQ(order, (std::vector<std::string>{"META_CREATEBRUSHINDIRECT", "META_SELECTOBJECT", "META_RECTANGLE",
                                               "META_CREATEBRUSHINDIRECT", "META_SELECTOBJECT", "META_POLYGON",
                                               "META_ARC", "META_EOF"}));
    const MetaRecord* r = first(rs, META_RECTANGLE);
    // The record holds bottom, right, top, left. From 3, 4, 1, 2 it follows that the helper takes
    // top, left, bottom, right.
    EXPECT_EQ(std::vector<int>({r->p(0), r->p(1), r->p(2), r->p(3)}), std::vector<int>({3, 4, 1, 2}));
    const MetaRecord* t = first(rs, META_POLYGON);
    // Row and column change places for each corner: (10,0), (0,5), (10,10) become x, y pairs
    // (0,10), (5,0), (10,10).
    EXPECT_EQ(std::vector<int>({t->p(1), t->p(2), t->p(3), t->p(4), t->p(5), t->p(6)}),
              std::vector<int>({0, 10, 5, 0, 10, 10}));
    const MetaRecord* a = first(rs, META_ARC);
    // The end point comes first in the record, then the start point, each with y before x: the end
    // is row 20, column 10 and the start is row 0, column 10.
    EXPECT_EQ(std::vector<int>({a->p(0), a->p(1), a->p(2), a->p(3)}), std::vector<int>({20, 10, 0, 10}));
    DeleteObject(b);
    EXPECT_EQ(COLORTORGB(16), 0x000000u);
    EXPECT_EQ(COLORTORGB(-1), 0xFFFFFFu);
}

TEST(NativeClipboard, MetafileToClipboardAndBack)
{
    HDC dc = CreateMetaFile(nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 640, 480);
    Ellipse(dc, 10, 10, 630, 470);
    HMETAFILE mf = CloseMetaFile(dc);
    // The bytes must be taken now, because MTFTOCLIP uses the handle up.
    std::vector<uint8_t> bytes = GetMetaFileBytes(mf);
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    EXPECT_TRUE(MTFTOCLIP(mf));
    CloseClipboard();
    EXPECT_FALSE(DeleteMetaFile(mf));  // used up
    ASSERT_TRUE(CLIPHASFMT(CF_METAFILEPICT));
    ASSERT_TRUE(OpenClipboard(0));
    HANDLE h = GetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(h, 0);
    // The structure is copied out, so the block can be unlocked at once. The metafile inside it
    // still belongs to the clipboard and must be read before EmptyClipboard.
    METAFILEPICT pict = *static_cast<METAFILEPICT*>(GlobalLock(h));
    GlobalUnlock(h);
    EXPECT_EQ(pict.mm, 8);
    // The extents are twenty times the window extent set in the metafile: 640 * 20 = 12800 and 480
    // * 20 = 9600. In the mapping mode 8, MM_ANISOTROPIC, they are a suggested size in hundredths
    // of a millimetre.
    EXPECT_EQ(pict.xExt, 12800);
    EXPECT_EQ(pict.yExt, 9600);
    EXPECT_EQ(GetMetaFileBytes(pict.hMF), bytes);
    EmptyClipboard();
    CloseClipboard();
}

TEST(NativeClipboard, MetafileCopyFailuresUseTheHandleUpAndLeakNothing)
{
    // Both counts are taken before the failing calls, so a memory block or metafile left over from
    // either call shows as a difference.
    std::size_t blocks = win::GlobalBlockCount();
    int objects = GdiLiveObjectCount();
    // not a metafile
    EXPECT_FALSE(MTFTOCLIP(0x7777));
    // the clipboard is not open: it does not take the picture
    HDC dc = CreateMetaFile(nullptr);
    Rectangle(dc, 0, 0, 5, 5);
    HMETAFILE mf = CloseMetaFile(dc);
    EXPECT_FALSE(MTFTOCLIP(mf));
    // The handle is gone after a failure as well, so a caller must not delete it whatever
    // MTFTOCLIP returned.
    EXPECT_FALSE(DeleteMetaFile(mf));
    EXPECT_EQ(win::GlobalBlockCount(), blocks);
    EXPECT_EQ(GdiLiveObjectCount(), objects);
}

TEST(NativeClipboard, WindowToClipboardAsBitmap)
{
    HWND h = CreateWindow("Diagramm", 0, 0, 0, 120, 80, 0, nullptr);
    ASSERT_NE(h, 0);
    HDC wdc = GetDC(h);
    // The skip leaves the test at once, so the context and the window have to be given back first.
    if (GetObjectType(wdc) != OBJ_DC) {
        ReleaseDC(h, wdc);
        DestroyWindow(h);
        GTEST_SKIP() << "window surfaces do not draw through the graphics layer yet";
    }
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Red covers columns 0 to 59. Of the pixels read below, column 10 lies inside it and column
    // 100 outside.
    RECT rc{0, 0, 60, 80};
    FillRect(wdc, &rc, red);
    ReleaseDC(h, wdc);
    DeleteObject(red);
    RECT client{};
    GetClientRect(h, &client);
    ASSERT_TRUE(OpenClipboard(h));
    EmptyClipboard();
    EXPECT_TRUE(WNDTOCLPB(h));
    CloseClipboard();
    ASSERT_TRUE(OpenClipboard(h));
    const QImage* im = BitmapImage(GetClipboardData(CF_BITMAP));
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->size(), QSize(client.right, client.bottom));
    // A COLORREF keeps red in its low byte, a QImage pixel in its high colour byte, so RGB(255, 0,
    // 0) is compared as 0xFF0000.
    EXPECT_EQ(im->pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(im->pixel(100, 10) & 0xFFFFFF, 0xFF0000u);
    EmptyClipboard();
    CloseClipboard();
    DestroyWindow(h);
}

TEST(NativePrinter, CancelledDialogGivesNoContext)
{
    fw::ModalScript script;
    // The answer has to be queued before the call that opens the dialog.
    script.answer().press(IDCANCEL);
    EXPECT_EQ(GETPRINTDC(0, true, 12), 0);
    EXPECT_EQ(script.shown(0).kind, fw::ModalKind::PrintDialog);
    // The caller's 12 is kept and two further bits are added to it.
    EXPECT_EQ(script.shown(0).flags, 12u | 0x0100u | 0x40000u);
}

TEST(NativePrinter, LandscapeContextPrintsToAFile)
{
    QTemporaryDir dir;
    std::string pdf = dir.filePath("chart.pdf").toStdString();
    fw::ModalScript script;
    script.answer().file(pdf).press(IDOK);
    script.answer().press(IDOK);
    HDC land = GETPRINTDC(0, true, 12);
    ASSERT_NE(land, 0);
    // Both contexts are open together, so the landscape setting of the first must not carry over
    // to the second.
    HDC port = GETPRINTDC(0);
    ASSERT_NE(port, 0);
    DOCINFO di;
    di.lpszDocName = "zupgraf";
    ASSERT_GT(StartDoc(land, &di), 0);
    EXPECT_GT(GetDeviceCaps(land, HORZRES), GetDeviceCaps(land, VERTRES));
    EXPECT_EQ(PrinterOfDC(land)->docName(), QString("zupgraf"));
    StartPage(land);
    SetMapMode(land, MM_ANISOTROPIC);
    SetWindowExt(land, 640, 480);
    SetViewportExt(land, GetDeviceCaps(land, HORZRES), GetDeviceCaps(land, VERTRES));
    auto old = OFFVIEWPOR(land, 10, 20);
    EXPECT_EQ(old, (std::array<int, 2>{0, 0}));
    // The call returns the origin it replaces, so the second call reads back what the first one
    // set.
    EXPECT_EQ(OFFVIEWPOR(land, 0, 0), (std::array<int, 2>{10, 20}));
    Rectangle(land, 0, 0, 320, 240);
    EndPage(land);
    EXPECT_GT(EndDoc(land), 0);
    DeleteDC(land);
    StartDoc(port, &di);
    EXPECT_LT(GetDeviceCaps(port, HORZRES), GetDeviceCaps(port, VERTRES));
    EndDoc(port);
    DeleteDC(port);
    // The file is read after EndDoc and DeleteDC, when the document has been finished.
    QFile f(QString::fromStdString(pdf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

TEST(NativeSystem, CursorCoordinatesTemporaryNamesAndCopies)
{
    SetCursorPos(100, 40);
    // The row comes first: x = 100, y = 40 is returned as 40, 100.
    EXPECT_EQ(GETCURSORP(), (std::array<int, 2>{40, 100}));
    HWND h = CreateWindow("x", 0, 30, 20, 100, 100, 0, nullptr);
    POINT org{0, 0};
    ClientToScreen(h, &org);
    // The point is laid 5 below and 7 right of the client origin, so the result does not depend on
    // borders or on where the window stands. Two numbers go in and four come back.
    std::vector<int> client = SCR2CLIENT(h, {org.y + 5, org.x + 7});
    EXPECT_EQ(client.size(), 4u);
    EXPECT_EQ(client[0], 5);
    EXPECT_EQ(client[1], 7);
    DestroyWindow(h);

    std::string tmp = GETTMPF();
    EXPECT_NE(tmp.find("tmp"), std::string::npos);
    // GETTMPF creates the file and does not just make up a name, so the caller has to remove it.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(tmp)));
    QFile::remove(QString::fromStdString(tmp));

    QTemporaryDir dir;
    std::string src = dir.filePath("a.txt").toStdString(), dst = dir.filePath("b.txt").toStdString();
    // The source does not exist yet, which gives -1. After five bytes are written to it, the same
    // call returns their number.
    EXPECT_EQ(LZCOPYFILE(src, dst), -1);
    QFile a(QString::fromStdString(src));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("12345");
    a.close();
    EXPECT_EQ(LZCOPYFILE(src, dst), 5);
    EXPECT_FALSE(GETMODPATH("").empty());
    EXPECT_EQ(GETMODPATH("kein_modul"), "");
    EXPECT_EQ(GETSUBMENU(0, 0), 0);
}

}  // namespace
