// The clipboard over QClipboard: every format set during one opening goes into one
// QMimeData, so a copy that puts several formats leaves them all on the system clipboard.
#include "platform/win/clipboard.h"

#include "platform/rt/encoding.h"
#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/gdi/metafile.h"
#include "platform/win/globalmem.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

// The one name under which publish() stores a metafile and GetClipboardData and
// IsClipboardFormatAvailable look for it; the three must agree or a copied picture could not be
// pasted back.
const QString kWmfMime = QStringLiteral("image/x-wmf");

struct Given {  // something the clipboard owns, freed when it is emptied
    UINT format = 0;
    HANDLE handle = 0;
};

// Two sets of handles live here and both are the clipboard's to free: what callers handed over and
// what they were answered. The has flags tell which of text, image and wmf take part in the next
// publish().
struct State {
    bool open = false;
    HWND opener = 0;
    std::vector<Given> owned;      // set by the program
    std::map<UINT, HANDLE> given;  // answered by GetClipboardData
    // the formats set since the last EmptyClipboard
    bool hasText = false, hasImage = false, hasWmf = false;
    QByteArray text;
    QImage image;
    QByteArray wmf;
};

State& state()
{
    static State s;
    return s;
}

// Null when there is no QGuiApplication, so callers test the pointer before using it.
QClipboard* clip() { return QGuiApplication::clipboard(); }

// The format decides how a handle is freed, so it must be the one the handle was stored with. A
// zero handle is ignored.
void freeOne(UINT format, HANDLE h)
{
    if (!h)
        return;
    switch (format) {
    case CF_BITMAP: DeleteObject(h); break;
    // The block holds a metafile handle of its own, which has to be read and deleted before the
    // block goes, or nothing would name that metafile any more.
    case CF_METAFILEPICT: {
        if (auto* p = static_cast<METAFILEPICT*>(GlobalLock(h))) {
            DeleteMetaFile(p->hMF);
            GlobalUnlock(h);
        }
        GlobalFree(h);
        break;
    }
    default: GlobalFree(h); break;
    }
}

// Frees the handles GetClipboardData has answered; the map is cleared at once so that none is
// freed twice.
void dropGiven()
{
    for (auto& [format, h] : state().given)
        freeOne(format, h);
    state().given.clear();
}

// setMimeData replaces the whole system clipboard, so each call builds a new object with every
// format set so far, not just the latest one. Qt takes ownership of that object; without a
// clipboard it is deleted here.
void publish()
{
    State& s = state();
    auto* mime = new QMimeData;
    if (s.hasText)
        mime->setText(QString::fromUtf8(s.text));
    if (s.hasWmf)
        mime->setData(kWmfMime, s.wmf);
    if (s.hasImage)
        mime->setImageData(s.image);
    if (QClipboard* c = clip())
        c->setMimeData(mime);
    else
        delete mime;
}

// Lines ended by CR LF, whatever ended them (rt::lineEndLength).
std::string crlf(const std::string& in)
{
    std::string out;
    out.reserve(in.size() + in.size() / 16);
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (const std::size_t n = rt::lineEndLength(in.data() + i, in.size() - i)) {
            out += "\r\n";
            // The loop adds one more itself: a two-byte line end at index 1 moves i to 2, and the
            // next pass starts at 3.
            i += n - 1;
        } else {
            out += in[i];
        }
    }
    return out;
}

// The bounding box a metafile draws in: its window origin and extent, else 640 x 480.
RECT metaBox(const MetaListing& l)
{
    RECT box{0, 0, 640, 480};
    // The records carry y before x, so p(1) is the horizontal value. A later record of the same
    // kind replaces an earlier one.
    for (const MetaRecord& r : l.records) {
        if (r.function == META_SETWINDOWORG) {
            box.left = r.p(1);
            box.top = r.p(0);
        } else if (r.function == META_SETWINDOWEXT) {
            box.right = r.p(1);
            box.bottom = r.p(0);
        }
    }
    // Added after the loop, so origin and extent may come in either order: origin (10, 20) with
    // extent (300, 200) gives right 310 and bottom 220.
    box.right += box.left;
    box.bottom += box.top;
    return box;
}

// Turns a picture block into the two forms other programs can paste, a placeable WMF and a
// rendered image. The state is touched only after the checks have passed, so a refused picture
// leaves the formats set earlier as they were. The handles are only read here; SetClipboardData
// records the ownership.
bool takePicture(HANDLE h)
{
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(h));
    if (!pict || GlobalSize(h) < sizeof(METAFILEPICT)) {
        if (pict)
            GlobalUnlock(h);
        return false;
    }
    METAFILEPICT p = *pict;
    GlobalUnlock(h);
    std::vector<uint8_t> bytes = GetMetaFileBytes(p.hMF);
    if (bytes.empty())
        return false;
    MetaListing l = ReadMetaRecords(bytes);
    RECT box = metaBox(l);
    int w = std::max(1, int(box.right - box.left)), hgt = std::max(1, int(box.bottom - box.top));
    // units per inch from the picture's suggested size (0.01 mm) where it gives one
    int inch = 96;
    // Example: a box 1000 units wide with xExt 2540 (one inch) gives 1000 units per inch; with
    // xExt 5080 it gives 500. The lower bound of 1 keeps the value usable as a divisor when the
    // picture is read back.
    if (p.mm == MM_ANISOTROPIC && p.xExt > 0)
        inch = std::max(1, int(std::lround(w / (p.xExt / 2540.0))));
    std::vector<uint8_t> placeable = MakePlaceable(bytes, box.left, box.top, box.right, box.bottom, inch);
    State& s = state();
    s.wmf = QByteArray(reinterpret_cast<const char*>(placeable.data()), qsizetype(placeable.size()));
    s.hasWmf = true;
    s.image = RenderMetaFile(p.hMF, w, hgt);
    s.hasImage = true;
    return true;
}

// Answers a new block one byte longer than the text, for the closing zero byte; the caller owns
// it.
HGLOBAL textBlock(const std::string& bytes)
{
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(bytes.size() + 1));
    if (!g)
        return 0;
    if (auto* p = static_cast<char*>(GlobalLock(g))) {
        std::memcpy(p, bytes.data(), bytes.size());
        p[bytes.size()] = 0;
        GlobalUnlock(g);
    }
    return g;
}

}  // namespace

// A second opening fails until CloseClipboard, even for the same window.
BOOL OpenClipboard(HWND owner)
{
    State& s = state();
    if (s.open)
        return FALSE;
    s.open = true;
    s.opener = owner;
    return TRUE;
}

// Frees nothing: handles given out or taken over stay valid after closing, until EmptyClipboard or
// a new answer in the same format.
BOOL CloseClipboard()
{
    State& s = state();
    if (!s.open)
        return FALSE;
    s.open = false;
    s.opener = 0;
    return TRUE;
}

// Answers 0 both when the clipboard is closed and when it was opened without a window.
HWND GetOpenClipboardWindow() { return state().open ? state().opener : 0; }

BOOL EmptyClipboard()
{
    State& s = state();
    if (!s.open)
        return FALSE;
    for (const Given& g : s.owned)
        freeOne(g.format, g.handle);
    s.owned.clear();
    dropGiven();
    // With the flags down, the next SetClipboardData starts a new set and publishes none of the
    // old formats.
    s.hasText = s.hasImage = s.hasWmf = false;
    s.text.clear();
    s.image = QImage();
    s.wmf.clear();
    if (QClipboard* c = clip())
        c->clear();
    return TRUE;
}

// On success the handle belongs to the clipboard and the caller must not free it; on 0 it is still
// the caller's.
HANDLE SetClipboardData(UINT format, HANDLE data)
{
    State& s = state();
    if (!s.open || !data)
        return 0;
    switch (format) {
    case CF_TEXT:
    case CF_OEMTEXT: {
        const char* p = static_cast<const char*>(GlobalLock(data));
        if (!p)
            return 0;
        // Bounded by the block's size, so a text without its zero byte is read to the end of the
        // block and no further.
        std::size_t n = strnlen(p, GlobalSize(data));
        std::string bytes(p, n);
        GlobalUnlock(data);
        // Other programs take the text as UTF-8: each line is decoded by itself, so a block
        // joined from UTF-8 and Windows-1252 texts reaches them whole and readable.
        s.text = QByteArray::fromStdString(rt::toUtf8ByLines(bytes));
        s.hasText = true;
        break;
    }
    case CF_BITMAP: {
        const QImage* im = BitmapImage(data);
        if (!im)
            return 0;
        // A deep copy, so the published image does not share pixels with the bitmap handle.
        s.image = im->copy();
        s.hasImage = true;
        break;
    }
    case CF_METAFILEPICT:
        if (!takePicture(data))
            return 0;
        break;
    default: return 0;
    }
    // Reached only when the format was taken, which keeps refused handles out of the list that
    // EmptyClipboard frees.
    s.owned.push_back(Given{format, data});
    publish();
    return data;
}

// Reads the system clipboard and not the formats kept in State, so data of this program and of
// others takes the same path. Each call makes a new handle.
HANDLE GetClipboardData(UINT format)
{
    State& s = state();
    if (!s.open)
        return 0;
    const QMimeData* mime = clip() ? clip()->mimeData() : nullptr;
    if (!mime)
        return 0;
    HANDLE h = 0;
    switch (format) {
    case CF_TEXT:
    case CF_OEMTEXT:
        if (!mime->hasText())
            return 0;
        h = textBlock(crlf(mime->text().toStdString()));
        break;
    case CF_BITMAP: {
        if (!mime->hasImage())
            return 0;
        h = CreateBitmapFromImage(qvariant_cast<QImage>(mime->imageData()));
        break;
    }
    case CF_METAFILEPICT: {
        if (!mime->hasFormat(kWmfMime))
            return 0;
        QByteArray b = mime->data(kWmfMime);
        std::vector<uint8_t> bytes(b.begin(), b.end());
        MetaListing l = ReadMetaRecords(bytes);
        HMETAFILE mf = SetMetaFileBytes(bytes);
        if (!mf)
            return 0;
        // The extents stay 0, meaning no suggested size, unless a placeable header gives one.
        METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, mf};
        if (l.placeable && bytes.size() >= 22) {
            // Little-endian and signed, because box corners may be negative. The units per inch
            // are turned back to unsigned: 40000 would otherwise read as -25536 and be skipped.
            auto w16 = [&](std::size_t at) { return int16_t(bytes[at] | (bytes[at + 1] << 8)); };
            int inch = uint16_t(w16(14));
            if (inch > 0) {
                // Units to 0.01 mm, the reverse of the step in takePicture: 1000 units at 1000 per
                // inch give 2540.
                pict.xExt = int16_t(std::lround((w16(10) - w16(6)) * 2540.0 / inch));
                pict.yExt = int16_t(std::lround((w16(12) - w16(8)) * 2540.0 / inch));
            }
        }
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
        auto* p = static_cast<METAFILEPICT*>(GlobalLock(g));
        if (!p) {
            // The metafile is not yet held by any block, so it has to be deleted here.
            DeleteMetaFile(mf);
            GlobalFree(g);
            return 0;
        }
        *p = pict;
        GlobalUnlock(g);
        h = g;
        break;
    }
    default: return 0;
    }
    // The earlier answer in this format is freed only now that a new one has been made; a request
    // that returned early leaves it valid. Callers must not keep a handle across a second request
    // for the same format.
    auto it = s.given.find(format);
    if (it != s.given.end())
        freeOne(format, it->second);
    s.given[format] = h;
    return h;
}

// Works without opening the clipboard.
BOOL IsClipboardFormatAvailable(UINT format)
{
    const QMimeData* mime = clip() ? clip()->mimeData() : nullptr;
    if (!mime)
        return FALSE;
    switch (format) {
    case CF_TEXT:
    case CF_OEMTEXT: return mime->hasText();
    case CF_BITMAP:
    case CF_DIB: return mime->hasImage();
    case CF_METAFILEPICT: return mime->hasFormat(kWmfMime);
    default: return FALSE;
    }
}

HGLOBAL GetMetaFileBits(HMETAFILE metafile)
{
    std::vector<uint8_t> bytes = GetMetaFileBytes(metafile);
    if (bytes.empty())
        return 0;
    HGLOBAL g = win::GlobalFromBytes(GMEM_MOVEABLE, bytes);
    if (!g)
        return 0;
    // The handle is given up only once the block exists, so after a failure the caller still has
    // its metafile.
    TakeMetaFileBytes(metafile);
    return g;
}

HMETAFILE SetMetaFileBits(HGLOBAL bits)
{
    std::vector<uint8_t> bytes = win::GlobalBytes(bits);
    HMETAFILE mf = SetMetaFileBytes(bytes);
    // The block is freed only on success; after a failure it remains the caller's.
    if (mf)
        GlobalFree(bits);
    return mf;
}
