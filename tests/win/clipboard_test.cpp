// The clipboard: text, bitmaps and metafile pictures through the system clipboard.
#include "platform/win/clipboard.h"

#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/gdi/metafile.h"
#include "platform/win/globalmem.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstring>
#include <string>

namespace {

// Moves data between handles and the system clipboard, looking at it from both the Windows-style
// calls and Qt's clipboard. A test opens the clipboard, empties it, hands over a block or bitmap
// and closes it, then checks what Qt sees and what GetClipboardData answers after reopening. This
// helper copies a text with its closing zero into a movable block. A handle that SetClipboardData
// accepts belongs to the clipboard, so the tests don't free it; counts of live GDI objects and
// memory blocks show that emptying does.
HGLOBAL block(const std::string& s)
{
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(s.size() + 1));
    std::memcpy(GlobalLock(g), s.c_str(), s.size() + 1);
    GlobalUnlock(g);
    return g;
}

// The text is copied before the block is unlocked, since the pointer holds only while it is
// locked. A handle that cannot be locked gives an empty string.
std::string text(HANDLE h)
{
    const char* p = static_cast<const char*>(GlobalLock(h));
    std::string s = p ? p : "";
    GlobalUnlock(h);
    return s;
}

// Opens the clipboard for one test and closes it on every way out.
struct Opened {
    Opened() { EXPECT_TRUE(OpenClipboard(0)); }
    ~Opened() { CloseClipboard(); }
};

TEST(Clipboard, TextGoesOutAsItStandsAndComesBackWithCrLf)
{
    {
        Opened o;
        ASSERT_TRUE(EmptyClipboard());
        HGLOBAL g = block("Wert\tMärz\r\n1\t2\r\n");
        // Success is answered with the same handle, failure with 0.
        EXPECT_EQ(SetClipboardData(CF_TEXT, g), g);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Wert\tMärz\r\n1\t2\r\n");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    // another program's text with LF or CR line ends reads back with CR LF
    for (const char* other : {"a\nb\n", "a\rb\r", "a\r\nb\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(other)));
        QGuiApplication::clipboard()->setText(QString::fromUtf8(other));
        // Opened only after Qt has set the text, and closed again at the end of the pass, before
        // the next text is set.
        Opened o;
        HANDLE h = GetClipboardData(CF_TEXT);
        ASSERT_NE(h, 0);
        EXPECT_EQ(text(h), "a\r\nb\r\n") << other;
    }
}

TEST(Clipboard, OtherProgramsGetValidUtf8LineByLine)
{
    // A block joined from a UTF-8 text and Windows-1252 bytes: each line reads as it was meant.
    {
        Opened o;
        ASSERT_TRUE(EmptyClipboard());
        // The first line is valid UTF-8 and stays. The bytes FC and 80 are not valid UTF-8 where
        // they stand, so their lines are read as Windows-1252 and give ü and €.
        HGLOBAL g = block("Größe\t1\r\nM\xFCll\t2\r\n\x80 5\r\n");
        EXPECT_EQ(SetClipboardData(CF_TEXT, g), g);
    }
    const QString t = QGuiApplication::clipboard()->text();
    EXPECT_EQ(t.toStdString(), "Größe\t1\r\nMüll\t2\r\n€ 5\r\n");
    EXPECT_FALSE(t.contains(QChar(0xFFFD)));
}

// While the clipboard is closed, the four calls fail, even CloseClipboard. Once window 7 has it
// open, the attempt of window 8 fails and leaves 7 as the holder.
TEST(Clipboard, CallsNeedTheClipboardOpen)
{
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, 1), 0);
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(7));
    EXPECT_FALSE(OpenClipboard(8));  // already open
    EXPECT_EQ(GetOpenClipboardWindow(), 7);
    EXPECT_TRUE(CloseClipboard());
}

TEST(Clipboard, BitmapRoundTripAndOwnership)
{
    QImage im(20, 10, QImage::Format_RGB32);
    im.fill(qRgb(0, 0, 255));
    // Counted before the bitmap exists, so the equal count at the end covers both the bitmap
    // handed over and the one answered.
    int objects = GdiLiveObjectCount();
    {
        Opened o;
        EmptyClipboard();
        HBITMAP bm = CreateBitmapFromImage(im);
        EXPECT_EQ(SetClipboardData(CF_BITMAP, bm), bm);
    }
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    {
        Opened o;
        HANDLE h = GetClipboardData(CF_BITMAP);
        const QImage* back = BitmapImage(h);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->size(), QSize(20, 10));
        // The mask drops the alpha byte, leaving pure blue.
        EXPECT_EQ(back->pixel(5, 5) & 0xFFFFFF, 0x0000FFu);
        EmptyClipboard();  // frees the bitmap it was given and the one it answered
    }
    EXPECT_EQ(GdiLiveObjectCount(), objects);
}

TEST(Clipboard, MetafilePictureCarriesPlaceableWmfAndPng)
{
    HDC dc = CreateMetaFile(nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 640, 480);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Half of the 640 by 480 window is filled, so the picture has a red left side and a bare right
    // side to tell apart.
    RECT rc{0, 0, 320, 480};
    FillRect(dc, &rc, red);
    DeleteObject(red);
    HMETAFILE mf = CloseMetaFile(dc);
    // The bytes are taken while the test still owns the metafile; they are the measure for both
    // ways back.
    std::vector<uint8_t> bytes = GetMetaFileBytes(mf);
    int blocks = int(win::GlobalBlockCount());
    {
        Opened o;
        EmptyClipboard();
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 8);
        auto* p = static_cast<METAFILEPICT*>(GlobalLock(g));
        *p = METAFILEPICT{MM_ANISOTROPIC, 12800, 9600, mf};
        GlobalUnlock(g);
        EXPECT_EQ(SetClipboardData(CF_METAFILEPICT, g), g);
    }
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat("image/x-wmf"));
    QByteArray wmf = mime->data("image/x-wmf");
    MetaListing l = ReadMetaRecords(std::vector<uint8_t>(wmf.begin(), wmf.end()));
    EXPECT_TRUE(l.ok);
    EXPECT_TRUE(l.placeable);
    // A placeable header takes 22 bytes, and behind it the metafile must follow unchanged.
    EXPECT_EQ(std::vector<uint8_t>(wmf.begin() + 22, wmf.end()), bytes);
    ASSERT_TRUE(mime->hasImage());
    QImage png = qvariant_cast<QImage>(mime->imageData());
    EXPECT_EQ(png.size(), QSize(640, 480));
    EXPECT_EQ(png.pixel(100, 100) & 0xFFFFFF, 0xFF0000u);
    // x = 500 lies right of the red half, which ends at 320, so the white background shows.
    EXPECT_EQ(png.pixel(500, 100) & 0xFFFFFF, 0xFFFFFFu);
    {
        Opened o;
        HANDLE h = GetClipboardData(CF_METAFILEPICT);
        ASSERT_NE(h, 0);
        // Four fields of 16 bits make 8 bytes, the layout of the 16-bit METAFILEPICT.
        ASSERT_EQ(GlobalSize(h), 8u);
        METAFILEPICT back = *static_cast<METAFILEPICT*>(GlobalLock(h));
        GlobalUnlock(h);
        EXPECT_EQ(back.mm, MM_ANISOTROPIC);
        EXPECT_EQ(back.xExt, 12800);
        EXPECT_EQ(back.yExt, 9600);
        EXPECT_EQ(GetMetaFileBytes(back.hMF), bytes);
        EmptyClipboard();
    }
    EXPECT_EQ(int(win::GlobalBlockCount()), blocks);  // the picture's block went with the clipboard
}

// Bits and metafile are turned into each other by handing over ownership: a successful call uses
// up the handle it was given, a refused one leaves it with the caller.
TEST(Clipboard, MetafileBitsInGlobalMemory)
{
    HDC dc = CreateMetaFile(nullptr);
    Ellipse(dc, 0, 0, 10, 10);
    HMETAFILE mf = CloseMetaFile(dc);
    std::vector<uint8_t> bytes = GetMetaFileBytes(mf);
    HGLOBAL bits = GetMetaFileBits(mf);
    ASSERT_NE(bits, 0);
    EXPECT_FALSE(DeleteMetaFile(mf));  // the handle is used up
    EXPECT_EQ(win::GlobalBytes(bits), bytes);
    HMETAFILE again = SetMetaFileBits(bits);
    ASSERT_NE(again, 0);
    EXPECT_EQ(GlobalSize(bits), 0u);  // the block went into the metafile
    EXPECT_EQ(GetMetaFileBits(0), 0);
    HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE, 4);
    // Four bytes are too few for a metafile header, which takes 18.
    EXPECT_EQ(SetMetaFileBits(junk), 0);
    EXPECT_EQ(GlobalSize(junk), 4u);  // refused: still the caller's
    GlobalFree(junk);
    DeleteMetaFile(again);
}

}  // namespace
