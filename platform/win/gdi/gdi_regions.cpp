// Regions: their shapes and combinations, filling and framing them, and clipping.
#include "platform/win/gdi/gdi_draw.h"

#include <QPolygon>

using namespace gdi;

namespace {
// Each call makes a separate object holding r by value; the handle belongs to the caller, who has
// to delete it, as FrameRgn does with its temporary.
HRGN newRegion(const QRegion& r)
{
    auto o = std::make_unique<Object>(Kind::Region);
    o->region = r;
    return addObject(std::move(o));
}
// Emptiness is tested first, since a count of 0 would otherwise come out as COMPLEXREGION.
int regionKind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// The pointer leads into the object itself, so writing through it changes the region behind the
// handle. It is null when h names no region.
QRegion* regionOf(HRGN h)
{
    Object* o = object(h, Kind::Region);
    return o ? &o->region : nullptr;
}
// Swapped corners are put in order: l = 10, r = 4 gives left 4 and width 6. The right and bottom
// edges lie outside, so 4 to 10 covers pixels 4 to 9.
QRect winRect(int l, int t, int r, int b)
{
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}
// A region in logical units as the device sees it through dc's mapping.
QRegion toDevice(const DCState& s, const QRegion& r)
{
    if (identityMap(s))
        return r;
    // This mapping only shifts, so the region moves whole: vOrg.x = 5 and wOrg.x = 2 move it 3 to
    // the right.
    if (s.mapMode == MM_TEXT)
        return r.translated(s.vOrg.x - s.wOrg.x, s.vOrg.y - s.wOrg.y);
    QRegion out;
    // QRect's right() and bottom() are the last pixels inside, while devRect takes edges just
    // outside; without the + 1 each rectangle would lose a column and a row.
    for (const QRect& q : r)
        out += devRect(s, q.left(), q.top(), q.right() + 1, q.bottom() + 1);
    return out;
}
}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) { return newRegion(QRegion(winRect(l, t, r, b))); }
HRGN CreateEllipticRgn(int l, int t, int r, int b)
{
    QRect box = winRect(l, t, r, b);
    // A flat box still gives a valid handle, to an empty region.
    if (box.width() <= 0 || box.height() <= 0)
        return newRegion(QRegion());
    return newRegion(QRegion(box, QRegion::Ellipse));
}
HRGN CreatePolygonRgn(const POINT* pts, int n, int mode)
{
    if (!pts || n < 0)
        return 0;
    QPolygon poly(n);
    for (int i = 0; i < n; ++i)
        poly[i] = QPoint(pts[i].x, pts[i].y);
    // Fewer than three points enclose no area and give an empty region, not a failure.
    return newRegion(n >= 3 ? QRegion(poly, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill) : QRegion());
}

// dest must already be a region. It may be the same as a or b, because each result is complete
// before it is assigned.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode)
{
    QRegion* d = regionOf(dest);
    QRegion* ra = regionOf(a);
    if (!d || !ra)
        return ERROR_RGN;
    // Handled before b is looked up, so a copy works without a valid b.
    if (mode == RGN_COPY) {
        *d = *ra;
        return regionKind(*d);
    }
    QRegion* rb = regionOf(b);
    if (!rb)
        return ERROR_RGN;
    switch (mode) {
    case RGN_AND: *d = ra->intersected(*rb); break;
    case RGN_OR: *d = ra->united(*rb); break;
    case RGN_XOR: *d = ra->xored(*rb); break;
    case RGN_DIFF: *d = ra->subtracted(*rb); break;
    default: return ERROR_RGN;
    }
    return regionKind(*d);
}

BOOL PtInRegion(HRGN h, int x, int y)
{
    QRegion* r = regionOf(h);
    return r && r->contains(QPoint(x, y));
}
int OffsetRgn(HRGN h, int dx, int dy)
{
    QRegion* r = regionOf(h);
    if (!r)
        return ERROR_RGN;
    r->translate(dx, dy);
    return regionKind(*r);
}
int GetRgnBox(HRGN h, RECT* box)
{
    QRegion* r = regionOf(h);
    if (!r || !box)
        return ERROR_RGN;
    QRect b = r->boundingRect();
    *box = r->isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return regionKind(*r);
}

BOOL InvertRgn(HDC hdc, HRGN h)
{
    ZUP_DC_OR(FALSE)
    QRegion* r = regionOf(h);
    if (!r)
        return FALSE;
    // A region's rectangles do not overlap, so recording one inversion for each flips no pixel
    // twice.
    if (dc->rec) {
        for (const QRect& q : *r)
            PatBlt(hdc, q.left(), q.top(), q.width(), q.height(), DSTINVERT);
        return TRUE;
    }
    // Mapping first unites the device rectangles, so those that meet on the same pixel after
    // scaling invert it only once.
    invertDevice(*dc, toDevice(dc->st, *r));
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN h, HBRUSH brush)
{
    ZUP_DC_OR(FALSE)
    QRegion* r = regionOf(h);
    if (!r || !object(brush, Kind::Brush))
        return FALSE;
    if (dc->rec) {
        for (const QRect& q : *r) {
            RECT rc{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
            FillRect(hdc, &rc, brush);
        }
        return TRUE;
    }
    QPainter* p = painterOf(*dc);
    if (!p)
        return dc->type == DCType::Info;
    BrushInfo bi = brushInfo(*dc, brush);
    QRegion dev = toDevice(dc->st, *r);
    fillWith(*p, bi, [&] {
        for (const QRect& q : dev)
            p->drawRect(q);
    });
    drawn(*dc);
    return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN h, HBRUSH brush, int w, int hgt)
{
    ZUP_DC_OR(FALSE)
    QRegion* r = regionOf(h);
    if (!r)
        return FALSE;
    // the frame is the region less the region shrunk by w and h on every side
    QRegion inner = *r;
    // A pixel stays in inner only if its neighbours w to each side and hgt above and below are in
    // the region too. With columns 0 to 9 and w = 2, inner keeps 2 to 7 and the frame is 0, 1, 8
    // and 9.
    inner &= r->translated(w, 0);
    inner &= r->translated(-w, 0);
    inner &= r->translated(0, hgt);
    inner &= r->translated(0, -hgt);
    HRGN frame = newRegion(r->subtracted(inner));
    BOOL ok = FillRgn(hdc, frame, brush);
    DeleteObject(frame);
    return ok;
}

int SelectClipRgn(HDC hdc, HRGN h)
{
    ZUP_DC_OR(ERROR_RGN)
    if (!h) {
        dc->st.hasClip = false;
        dc->st.clip = QRegion();
        clipChanged(*dc);
        return SIMPLEREGION;
    }
    QRegion* r = regionOf(h);
    if (!r)
        return ERROR_RGN;
    if (dc->rec)
        return SIMPLEREGION;  // clipping is not recorded
    dc->st.hasClip = true;
    // Kept by value, so changing or deleting h afterwards leaves the clip as it is.
    dc->st.clip = *r;  // device coordinates
    clipChanged(*dc);
    return regionKind(*r);
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b)
{
    ZUP_DC_OR(ERROR_RGN)
    if (dc->rec) {
        dc->rec->record(META_INTERSECTCLIPRECT, words({b, r, t, l}));
        return SIMPLEREGION;
    }
    QRegion box(devRect(dc->st, l, t, r, b));
    // Without a clip the box becomes the whole clip; intersecting with the empty region left by
    // SelectClipRgn would shut out all drawing.
    dc->st.clip = dc->st.hasClip ? dc->st.clip.intersected(box) : box;
    dc->st.hasClip = true;
    clipChanged(*dc);
    return regionKind(dc->st.clip);
}
