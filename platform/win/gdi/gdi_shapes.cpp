// Filled shapes (polygons, rectangles, ellipses, arcs and pies), rectangle fills, pattern copies
// and single pixels.
#include "platform/win/gdi/gdi_draw.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace gdi {

// The Qt brush is made once and kept in the object; the background depends on the context, so it
// is worked out at every call. A missing or BS_NULL brush returns with null still set.
BrushInfo brushInfo(const DCData& dc, HBRUSH h)
{
    BrushInfo bi;
    Object* o = object(h, Kind::Brush);
    if (!o || o->brush.lbStyle == BS_NULL)
        return bi;
    bi.null = false;
    if (!o->qbrushMade) {
        QColor c = qcolor(o->brush.lbColor);
        if (o->brush.lbStyle == BS_HATCHED) {
            static const Qt::BrushStyle styles[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                    Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            // The clamp keeps the index inside the table: a hatch of 9 is drawn as style 5.
            o->qbrush = QBrush(c, styles[std::clamp(o->brush.lbHatch, 0, 5)]);
        } else {
            o->qbrush = QBrush(c);
        }
        // From here on the kept brush is used, so a later change to lbStyle, lbColor or lbHatch
        // would not show unless this flag were cleared.
        o->qbrushMade = true;
    }
    bi.brush = *o->qbrush;
    // The background stays invalid unless bkMode is OPAQUE; callers test isValid() and otherwise
    // leave the gaps between the hatch lines alone.
    if (o->brush.lbStyle == BS_HATCHED) {
        bi.hatched = true;
        if (dc.st.bkMode == OPAQUE)
            bi.background = qcolor(dc.st.bk);
    }
    return bi;
}

// Takes device coordinates, so callers map first. Inverting the same region twice brings the old
// pixels back.
void invertDevice(DCData& dc, const QRegion& region)
{
    QPainter* p = painterOf(dc);
    if (!p)
        return;
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    // An outline would reach past the rectangles. The brush colour does not matter to this raster
    // operation, but a brush is needed for the interior to be drawn at all.
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    for (const QRect& r : region)
        p->drawRect(r);
    // The painter outlives this call, so the usual mode has to be put back for the next drawing.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawn(dc);
}

}  // namespace gdi

using namespace gdi;

namespace {

// Draws a closed figure: the interior with the selected brush, then the outline with the pen.
// Windows fills one pixel less on the right and at the bottom when the pen is null.
template <class Path>
BOOL figure(DCData& dc, Path makePath)
{
    QPainter* p = painterOf(dc);
    // An Info context has nothing to draw on, and that counts as success; for other types a
    // missing painter is a failure.
    if (!p)
        return dc.type == DCType::Info;
    PenInfo pi = penOf(dc);
    BrushInfo bi = brushInfo(dc, dc.st.brush);
    // The path depends on whether there is a pen, so the pen has to be looked up before the path
    // is made.
    QPainterPath fillPath = makePath(pi.null);
    // Holds the raster operation for both the fill and the stroke below.
    CompositionScope cs(*p, dc.st.rop2);
    fillWith(*p, bi, [&] { p->drawPath(fillPath); });
    if (!pi.null) {
        strokeWith(*p, dc, pi, [&] { p->drawPath(fillPath); });
    }
    drawn(dc);
    return TRUE;
}

// The rectangle that Qt strokes and fills for a Windows figure box: a 1-pixel outline on
// left .. right-1, top .. bottom-1; with a null pen the fill covers left .. right-2.
QRectF figureBox(const DCState& s, int l, int t, int r, int b, bool nullPen)
{
    // For a device box from 0 to 10, the null-pen rectangle runs from 0 to 9 and fills pixels 0 to
    // 8; with a pen it runs from 0.5 to 9.5, through the centres of pixels 0 and 9.
    QRect d = devRect(s, l, t, r, b);
    if (nullPen)
        return QRectF(d.left(), d.top(), d.width() - 1, d.height() - 1);
    // the path runs through the pixel centres of the outline
    return QRectF(d.left() + 0.5, d.top() + 0.5, d.width() - 1, d.height() - 1);
}

// Qt's angle for the ray from the box centre through (x, y), in degrees counter-clockwise.
double rayAngle(const QRectF& box, QPointF pt)
{
    QPointF c = box.center();
    double rx = box.width() / 2, ry = box.height() / 2;
    double dx = pt.x() - c.x(), dy = pt.y() - c.y();
    if (rx <= 0 || ry <= 0)
        return 0;
    // Dividing by the radii turns the ellipse into a circle, which is how Qt counts its angles; dy
    // is negated because y grows downwards. With radii 10 and 5, a point 10 right of and 5 above
    // the centre gives 45 degrees, though its plain slope is about 27.
    return std::atan2(-dy / ry, dx / rx) * 180.0 / M_PI;
}

// The result is above 0 and at most 360: from 90 to 0 is 270, and equal angles give a full turn,
// so an arc whose ends coincide is the whole ellipse.
double spanCCW(double a, double b)
{
    double s = b - a;
    while (s <= 0)
        s += 360;
    while (s > 360)
        s -= 360;
    return s;
}

}  // namespace

BOOL Polygon(HDC hdc, const POINT* pts, int n)
{
    ZUP_DC_OR(FALSE)
    if (!pts || n < 2)
        return FALSE;
    if (dc->rec) {
        dc->rec->record(META_POLYGON, pointWords(pts, n));
        return TRUE;
    }
    // The direct way gets the first try; the path is built only when it declines.
    if (directPolygon(*dc, pts, n))
        return TRUE;
    return figure(*dc, [&](bool nullPen) {
        QPolygonF poly;
        poly.reserve(n);
        // With a pen the points move to pixel centres, the same shift as in figureBox.
        double off = nullPen ? 0.0 : 0.5;
        for (int i = 0; i < n; ++i) {
            QPoint d = mapPt(dc->st, pts[i].x, pts[i].y);
            poly << QPointF(d.x() + off, d.y() + off);
        }
        QPainterPath path;
        path.addPolygon(poly);
        // Joins the last point to the first, so the caller need not repeat it.
        path.closeSubpath();
        path.setFillRule(dc->st.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        return path;
    });
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b)
{
    ZUP_DC_OR(FALSE)
    if (dc->rec) {
        // The parameters go in with the last argument first, as metafile records hold them.
        dc->rec->record(META_RECTANGLE, words({b, r, t, l}));
        return TRUE;
    }
    if (directRectangle(*dc, l, t, r, b))
        return TRUE;
    // A box one pixel wide or high is all outline (a zero-width bar); Qt's stroke of such a flat
    // path leaves out its first pixel and may reach past the box.
    const QRect d = devRect(dc->st, l, t, r, b);
    // Info contexts are left to figure(), which reports success for them; that is why a missing
    // painter below is a plain failure.
    if ((d.width() == 1 || d.height() == 1) && !d.isEmpty() && dc->type != DCType::Info) {
        const PenInfo pi = penOf(*dc);
        // Only a plain pen of at most one pixel looks the same as a filled box; styled or wider
        // pens still need the stroke.
        if (!pi.null && !pi.styled && pi.width <= 1) {
            QPainter* p = painterOf(*dc);
            if (!p)
                return FALSE;
            CompositionScope cs(*p, dc->st.rop2);
            p->fillRect(d, pi.pen.color());
            drawn(*dc);
            return TRUE;
        }
    }
    return figure(*dc, [&](bool nullPen) {
        QPainterPath path;
        path.addRect(figureBox(dc->st, l, t, r, b, nullPen));
        return path;
    });
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h)
{
    ZUP_DC_OR(FALSE)
    if (dc->rec) {
        dc->rec->record(META_ROUNDRECT, words({h, w, b, r, t, l}));
        return TRUE;
    }
    return figure(*dc, [&](bool nullPen) {
        QPainterPath path;
        // Qt takes corner radii where the caller gives full corner diameters, hence the halves.
        path.addRoundedRect(figureBox(dc->st, l, t, r, b, nullPen), lenX(dc->st, w) / 2.0, lenX(dc->st, h) / 2.0);
        return path;
    });
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b)
{
    ZUP_DC_OR(FALSE)
    if (dc->rec) {
        dc->rec->record(META_ELLIPSE, words({b, r, t, l}));
        return TRUE;
    }
    return figure(*dc, [&](bool nullPen) {
        QPainterPath path;
        path.addEllipse(figureBox(dc->st, l, t, r, b, nullPen));
        return path;
    });
}

namespace {
// Arc is an open line without interior, Pie closes through the centre of the box, and Chord closes
// straight from one end of the curve to the other.
enum class ArcKind { Arc, Pie, Chord };

BOOL arcShape(HDC hdc, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    ZUP_DC_OR(FALSE)
    if (dc->rec) {
        uint16_t fn = kind == ArcKind::Arc ? META_ARC : kind == ArcKind::Pie ? META_PIE : META_CHORD;
        // The three kinds share one parameter layout; only the function number tells them apart.
        dc->rec->record(fn, words({ye, xe, ys, xs, b, r, t, l}));
        return TRUE;
    }
    auto build = [&](bool nullPen, bool close) {
        QRectF box = figureBox(dc->st, l, t, r, b, nullPen);
        // The ray points get the same half-pixel shift as the box, so that the angles are measured
        // from a matching centre.
        double off = nullPen ? 0.0 : 0.5;
        QPoint s = mapPt(dc->st, xs, ys), e = mapPt(dc->st, xe, ye);
        double a0 = rayAngle(box, QPointF(s.x() + off, s.y() + off));
        double a1 = rayAngle(box, QPointF(e.x() + off, e.y() + off));
        double span = spanCCW(a0, a1);
        QPainterPath path;
        if (kind == ArcKind::Pie && close) {
            // Starting at the centre makes arcTo draw the first radius up to the curve; closing
            // the path draws the second.
            path.moveTo(box.center());
            path.arcTo(box, a0, span);
            path.closeSubpath();
        } else {
            // Puts the start on the curve; otherwise arcTo would first draw a line from the path's
            // origin.
            path.arcMoveTo(box, a0);
            path.arcTo(box, a0, span);
            if (close)
                path.closeSubpath();
        }
        return path;
    };
    // An arc has nothing to fill, so it bypasses figure() and is only stroked.
    if (kind == ArcKind::Arc) {
        QPainter* p = painterOf(*dc);
        if (!p)
            return dc->type == DCType::Info;
        PenInfo pi = penOf(*dc);
        QPainterPath path = build(false, false);
        CompositionScope cs(*p, dc->st.rop2);
        strokeWith(*p, *dc, pi, [&] { p->drawPath(path); });
        drawn(*dc);
        return TRUE;
    }
    return figure(*dc, [&](bool nullPen) { return build(nullPen, true); });
}
}  // namespace

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(hdc, ArcKind::Arc, l, t, r, b, xs, ys, xe, ye);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(hdc, ArcKind::Pie, l, t, r, b, xs, ys, xe, ye);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(hdc, ArcKind::Chord, l, t, r, b, xs, ys, xe, ye);
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush)
{
    ZUP_DC_OR(0)
    if (!rc || !object(brush, Kind::Brush))
        return 0;
    if (dc->rec) {
        // recorded as the brush selected for a pattern copy, as Windows records it
        HBRUSH old = HBRUSH(SelectObject(hdc, brush));
        // The 32-bit operation is split into its low word and then its high word, followed by
        // height, width, top and left.
        dc->rec->record(META_PATBLT, words({int(PATCOPY & 0xFFFF), int(PATCOPY >> 16), rc->bottom - rc->top,
                                            rc->right - rc->left, rc->top, rc->left}));
        // The earlier brush is selected again, so that later records do not use this one.
        SelectObject(hdc, old);
        return 1;
    }
    QRect d = devRect(dc->st, rc->left, rc->top, rc->right, rc->bottom);
    if (!d.isEmpty() && directFill(*dc, d, brush))
        return 1;
    QPainter* p = painterOf(*dc);
    if (!p)
        return dc->type == DCType::Info;
    // An empty rectangle succeeds without painting, but only after the painter check, so a context
    // that cannot draw still fails.
    if (d.isEmpty())
        return 1;
    BrushInfo bi = brushInfo(*dc, brush);
    // A null brush paints nothing and still counts as success.
    if (!bi.null) {
        if (bi.background.isValid())
            p->fillRect(d, bi.background);  // an opaque background under the hatch
        p->fillRect(d, bi.brush);
    }
    drawn(*dc);
    return 1;
}

void InvertRect(HDC hdc, const RECT* rc)
{
    DCData* dc = dcOf(hdc);
    if (!dc || !rc)
        return;
    if (dc->rec) {
        PatBlt(hdc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
        return;
    }
    // invertDevice works in device pixels, so the rectangle is mapped here; the recording branch
    // passes logical units on to PatBlt instead.
    invertDevice(*dc, QRegion(devRect(dc->st, rc->left, rc->top, rc->right, rc->bottom)));
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    ZUP_DC_OR(FALSE)
    if (dc->rec) {
        dc->rec->record(META_PATBLT, words({int(rop & 0xFFFF), int(rop >> 16), h, w, y, x}));
        return TRUE;
    }
    QPainter* p = painterOf(*dc);
    if (!p)
        return dc->type == DCType::Info;
    QRect d = devRect(dc->st, x, y, x + w, y + h);
    switch (rop) {
    // Returns at once because invertDevice calls drawn() itself.
    case DSTINVERT: invertDevice(*dc, QRegion(d)); return TRUE;
    case BLACKNESS: p->fillRect(d, Qt::black); break;
    case WHITENESS: p->fillRect(d, Qt::white); break;
    case PATINVERT: {
        BrushInfo bi = brushInfo(*dc, dc->st.brush);
        if (!bi.null) {
            // Combining by XOR means that a second call with the same brush and rectangle restores
            // the pixels.
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p->fillRect(d, bi.brush);
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        break;
    }
    // PATCOPY lands here, as does any operation not named above: the selected brush is painted
    // over the area, with its background first if it has one.
    default: {
        BrushInfo bi = brushInfo(*dc, dc->st.brush);
        if (!bi.null) {
            if (bi.background.isValid())
                p->fillRect(d, bi.background);
            p->fillRect(d, bi.brush);
        }
    }
    }
    drawn(*dc);
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c)
{
    ZUP_DC_OR(CLR_INVALID)
    if (dc->rec) {
        // The colour goes in as low and high word, then y before x. Going through int16_t keeps
        // negative coordinates as two's complement: -1 is stored as 0xFFFF.
        dc->rec->record(META_SETPIXEL, {uint16_t(c & 0xFFFF), uint16_t(c >> 16), uint16_t(int16_t(y)), uint16_t(int16_t(x))});
        return c;
    }
    QPainter* p = painterOf(*dc);
    if (!p)
        return CLR_INVALID;
    QPoint d = mapPt(dc->st, x, y);
    // Only the position is mapped; the size stays one device pixel whatever the scale.
    p->fillRect(QRect(d, QSize(1, 1)), qcolor(c));
    drawn(*dc);
    // The top byte is dropped, so a successful result cannot be mistaken for CLR_INVALID.
    return c & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    ZUP_DC_OR(CLR_INVALID)
    if (!dc->image)
        return CLR_INVALID;
    // Drawing may still be waiting to be written to the image, so it is flushed before the pixel
    // is read.
    flushImage(dc->image);
    QPoint d = mapPt(dc->st, x, y);
    // The check is on the mapped point, since the image is addressed in device pixels.
    if (!dc->image->rect().contains(d))
        return CLR_INVALID;
    QRgb v = static_cast<const QImage*>(dc->image)->pixel(d);
    // QRgb keeps blue in its lowest byte and COLORREF keeps red there, so the channels are
    // repacked; alpha is dropped.
    return RGB(qRed(v), qGreen(v), qBlue(v));
}
