// Bitmaps: images for memory contexts, and copies between contexts.
#include "platform/win/gdi/gdi_draw.h"
#include "platform/win/gdi/gdi_qt.h"

using namespace gdi;

// Keeps each bitmap as a 32-bit RGB QImage inside an object of the shared handle table, and copies
// pixels between device contexts. Both creators that take a size end here, and the context
// argument has no influence on the format. Copies all run through StretchBlt, which cuts the
// source area out as its own image and then paints it on the destination.
HBITMAP CreateCompatibleBitmap(HDC, int w, int h)
{
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return 0;
    auto o = std::make_unique<Object>(Kind::Bitmap);
    o->image = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
    // A size within the limits can still fail to allocate: 16384 x 16384 at 4 bytes a pixel is 1
    // GiB.
    if (o->image->isNull())
        return 0;
    o->image->fill(Qt::black);
    return addObject(std::move(o));
}

HBITMAP CreateBitmapFromImage(const QImage& image)
{
    if (image.isNull())
        return 0;
    auto o = std::make_unique<Object>(Kind::Bitmap);
    o->image = std::make_unique<QImage>(image.convertToFormat(QImage::Format_RGB32));
    return addObject(std::move(o));
}

// The table's object keeps ownership, so the pointer must not outlive the bitmap.
const QImage* BitmapImage(HBITMAP h)
{
    Object* o = object(h, Kind::Bitmap);
    if (!o)
        return nullptr;
    flushImage(o->image.get());
    return o->image.get();
}

BOOL StretchBlt(HDC hdest, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, DWORD rop)
{
    DCData* dst = dcOf(hdest);
    DCData* src = dcOf(hsrc);
    if (!dst || !src || !src->image)
        return FALSE;
    flushImage(src->image);
    QRect from = devRect(src->st, xs, ys, xs + ws, ys + hs);
    // The cut-out is a separate copy, so source and destination may overlap on one image.
    QImage part = src->image->copy(from);
    if (dst->rec)
        return FALSE;  // bitmaps are not recorded in metafiles here
    QPainter* p = painterOf(*dst);
    if (!p)
        return FALSE;
    QRect to = devRect(dst->st, x, y, x + w, y + h);
    switch (rop) {
    case SRCCOPY: p->setCompositionMode(QPainter::CompositionMode_Source); break;
    case 0x00EE0086: p->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;   // SRCPAINT
    case 0x008800C6: p->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;  // SRCAND
    case 0x00660046: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;  // SRCINVERT
    default: return FALSE;
    }
    p->drawImage(to, part);
    // Otherwise the raster operation would stay set on the painter.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawn(*dst);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop)
{
    // Equal logical sizes can still scale when the two contexts map differently.
    return StretchBlt(dest, x, y, w, h, src, xs, ys, w, h, rop);
}
