// Lines: the pen as the painter draws it, one-pixel and wide lines, and the current position.
#include "platform/win/gdi/gdi_draw.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace gdi {

PenInfo penOf(const DCData& dc)
{
    PenInfo pi;
    Object* o = object(dc.st.pen, Kind::Pen);
    if (!o || o->pen.lopnStyle == PS_NULL)
        return pi;
    pi.null = false;
    int w = lenX(dc.st, o->pen.lopnWidth.x);
    if (w < 1)
        w = 1;
    if (o->qpenWidth != w) {
        QColor c = qcolor(o->pen.lopnColor);
        o->qpenStyled = false;
        if (w <= 1) {
            QPen pen(c, 0);  // cosmetic: one pixel whatever the mapping
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            switch (o->pen.lopnStyle) {
            case PS_DASH: pen.setDashPattern({18, 6}); o->qpenStyled = true; break;
            case PS_DOT: pen.setDashPattern({3, 3}); o->qpenStyled = true; break;
            case PS_DASHDOT: pen.setDashPattern({9, 6, 3, 6}); o->qpenStyled = true; break;
            case PS_DASHDOTDOT: pen.setDashPattern({9, 3, 3, 3, 3, 3}); o->qpenStyled = true; break;
            default: break;
            }
            o->qpen = pen;
        } else {
            // Wide pens are always solid, with round ends, as the display drivers drew them.
            QPen pen(c, w);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            o->qpen = pen;
            QPen thin(c, 0);
            thin.setCapStyle(Qt::SquareCap);  // both ends painted
            o->qpenThin = thin;
        }
        o->qpenWidth = w;
    }
    pi.pen = *o->qpen;
    pi.styled = o->qpenStyled;
    pi.object = o;
    pi.width = w;
    if (w > 1)
        pi.thin = *o->qpenThin;
    return pi;
}

}  // namespace gdi

using namespace gdi;

namespace {

// The record of a call with one point, y before x as a metafile holds it: out of the way of the
// calls' common way, which draws.
[[gnu::noinline]] void recordPoint(Recorder& rec, uint16_t function, int x, int y)
{
    rec.record(function, words({y, x}));
}

// A 1-pixel line from a to b without the pixel at b. Qt leaves out the pixel at the far end
// of the major axis whatever the direction, so a line drawn towards smaller coordinates is
// moved one step back along itself: its pixels then run from a to just before b.
void cosmeticLine(QPainter& p, QPoint a, QPoint b)
{
    int dx = b.x() - a.x(), dy = b.y() - a.y();
    if (dx == 0 && dy == 0)
        return;
    bool backward = std::abs(dx) >= std::abs(dy) ? dx < 0 : dy < 0;
    if (!backward) {
        p.drawLine(a, b);
        return;
    }
    double m = std::max(std::abs(dx), std::abs(dy));
    QPointF step(-dx / m, -dy / m);
    p.drawLine(QPointF(a) + step, QPointF(b) + step);
}

// A wide solid line laid from w one-pixel lines side by side across its direction, ends
// included: the look of the display drivers' wide lines, at the cost of plain lines. Only the
// lines that can cross the device are drawn, so a pen of any width costs what it covers.
void wideLine(QPainter& p, QPoint a, QPoint b, int w)
{
    const bool flat = std::llabs(int64_t(b.x()) - a.x()) >= std::llabs(int64_t(b.y()) - a.y());
    const QPaintDevice* device = p.device();
    const int64_t extent = !device ? 0 : flat ? device->height() : device->width();
    const int64_t near = flat ? std::min(a.y(), b.y()) : std::min(a.x(), b.x());
    const int64_t farEnd = flat ? std::max(a.y(), b.y()) : std::max(a.x(), b.x());
    const int64_t first = std::max<int64_t>(-(w / 2), -farEnd - 1);
    const int64_t last = std::min<int64_t>(int64_t(w) - 1 - w / 2, extent - near);
    for (int64_t off = first; off <= last; ++off) {
        const QPoint d = flat ? QPoint(0, int(off)) : QPoint(int(off), 0);
        p.drawLine(a + d, b + d);
    }
}

}  // namespace

namespace gdi {

// The segments of a line or polyline with the pen of pi.
void strokeLines(QPainter& p, const PenInfo& pi, const QPolygon& pts)
{
    if (pi.pen.widthF() <= 1.0) {
        for (int i = 1; i < pts.size(); ++i)
            cosmeticLine(p, pts[i - 1], pts[i]);
    } else if (pts.size() == 2) {
        p.drawLine(pts[0], pts[1]);
    } else {
        p.drawPolyline(pts);
    }
}

}  // namespace gdi

namespace {

// The pen position set by one 8-byte store: LineTo reads both halves at once, and a read that
// spans two separate stores is not forwarded from them (the line after a move would wait for
// the cache each time).
inline void setPos(gdi::DCState& st, int x, int y)
{
    const uint64_t both = uint64_t(uint32_t(x)) | (uint64_t(uint32_t(y)) << 32);
    st.pos = std::bit_cast<POINT>(both);
}

}  // namespace

DWORD MoveTo(HDC hdc, int x, int y)
{
    POINT old{};
    return MoveToEx(hdc, x, y, &old) ? pack(old.x, old.y) : 0;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old)
{
    ZUP_DC_OR(FALSE)
    if (old)
        *old = dc->st.pos;
    setPos(dc->st, x, y);
    if (dc->rec)
        recordPoint(*dc->rec, META_MOVETO, x, y);
    return TRUE;
}

namespace {

// A line that the direct pixel path leaves to the painter, in device units. Kept out of LineTo,
// whose common way (the direct path) then needs none of the painter's state.
[[gnu::noinline]] BOOL paintedLine(DCData* dc, QPoint a, QPoint b)
{
    QPainter* p = painterOf(*dc);
    if (!p)
        return dc->type == DCType::Info;
    PenInfo pi = penOf(*dc);
    if (pi.null)
        return TRUE;
    if (dc->st.rop2 == R2_COPYPEN && !(pi.styled && dc->st.bkMode == OPAQUE)) {
        // the common case: one pen, no background under the dashes
        if (pi.width <= 1) {
            if (p->pen() != pi.pen)
                p->setPen(pi.pen);
            cosmeticLine(*p, a, b);
        } else {
            if (p->pen() != pi.thin)
                p->setPen(pi.thin);
            wideLine(*p, a, b, pi.width);
        }
        drawn(*dc);
        return TRUE;
    }
    CompositionScope cs(*p, dc->st.rop2);
    QPolygon seg;
    seg << a << b;
    strokeWith(*p, *dc, pi, [&] { strokeLines(*p, pi, seg); });
    drawn(*dc);
    return TRUE;
}

}  // namespace

BOOL LineTo(HDC hdc, int x, int y)
{
    ZUP_DC_OR(FALSE)
    POINT from = dc->st.pos;
    setPos(dc->st, x, y);
    if (dc->rec) {
        recordPoint(*dc->rec, META_LINETO, x, y);
        return TRUE;
    }
    QPoint a = mapPt(dc->st, from.x, from.y), b = mapPt(dc->st, x, y);
    if (directLine(*dc, a, b))
        return TRUE;
    return paintedLine(dc, a, b);
}

BOOL Polyline(HDC hdc, const POINT* pts, int n)
{
    ZUP_DC_OR(FALSE)
    if (!pts || n < 2)
        return FALSE;
    if (dc->rec) {
        dc->rec->record(META_POLYLINE, pointWords(pts, n));
        return TRUE;
    }
    QPainter* p = painterOf(*dc);
    if (!p)
        return dc->type == DCType::Info;
    PenInfo pi = penOf(*dc);
    if (pi.null)
        return TRUE;
    QPolygon poly(n);
    for (int i = 0; i < n; ++i)
        poly[i] = mapPt(dc->st, pts[i].x, pts[i].y);
    CompositionScope cs(*p, dc->st.rop2);
    strokeWith(*p, *dc, pi, [&] { strokeLines(*p, pi, poly); });
    drawn(*dc);
    return TRUE;
}
