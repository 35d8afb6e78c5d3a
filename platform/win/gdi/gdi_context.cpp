// Device contexts: the painters they share on one image, creating and ending contexts, saving
// and restoring their state, and the colours and modes they draw with.
#include "platform/win/gdi/gdi_draw.h"
#include "platform/win/gdi/gdi_qt.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <string>

namespace gdi {

// Contexts on one image share a single Surface, and with it one painter that is begun at the first
// draw and kept between calls. The Surface lives as long as its refs count; its stateOwner names
// the context whose clip the painter carries, so drawing through another context applies that
// one's clip first. A drawing call gets its painter from painterOf, which writes waiting fills
// before handing it out. Pens, brushes, fonts and bitmaps are counted with retainState for the
// current state and for each saved one, so creating, saving, restoring and deleting must keep
// those counts in step.
std::unordered_map<QImage*, std::unique_ptr<Surface>>& surfaces()
{
    // The contexts keep raw Surface pointers; the unique_ptr holds each Surface at one address
    // while the table grows.
    static std::unordered_map<QImage*, std::unique_ptr<Surface>> s;
    return s;
}

// Ends painting but leaves the Surface and its refs in the table, so contexts still on the image
// get a new painter from beginPainter at their next draw.
void endSurface(Surface* s)
{
    if (s && s->painter) {
        // The waiting fills must reach the image before the painter and the raster are dropped.
        flushFills(*s);
        s->painter->end();
        s->painter.reset();
        s->raster = Raster{};
        s->stateOwner = nullptr;
    }
}

// Each call adds one reference and needs one releaseSurface: two contexts on one image give refs 2
// and still one painter.
Surface* acquireSurface(QImage* image)
{
    auto& all = surfaces();
    auto it = all.find(image);
    if (it == all.end()) {
        auto s = std::make_unique<Surface>();
        s->image = image;
        it = all.emplace(image, std::move(s)).first;
    }
    ++it->second->refs;
    return it->second.get();
}

void releaseSurface(Surface* s)
{
    if (!s)
        return;
    // The last release destroys the Surface, so the caller's pointer is dead afterwards and must
    // be replaced or dropped.
    if (--s->refs <= 0) {
        endSurface(s);
        surfaces().erase(s->image);
    }
}

// The result is the overlap of both clips: a device clip over x 0 to 99 and a context clip over 50
// to 149 leave 50 to 99.
void applyClip(QPainter& p, const DCData& dc)
{
    QRegion clip;
    bool has = false;
    // An empty device clip means no limit, whereas the context's own clip counts whenever hasClip
    // is set, even if its region is empty.
    if (!dc.deviceClip.isEmpty()) {
        clip = dc.deviceClip;
        has = true;
    }
    if (dc.st.hasClip) {
        clip = has ? clip.intersected(dc.st.clip) : dc.st.clip;
        has = true;
    }
    // With neither clip, clipping is switched off explicitly, because the shared painter may still
    // carry the clip of another context.
    if (has)
        p.setClipRegion(clip);
    else
        p.setClipping(false);
}

QPainter* painterOf(DCData& dc)
{
    if (dc.surface && dc.surface->waiting())
        flushFills(*dc.surface);
    return beginPainter(dc);
}

void flushImage(const QImage* image)
{
    auto& all = surfaces();
    // The cast serves only the lookup, as the table is keyed by non-const pointers.
    auto it = all.find(const_cast<QImage*>(image));
    if (it != all.end())
        flushFills(*it->second);
}

QPainter* beginPainter(DCData& dc)
{
    QPainter* p = nullptr;
    if (dc.type == DCType::Image || dc.type == DCType::Memory) {
        Surface* s = dc.surface;
        if (!s || !dc.image)
            return nullptr;
        if (!s->painter) {
            // A null image has no pixels to paint on; the check comes before a painter is made, so
            // a later call can try again.
            if (dc.image->isNull())
                return nullptr;
            s->painter = std::make_unique<QPainter>();
            if (!s->painter->begin(dc.image)) {
                // A painter that failed to begin must not stay, or the next call would take it for
                // an active one.
                s->painter.reset();
                return nullptr;
            }
            s->stateOwner = nullptr;
            // the painter has the image's own bytes from here on
            const QImage::Format f = dc.image->format();
            // Only these formats hold one pixel in four bytes; for others the raster keeps null
            // bits. constBits does not detach the image, so the address is the buffer the painter
            // works on. A row of 400 bytes gives a stride of 100 pixels.
            if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied)
                s->raster = Raster{reinterpret_cast<uint32_t*>(const_cast<uchar*>(dc.image->constBits())),
                                   int(dc.image->bytesPerLine() / 4), dc.image->width(), dc.image->height()};
        }
        p = s->painter.get();
        // Hints and clip are applied only when the painter changes hands, which keeps repeated
        // drawing through one context cheap. Anything that alters the clip must therefore clear
        // stateOwner.
        if (s->stateOwner != &dc) {
            s->stateOwner = &dc;
            p->setRenderHint(QPainter::Antialiasing, false);
            p->setRenderHint(QPainter::TextAntialiasing, false);
            applyClip(*p, dc);
        }
    } else if (dc.type == DCType::Printer) {
        // A printer's painter is never begun here: without an active one there is nothing to draw
        // on.
        if (!dc.printPainter || !dc.printPainter->isActive())
            return nullptr;
        p = dc.printPainter.get();
    }
    return p;
}

// For a shared painter it is enough to give up ownership, as the next beginPainter then applies
// the new clip.
void clipChanged(DCData& dc)
{
    if (dc.surface && dc.surface->stateOwner == &dc)
        dc.surface->stateOwner = nullptr;
    // beginPainter applies no clip for printers, so an active print painter gets it at once.
    if (dc.type == DCType::Printer && dc.printPainter && dc.printPainter->isActive())
        applyClip(*dc.printPainter, dc);
}

}  // namespace gdi

using namespace gdi;

namespace {

// The colour goes out as two words, low one first: 0x00FF8040 becomes 0x8040, 0x00FF.
void recordColor(DCData& dc, uint16_t fn, COLORREF c) { dc.rec->record(fn, {uint16_t(c & 0xFFFF), uint16_t(c >> 16)}); }

std::unique_ptr<Object> newDC(DCType type)
{
    auto o = std::make_unique<Object>(Kind::DC);
    o->dc = std::make_unique<DCData>();
    o->dc->type = type;
    // These handles are not counted yet; the creating function calls retainState once the state is
    // complete, including a memory context's bitmap.
    o->dc->st.pen = kStockBase + BLACK_PEN;
    o->dc->st.brush = kStockBase + WHITE_BRUSH;
    o->dc->st.font = kStockBase + SYSTEM_FONT;
    return o;
}

}  // namespace

// ---- device contexts ----

HDC CreateImageDC(QImage* image, std::function<void()> onDraw, std::shared_ptr<const bool> quiet)
{
    if (!image)
        return 0;
    auto o = newDC(DCType::Image);
    o->dc->image = image;
    o->dc->surface = acquireSurface(image);
    o->dc->onDraw = std::move(onDraw);
    o->dc->quiet = std::move(quiet);
    retainState(o->dc->st, +1);
    return addObject(std::move(o));
}

// Contexts on the image remain usable: the next draw begins a new painter and reads the buffer
// address and size afresh.
void GdiReleaseImage(QImage* image)
{
    auto it = surfaces().find(image);
    if (it != surfaces().end())
        endSurface(it->second.get());
}

void SetDCDeviceClip(HDC hdc, const QRegion& region)
{
    if (DCData* dc = dcOf(hdc)) {
        dc->deviceClip = region;
        clipChanged(*dc);
    }
}

// With owns set, DeleteDC deletes the printer; otherwise the caller must keep it alive as long as
// the context. No painter is begun here.
HDC CreatePrinterDC(QPrinter* printer, bool owns)
{
    if (!printer)
        return 0;
    auto o = newDC(DCType::Printer);
    o->dc->printer = printer;
    o->dc->ownsPrinter = owns;
    retainState(o->dc->st, +1);
    return addObject(std::move(o));
}

QPrinter* PrinterOfDC(HDC hdc)
{
    DCData* dc = dcOf(hdc);
    return dc ? dc->printer : nullptr;
}

void GdiFlushImage(const QImage* image) { flushImage(image); }

// The given context is ignored. Fresh memory contexts start on the same stock bitmap and so share
// one Surface.
HDC CreateCompatibleDC(HDC)
{
    auto o = newDC(DCType::Memory);
    o->dc->st.bitmap = kStockBitmap;
    o->dc->defaultBitmap = kStockBitmap;
    o->dc->image = object(kStockBitmap)->image.get();
    o->dc->surface = acquireSurface(o->dc->image);
    retainState(o->dc->st, +1);
    return addObject(std::move(o));
}

HDC CreateDC(const char* driver, const char* device, const char* output, const DEVMODE* devmode)
{
    std::string dev = device ? device : "", out = output ? output : "";
    // The display yields an information context, which answers queries but has no surface to draw
    // on.
    if (dev == "DISPLAY" || (driver && std::string(driver) == "DISPLAY"))
        return CreateIC("DISPLAY");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QString file = QString::fromStdString(out);
    if (file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
    } else {
        QPrinterInfo info = dev.empty() ? QPrinterInfo::defaultPrinter()
                                        : QPrinterInfo::printerInfo(QString::fromStdString(dev));
        // Either no printer has the given name or, with no name given, there is no default
        // printer.
        if (info.isNull())
            return 0;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (!printer->isValid())
            return 0;
    }
    // The context takes over the printer, and DeleteDC will delete it.
    HDC hdc = CreatePrinterDC(printer.release(), true);
    if (devmode)
        ResetDC(hdc, devmode);
    return hdc;
}

HDC CreateIC(const char*, const char*, const char*, const void*)
{
    auto o = newDC(DCType::Info);
    retainState(o->dc->st, +1);
    return addObject(std::move(o));
}

BOOL DeleteDC(HDC hdc)
{
    DCData* dc = dcOf(hdc);
    if (!dc)
        return FALSE;
    if (dc->type == DCType::Meta)
        return FALSE;  // a metafile context ends with CloseMetaFile
    if (dc->type == DCType::Printer) {
        // A QPainter has to end before its paint device is destroyed, so this precedes the
        // deletion of the printer.
        if (dc->printPainter && dc->printPainter->isActive())
            dc->printPainter->end();
        dc->printPainter.reset();
        if (dc->ownsPrinter)
            delete dc->printer;
    }
    // Ownership is compared by address: a later context allocated at this address would otherwise
    // pass for the owner and draw with the old clip.
    if (dc->surface && dc->surface->stateOwner == dc)
        dc->surface->stateOwner = nullptr;
    releaseSurface(dc->surface);
    retainState(dc->st, -1);
    // Each saved state holds its own counts on its objects, apart from those of the current state.
    for (auto& s : dc->saved)
        retainState(s, -1);
    // This comes last because dc belongs to the object behind the handle.
    removeObject(hdc);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    DCData* dc = dcOf(hdc);
    if (!dc)
        return 0;
    // Images and the screen are reported at 96 dpi, only a printer brings its own resolution. The
    // size falls back to 1024 x 768 when there is no image, printer or screen.
    int w = 1024, h = 768, dpi = 96;
    if (dc->image) {
        w = dc->image->width();
        h = dc->image->height();
    } else if (dc->printer) {
        w = dc->printer->width();
        h = dc->printer->height();
        dpi = dc->printer->resolution();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        w = screen->geometry().width();
        h = screen->geometry().height();
    }
    switch (index) {
    case TECHNOLOGY:
        return dc->type == DCType::Printer ? DT_RASPRINTER : dc->type == DCType::Meta ? DT_METAFILE : DT_RASDISPLAY;
    case HORZRES: return w;
    case VERTRES: return h;
    // Pixels to millimetres: 960 pixels at 96 dpi are 10 inches, so 254.
    case HORZSIZE: return int(std::lround(w * 25.4 / dpi));
    case VERTSIZE: return int(std::lround(h * 25.4 / dpi));
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case ASPECTX:
    case ASPECTY: return 36;
    case RASTERCAPS: return 0x0001 | 0x0008;  // RC_BITBLT | RC_BITMAP64
    default: return 0;
    }
}

int SaveDC(HDC hdc)
{
    DCData* dc = dcOf(hdc);
    if (!dc)
        return 0;
    if (dc->rec)
        dc->rec->record(META_SAVEDC, {});
    dc->saved.push_back(dc->st);
    // The copy names the same objects as the current state, so they are counted once more. The
    // depth returned below is the number RestoreDC accepts.
    retainState(dc->st, +1);
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved)
{
    DCData* dc = dcOf(hdc);
    if (!dc || dc->saved.empty())
        return FALSE;
    int n = int(dc->saved.size());
    // A negative number counts back from the newest save: with three saved, -1 means 3 and -3
    // means 1. Zero fails the range check.
    int target = saved < 0 ? n + saved + 1 : saved;
    if (target < 1 || target > n)
        return FALSE;
    // The record holds the relative form, here -2 for level 2 of 3, so it does not depend on how
    // deep the stack is at playback.
    if (dc->rec)
        dc->rec->record(META_RESTOREDC, words({target - n - 1}));
    // Levels above the target are discarded, each giving back its counts.
    while (int(dc->saved.size()) > target) {
        retainState(dc->saved.back(), -1);
        dc->saved.pop_back();
    }
    DCState st = dc->saved.back();
    dc->saved.pop_back();
    // the restored state's objects were counted when saved; drop the current ones
    retainState(dc->st, -1);
    // This must run before dc->st is overwritten, since it compares the old bitmap with the
    // restored one. If the handle no longer names a bitmap, image and surface become null and
    // beginPainter returns null.
    if (dc->type == DCType::Memory && st.bitmap != dc->st.bitmap) {
        Object* bm = object(st.bitmap, Kind::Bitmap);
        releaseSurface(dc->surface);
        dc->image = bm ? bm->image.get() : nullptr;
        dc->surface = dc->image ? acquireSurface(dc->image) : nullptr;
    }
    dc->st = st;
    // The restored clip may differ from the one the painter carries.
    clipChanged(*dc);
    return TRUE;
}

// ---- attributes ----

namespace {

// A colour of the context, which a metafile records.
COLORREF setColor(HDC hdc, COLORREF DCState::*member, uint16_t record, COLORREF c)
{
    ZUP_DC_OR(CLR_INVALID)
    const COLORREF old = dc->st.*member;
    // Only the low 24 bits are kept, so 0x02FF8040 is stored, and recorded, as 0x00FF8040.
    dc->st.*member = c & 0x00FFFFFF;
    if (dc->rec)
        recordColor(*dc, record, dc->st.*member);
    return old;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF c) { return setColor(hdc, &DCState::text, META_SETTEXTCOLOR, c); }
COLORREF SetBkColor(HDC hdc, COLORREF c) { return setColor(hdc, &DCState::bk, META_SETBKCOLOR, c); }
namespace {

// A mode of the context that a metafile records with its new value.
template <class T>
T setRecorded(HDC hdc, T DCState::*member, uint16_t record, T value)
{
    ZUP_DC_OR(T(0))
    T old = dc->st.*member;
    dc->st.*member = value;
    if (dc->rec)
        dc->rec->record(record, words({int(value), 0}));
    return old;
}

}  // namespace

int SetBkMode(HDC hdc, int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return setRecorded(hdc, &DCState::bkMode, META_SETBKMODE, mode);
}
UINT SetTextAlign(HDC hdc, UINT align) { return setRecorded(hdc, &DCState::align, META_SETTEXTALIGN, align); }
int SetROP2(HDC hdc, int mode) { return setRecorded(hdc, &DCState::rop2, META_SETROP2, mode); }
int SetPolyFillMode(HDC hdc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return setRecorded(hdc, &DCState::polyFill, META_SETPOLYFILLMODE, mode);
}
