// Windows metafiles: the records a metafile context writes, the header, playback and the
// placeable file that independent readers open.
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/gdi/metafile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Turns each record's function number into its name, so a whole listing compares with one list of
// names and a failure prints something readable.
std::vector<std::string> names(const MetaListing& l)
{
    std::vector<std::string> v;
    for (const MetaRecord& r : l.records)
        v.push_back(MetaFunctionName(r.function));
    return v;
}

// Reads each parameter through p(), which gives signed values: a font height of -16 comes back as
// -16, not 65520. A word with its top bit set therefore has to be cast to uint16_t before it is
// compared.
std::vector<int> params(const MetaRecord& r)
{
    std::vector<int> v;
    for (std::size_t i = 0; i < r.params.size(); ++i)
        v.push_back(r.p(i));
    return v;
}

// The drawing of a small chart, the way the chart engine draws one.
void drawSample(HDC dc)
{
    // The map mode has to come first, since GDI ignores a window extent in the fixed modes. With
    // the 320 by 240 viewport that the playback test sets, this 640 by 480 window halves
    // everything: x 630 lands at 315.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 640, 480);
    HPEN pen = CreatePen(PS_DASH, 1, RGB(0, 0, 128));
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(255, 0, 0));
    HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    // The previous objects are kept because they must be selected back before the new ones may be
    // deleted.
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, hatch);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 128, 0));
    MoveTo(dc, 10, 20);
    LineTo(dc, 630, 20);
    Rectangle(dc, 100, 100, 300, 200);
    Ellipse(dc, 400, 100, 500, 200);
    POINT tri[3] = {{50, 400}, {100, 300}, {150, 400}};
    Polygon(dc, tri, 3);
    // The box has its centre at (400, 350). The first radial points right to (500, 350), the
    // second up to (400, 250), and arcs run counterclockwise by default, so this is the upper
    // right quarter.
    Pie(dc, 300, 250, 500, 450, 500, 350, 400, 250);
    TextOut(dc, 20, 440, "Größe");
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // Deleted in the reverse order of creation, which the record test relies on when it expects
    // the slots 2, 1, 0.
    DeleteObject(font);
    DeleteObject(hatch);
    DeleteObject(pen);
}

TEST(GdiMetafile, RecordsTheStandardRecordsInOrder)
{
    // Without a file name the metafile is kept in memory, which the header's type 1 shows further
    // down.
    HDC dc = CreateMetaFile(nullptr);
    ASSERT_NE(dc, 0);
    drawSample(dc);
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_NE(mf, 0);
    MetaListing l = ReadMetaRecords(mf);
    ASSERT_TRUE(l.ok);
    // An object is recorded when it is first selected, not when it is created: drawSample makes
    // pen, brush and font before it selects one of them, yet each create record stands directly
    // before its select record.
    std::vector<std::string> expected = {
        "META_SETMAPMODE", "META_SETWINDOWEXT",
        "META_CREATEPENINDIRECT", "META_SELECTOBJECT",
        "META_CREATEBRUSHINDIRECT", "META_SELECTOBJECT",
        "META_CREATEFONTINDIRECT", "META_SELECTOBJECT",
        "META_SETBKMODE", "META_SETTEXTCOLOR",
        "META_MOVETO", "META_LINETO", "META_RECTANGLE", "META_ELLIPSE", "META_POLYGON", "META_PIE",
        "META_TEXTOUT",
        // the old objects selected back are the stock defaults, created on first use
        "META_CREATEFONTINDIRECT", "META_SELECTOBJECT",
        "META_CREATEBRUSHINDIRECT", "META_SELECTOBJECT",
        "META_CREATEPENINDIRECT", "META_SELECTOBJECT",
        "META_DELETEOBJECT", "META_DELETEOBJECT", "META_DELETEOBJECT",
        "META_EOF",
    };
    EXPECT_EQ(names(l), expected);
    const auto& r = l.records;
    EXPECT_EQ(params(r[0]), (std::vector<int>{MM_ANISOTROPIC}));
    EXPECT_EQ(params(r[1]), (std::vector<int>{480, 640}));  // y first
    // Style, width as a point (x 1, y 0), then the colour with its low word first: RGB(0, 0, 128)
    // is 0x00800000, which splits into 0x0000 and 0x0080.
    EXPECT_EQ(params(r[2]), (std::vector<int>{PS_DASH, 1, 0, 0x0000, 0x0080}));
    EXPECT_EQ(params(r[3]), (std::vector<int>{0}));  // slot 0
    EXPECT_EQ(params(r[4]), (std::vector<int>{BS_HATCHED, 0x00FF, 0, HS_BDIAGONAL}));
    // The brush is the second object made while slot 0 is still taken, so it gets slot 1.
    EXPECT_EQ(params(r[5]), (std::vector<int>{1}));
    EXPECT_EQ(r[6].p(0), -16);
    EXPECT_EQ(r[6].p(4), FW_BOLD);
    // Italic and underline share this word, italic in the low byte, hence the mask.
    EXPECT_EQ(r[6].p(5) & 0xFF, 1);  // italic
    // Five words from height to weight, then eight one-byte fields in four words make 9; the face
    // takes 32 bytes, which is 16 words.
    EXPECT_EQ(r[6].params.size(), 9u + 16u);  // LOGFONT with a 32-byte face
    EXPECT_EQ(params(r[8]), (std::vector<int>{TRANSPARENT, 0}));
    // As a signed value this word would read -32768, so it is compared unsigned.
    EXPECT_EQ(uint16_t(r[9].p(0)), 0x8000);  // green 128: low word 0x8000
    EXPECT_EQ(r[9].p(1), 0);
    EXPECT_EQ(params(r[10]), (std::vector<int>{20, 10}));
    EXPECT_EQ(params(r[11]), (std::vector<int>{20, 630}));
    // The corners are stored backwards, as bottom, right, top, left.
    EXPECT_EQ(params(r[12]), (std::vector<int>{200, 300, 100, 100}));
    // A polygon keeps the natural order instead: the number of points, then x before y for each of
    // them.
    EXPECT_EQ(params(r[14]), (std::vector<int>{3, 50, 400, 100, 300, 150, 400}));
    // All eight arguments of the Pie call in reverse, from the end radial's y of 250 back to the
    // left edge of 300.
    EXPECT_EQ(params(r[15]), (std::vector<int>{250, 400, 350, 500, 450, 500, 250, 300}));
    // The literal is split because a hex escape takes every hex digit that follows, and the "e"
    // would become part of \xDF.
    EXPECT_EQ(r[16].text(), "Gr\xF6\xDF" "e");  // Windows-1252 in the file
    // The count is in bytes of the recorded text: five here, one for each letter, although the two
    // umlaut letters take two bytes each in UTF-8.
    EXPECT_EQ(r[16].p(0), 5);
    // the deletions free the slots of pen, brush and font
    std::vector<int> deleted = {r[23].p(0), r[24].p(0), r[25].p(0)};
    // The font went into slot 2, the brush into 1 and the pen into 0, and drawSample deletes them
    // in that order.
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 0}));
    // the header: memory metafile, the size in words, the slots used and the largest record
    EXPECT_EQ(l.header.type, 1);
    EXPECT_EQ(l.header.version, 0x0300);
    EXPECT_EQ(l.header.sizeWords * 2, GetMetaFileBytes(mf).size());
    // Three objects of the drawing and three stock defaults. The deletions come last, so no slot
    // is free for reuse when the defaults are created and they take slots 3 to 5.
    EXPECT_EQ(l.header.objects, 6);
    // Each record starts with three words, two for its size and one for its function; with the 25
    // words of the font that makes 28.
    EXPECT_EQ(l.header.maxRecordWords, 3u + 25u);  // the font record
    EXPECT_TRUE(DeleteMetaFile(mf));
    // The first call ended the handle, so a second one has to report failure.
    EXPECT_FALSE(DeleteMetaFile(mf));
}

TEST(GdiMetafile, FillsInversionsAndExtTextOut)
{
    HDC dc = CreateMetaFile(nullptr);
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    // The rectangle is 10 wide and 20 high, so the records below can tell width, height and
    // position apart.
    RECT rc{1, 2, 11, 22};
    FillRect(dc, &rc, b);
    InvertRect(dc, &rc);
    ExtTextOut(dc, 5, 6, ETO_CLIPPED, &rc, "ab");
    SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
    // Deleting the brush while the context is still open puts a delete record into the file. The
    // brush recorded for the inversion gets none, which is why the list below holds a single
    // META_DELETEOBJECT.
    DeleteObject(b);
    MetaListing l = ReadMetaRecords(CloseMetaFile(dc));
    std::vector<std::string> expected = {"META_CREATEBRUSHINDIRECT", "META_SELECTOBJECT", "META_PATBLT",
                                         "META_CREATEBRUSHINDIRECT", "META_SELECTOBJECT", "META_PATBLT",
                                         "META_EXTTEXTOUT", "META_SETTEXTALIGN", "META_DELETEOBJECT", "META_EOF"};
    EXPECT_EQ(names(l), expected);
    // The raster operation comes first, low word before high word: PATCOPY is 0x00F00021. Then
    // follow height 20, width 10, y 2 and x 1.
    EXPECT_EQ(params(l.records[2]), (std::vector<int>{0x0021, 0x00F0, 20, 10, 2, 1}));
    // The same rectangle with DSTINVERT, 0x00550009, which inverts what is there whatever brush is
    // selected.
    EXPECT_EQ(params(l.records[5]), (std::vector<int>{0x0009, 0x0055, 20, 10, 2, 1}));
    // The position is stored y first, then the length and the options. The rectangle keeps its
    // order left, top, right, bottom, and the two letters share one word with the first in the low
    // byte.
    EXPECT_EQ(params(l.records[6]), (std::vector<int>{6, 5, 2, ETO_CLIPPED, 1, 2, 11, 22, 'a' | ('b' << 8)}));
    EXPECT_EQ(l.records[6].text(), "ab");
}

TEST(GdiMetafile, MappingRecordsAndTheirPlayback)
{
    // One lambda draws into the metafile and onto the image, so both get the same calls. A point x
    // maps to (x - 100) * 100 / 200 + 5 + 10, so 140 becomes 35; y maps to (y - 50) * 50 / 100 + 6
    // + 20, so 90 becomes 46.
    auto draw = [](HDC dc) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrg(dc, 100, 50);
        SetWindowExt(dc, 200, 100);
        SetViewportExt(dc, 100, 50);
        SetViewportOrg(dc, 5, 6);
        // Adds to the origin set just before, giving (15, 26). In the other order the absolute
        // origin would overwrite the offset.
        OffsetViewportOrg(dc, 10, 20);
        HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
        RECT rc{100, 50, 140, 90};  // device (15, 26) - (35, 46)
        FillRect(dc, &rc, b);
        DeleteObject(b);
    };
    HDC m = CreateMetaFile(nullptr);
    draw(m);
    HMETAFILE mf = CloseMetaFile(m);
    MetaListing l = ReadMetaRecords(mf);
    // Stops the test before begin() + 6 could run past the end of a shorter list.
    ASSERT_GE(l.records.size(), 6u);
    std::vector<std::string> all = names(l);
    std::vector<std::string> first6(all.begin(), all.begin() + 6);
    EXPECT_EQ(first6, (std::vector<std::string>{"META_SETMAPMODE", "META_SETWINDOWORG", "META_SETWINDOWEXT",
                                                "META_SETVIEWPORTEXT", "META_SETVIEWPORTORG",
                                                "META_OFFSETVIEWPORTORG"}));
    EXPECT_EQ(params(l.records[1]), (std::vector<int>{50, 100}));
    EXPECT_EQ(params(l.records[2]), (std::vector<int>{100, 200}));
    EXPECT_EQ(params(l.records[3]), (std::vector<int>{50, 100}));
    EXPECT_EQ(params(l.records[4]), (std::vector<int>{6, 5}));
    EXPECT_EQ(params(l.records[5]), (std::vector<int>{20, 10}));
    QImage direct(60, 60, QImage::Format_RGB32), played(60, 60, QImage::Format_RGB32);
    direct.fill(Qt::white);
    played.fill(Qt::white);
    HDC d = CreateImageDC(&direct);
    draw(d);
    DeleteDC(d);
    EXPECT_EQ(direct.pixel(15, 26) & 0xFFFFFF, 0x0000FFu);
    // The right and bottom edges do not belong to the rectangle: column 34 and row 45 are the last
    // ones filled, and column 35 stays white.
    EXPECT_EQ(direct.pixel(34, 45) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(direct.pixel(35, 45) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(direct.pixel(14, 26) & 0xFFFFFF, 0xFFFFFFu);
    HDC p = CreateImageDC(&played);
    // The target context gets no mapping of its own here, so equal images show that the mapping
    // came from the records.
    PlayMetaFile(p, mf);
    DeleteDC(p);
    EXPECT_TRUE(direct == played);
    DeleteMetaFile(mf);
}

TEST(GdiMetafile, PlaybackDrawsWhatDirectDrawingDraws)
{
    QImage direct(320, 240, QImage::Format_RGB32), played(320, 240, QImage::Format_RGB32);
    direct.fill(Qt::white);
    played.fill(Qt::white);
    HDC d = CreateImageDC(&direct);
    SetMapMode(d, MM_ANISOTROPIC);
    // Only the viewport is set here; drawSample chooses the mode again and adds the window extent,
    // and the viewport has to outlast that for the halved size.
    SetViewportExt(d, 320, 240);
    drawSample(d);
    DeleteDC(d);

    HDC m = CreateMetaFile(nullptr);
    drawSample(m);
    HMETAFILE mf = CloseMetaFile(m);
    // Counted before the target context exists and compared after it is deleted, so the context
    // itself cannot hide or fake a leak.
    int before = GdiLiveObjectCount();
    HDC p = CreateImageDC(&played);
    SetMapMode(p, MM_ANISOTROPIC);
    SetViewportExt(p, 320, 240);
    EXPECT_TRUE(PlayMetaFile(p, mf));
    EXPECT_EQ(GetMapMode(p), MM_ANISOTROPIC);
    DeleteDC(p);
    EXPECT_EQ(GdiLiveObjectCount(), before);  // the player freed what it created
    EXPECT_TRUE(direct == played);
    // Given just a size, this has to arrive at the same white ground and the same scaling that
    // were set up by hand above.
    QImage rendered = RenderMetaFile(mf, 320, 240);
    EXPECT_TRUE(rendered == direct);
    DeleteMetaFile(mf);
}

TEST(GdiMetafile, BitsRoundTripAndHandleEnds)
{
    HDC dc = CreateMetaFile(nullptr);
    Rectangle(dc, 0, 0, 10, 10);
    HMETAFILE mf = CloseMetaFile(dc);
    // Taking the bytes ends the handle, unlike GetMetaFileBytes below, which leaves it usable.
    std::vector<uint8_t> bytes = TakeMetaFileBytes(mf);
    EXPECT_FALSE(DeleteMetaFile(mf));  // the handle ended
    // 18 bytes of header, a rectangle record of 3 + 4 words, which is 14 bytes, and an end record
    // of three words, 6 bytes.
    ASSERT_GE(bytes.size(), 18u + 14u + 6u);
    HMETAFILE again = SetMetaFileBytes(bytes);
    ASSERT_NE(again, 0);
    EXPECT_EQ(GetMetaFileBytes(again), bytes);
    // Four bytes less leave 2 of the 6 bytes of the end record, so the data must be refused with a
    // null handle.
    EXPECT_EQ(SetMetaFileBytes(std::vector<uint8_t>(bytes.begin(), bytes.end() - 4)), 0);  // cut short
    EXPECT_EQ(SetMetaFileBytes({}), 0);
    DeleteMetaFile(again);
}

TEST(GdiMetafile, DiskMetafileAndPlaceableFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string tmp = dir.filePath("meta.tmp").toStdString();
    // With a file name the records go to disk, and GetMetaFile can open them from there
    // independently of the handle that CloseMetaFile returns.
    HDC dc = CreateMetaFile(tmp.c_str());
    drawSample(dc);
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_NE(mf, 0);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(tmp)));
    HMETAFILE fromDisk = GetMetaFile(tmp.c_str());
    ASSERT_NE(fromDisk, 0);
    MetaListing disk = ReadMetaRecords(fromDisk);
    EXPECT_EQ(disk.records.size(), ReadMetaRecords(mf).records.size());

    std::vector<uint8_t> head = PlaceableHeader(0, 0, 640, 480, 110);
    ASSERT_EQ(head.size(), 22u);
    EXPECT_EQ(std::vector<uint8_t>(head.begin(), head.begin() + 4), (std::vector<uint8_t>{0xD7, 0xCD, 0xC6, 0x9A}));
    // The last word is the XOR of the ten words before it. The nonzero ones give 0xCDD7 ^ 0x9AC6 =
    // 0x5711, with 640 it is 0x5591, with 480 0x5471 and with 110 0x541F.
    EXPECT_EQ(head[20] | (head[21] << 8), 0x541F);

    std::string wmf = dir.filePath("chart.wmf").toStdString();
    QFile raw(QString::fromStdString(tmp));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    QByteArray rawBytes = raw.readAll();
    std::vector<uint8_t> body(rawBytes.begin(), rawBytes.end());
    // The body is the plain metafile as it lies on disk, without a placeable header, since the
    // header for the given box and units per inch is put in front here.
    ASSERT_TRUE(WritePlaceableMetaFile(wmf, body, 0, 0, 640, 480, 110));
    HMETAFILE placeable = GetMetaFile(wmf.c_str());
    ASSERT_NE(placeable, 0);
    EXPECT_TRUE(ReadMetaRecords(MakePlaceable(body, 0, 0, 640, 480, 110)).placeable);

    // an independent reader turns it into SVG with the drawing in it
    QString tool = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    // The handles are freed in this branch because GTEST_SKIP returns from the test at once.
    if (tool.isEmpty()) {
        DeleteMetaFile(mf);
        DeleteMetaFile(fromDisk);
        DeleteMetaFile(placeable);
        GTEST_SKIP() << "wmf2svg is not installed";
    }
    QString svg = dir.filePath(QStringLiteral("chart.svg"));
    QProcess proc;
    proc.start(tool, {QStringLiteral("-o"), svg, QString::fromStdString(wmf)});
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    QFile out(svg);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    QByteArray text = out.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    // Either form will do, as a converter may write an ellipse as a path.
    EXPECT_TRUE(text.contains("ellipse") || text.contains("path"));
    // Only the ASCII start of the word is looked for, so the way the reader encodes the umlauts
    // does not matter.
    EXPECT_TRUE(text.contains("Gr"));
    DeleteMetaFile(mf);
    DeleteMetaFile(fromDisk);
    DeleteMetaFile(placeable);
}

}  // namespace

// A metafile from outside that restores more states than it saved: the player's own saved
// state and the caller's stay, and every object the metafile made is freed at the end.
TEST(GdiMetafile, RestoresBeyondItsOwnSavesAreIgnored)
{
    std::vector<uint8_t> b;
    // Writes a word low byte first, the byte order of the format; w32 builds on it and puts the
    // low word first.
    auto w16 = [&](int v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto w32 = [&](uint32_t v) {
        w16(int(v & 0xFFFF));
        w16(int(v >> 16));
    };
    // The size field counts words and includes itself and the function, hence the 3: a pen with
    // five parameters is 8 words long.
    auto record = [&](int function, std::vector<int> params) {
        w32(uint32_t(3 + params.size()));
        w16(function);
        for (int p : params)
            w16(p);
    };
    // The header announces one object slot and a largest record of 8 words, which is the pen
    // record below.
    w16(1), w16(9), w16(0x0300), w32(0), w16(1), w32(8), w16(0);  // header (size unchecked)
    // Negative levels count back from the current state, positive ones name a saved state. The
    // metafile has saved none, so each of the three would reach a state that is not its own.
    for (int level : {-1, 1, -3})
        record(0x0127, {level});                                   // RestoreDC
    record(0x02FA, {0, 5, 0, 0x00FF, 0});                          // CreatePenIndirect
    // The pen stays selected and gets no delete record, so freeing it is left to the player.
    record(0x012D, {0});                                           // SelectObject
    record(0x0103, {MM_TEXT});                                     // SetMapMode
    record(0x0000, {});
    HMETAFILE mf = SetMetaFileBytes(b);
    ASSERT_NE(mf, HMETAFILE(0));

    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    // A mode other than the MM_TEXT that the metafile sets, so the check after playback can tell
    // whether the caller's state came back.
    SetMapMode(dc, MM_ANISOTROPIC);
    const int before = GdiLiveObjectCount();
    EXPECT_TRUE(PlayMetaFile(dc, mf));
    EXPECT_EQ(GdiLiveObjectCount(), before);
    EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
    DeleteDC(dc);
    DeleteMetaFile(mf);
}
