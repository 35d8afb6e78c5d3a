// The drawing side of the graphics layer, shared by the files for contexts, objects, mapping,
// lines, shapes, text, regions and the direct pixel paths.
//
// Coordinates are mapped from logical to device units here (Windows' formula, rounded to the
// nearest pixel) and the painter always draws in device pixels without a transform, so the
// edges come out where Windows puts them: a 1-pixel line leaves out its end point (a flat cap
// on an aliased cosmetic pen), Rectangle outlines run on the first and the last pixel inside
// (left .. right-1), FillRect covers left .. right-1 as well.
#pragma once

#include "platform/win/gdi/gdi_internal.h"
#include "platform/win/gdi/metafile.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

// The context of hdc as dc, or return ret when hdc is none.
#define ZUP_DC_OR(ret)       \
    DCData* dc = dcOf(hdc);  \
    if (!dc)                 \
        return ret;

namespace gdi {

// Stock objects: fixed handles 0x10 + the stock number.
inline constexpr HANDLE kStockBase = 0x10;
inline constexpr HBITMAP kStockBitmap = 0x40;  // the 1 x 1 bitmap of a fresh memory context

// ---- mapping ----

// The words of a metafile's point list: the count, then x and y of each point as 16-bit values.
inline std::vector<uint16_t> pointWords(const POINT* pts, int n)
{
    std::vector<uint16_t> w;
    w.reserve(std::size_t(1 + 2 * n));
    w.push_back(uint16_t(n));
    for (int i = 0; i < n; ++i) {
        w.push_back(uint16_t(int16_t(pts[i].x)));
        w.push_back(uint16_t(int16_t(pts[i].y)));
    }
    return w;
}

inline double scaleX(const DCState& s) { return double(s.vExt.cx) / double(s.wExt.cx ? s.wExt.cx : 1); }
inline double scaleY(const DCState& s) { return double(s.vExt.cy) / double(s.wExt.cy ? s.wExt.cy : 1); }
inline bool identityMap(const DCState& s)
{
    return s.mapMode == MM_TEXT && s.wOrg.x == 0 && s.wOrg.y == 0 && s.vOrg.x == 0 && s.vOrg.y == 0;
}

inline int mapX(const DCState& s, int x)
{
    if (s.mapMode == MM_TEXT)
        return x - s.wOrg.x + s.vOrg.x;
    return int(std::lround((double(x) - s.wOrg.x) * scaleX(s))) + s.vOrg.x;
}
inline int mapY(const DCState& s, int y)
{
    if (s.mapMode == MM_TEXT)
        return y - s.wOrg.y + s.vOrg.y;
    return int(std::lround((double(y) - s.wOrg.y) * scaleY(s))) + s.vOrg.y;
}
inline QPoint mapPt(const DCState& s, int x, int y) { return QPoint(mapX(s, x), mapY(s, y)); }
inline int unmapX(const DCState& s, int x)
{
    if (s.mapMode == MM_TEXT)
        return x - s.vOrg.x + s.wOrg.x;
    double k = scaleX(s);
    return int(std::lround((double(x) - s.vOrg.x) / (k ? k : 1))) + s.wOrg.x;
}
inline int unmapY(const DCState& s, int y)
{
    if (s.mapMode == MM_TEXT)
        return y - s.vOrg.y + s.wOrg.y;
    double k = scaleY(s);
    return int(std::lround((double(y) - s.vOrg.y) / (k ? k : 1))) + s.wOrg.y;
}
// A length in logical x units to device pixels (pen widths).
inline int lenX(const DCState& s, int n)
{
    if (s.mapMode == MM_TEXT)
        return n;
    const double v = std::abs(double(n) * scaleX(s));
    return v >= double(INT_MAX) ? INT_MAX : int(std::lround(v));  // a pen wider than any surface
}

// A device rectangle from two logical corners, ordered, right and bottom exclusive.
inline QRect devRect(const DCState& s, int l, int t, int r, int b)
{
    int x1 = mapX(s, l), x2 = mapX(s, r), y1 = mapY(s, t), y2 = mapY(s, b);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));  // QRect's right/bottom are inclusive
}

inline QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

inline DWORD pack(int x, int y) { return DWORD(uint16_t(int16_t(x))) | (DWORD(uint16_t(int16_t(y))) << 16); }

// ---- painters (gdi_context.cpp) ----

std::unordered_map<QImage*, std::unique_ptr<Surface>>& surfaces();
void endSurface(Surface* s);
Surface* acquireSurface(QImage* image);
void releaseSurface(Surface* s);
// The painter of a drawing context, begun on demand, with the waiting fills written; 0 for
// information and metafile contexts.
QPainter* painterOf(DCData& dc);
// The same without writing the waiting fills: for the direct pixel paths.
QPainter* beginPainter(DCData& dc);
// Writes the fills waiting on a surface (flushFills, without the check for none waiting), or
// on the surface of an image (none: nothing); flushHeld the same for the held shapes.
void flushPending(Surface& s);
void flushHeld(Surface& s);
inline void flushFills(Surface& s)
{
    if (s.held.holding())
        flushHeld(s);
    if (!s.pending.empty())
        flushPending(s);
}
void flushImage(const QImage* image);
void clipChanged(DCData& dc);
inline void drawn(DCData& dc)
{
    if (dc.onDraw && !(dc.quiet && *dc.quiet))
        dc.onDraw();
}

inline QPainter::CompositionMode compositionFor(int rop2)
{
    switch (rop2) {
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

struct CompositionScope {
    QPainter& p;
    bool changed;
    CompositionScope(QPainter& painter, int rop2) : p(painter), changed(rop2 != R2_COPYPEN)
    {
        if (changed)
            p.setCompositionMode(compositionFor(rop2));
    }
    ~CompositionScope()
    {
        if (changed)
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
};

// ---- pens and brushes (gdi_lines.cpp, gdi_shapes.cpp) ----

struct PenInfo {
    bool null = true;
    QPen pen;
    bool styled = false;  // dashes or dots
    const Object* object = nullptr;
    int width = 0;  // device pixels
    QPen thin;      // wide pens: see wideLine
};
PenInfo penOf(const DCData& dc);

// A brush for filling; with an opaque background a hatch is laid on the background colour.
struct BrushInfo {
    bool null = true;
    QBrush brush;
    bool hatched = false;
    QColor background;
};
BrushInfo brushInfo(const DCData& dc, HBRUSH h);

// Fills a path or shape with the brush of bi, background first for an opaque hatch.
template <class Fill>
void fillWith(QPainter& p, const BrushInfo& bi, Fill fill)
{
    if (bi.null)
        return;
    p.setPen(Qt::NoPen);
    if (bi.hatched && bi.background.isValid()) {
        p.setBrush(bi.background);
        fill();
    }
    p.setBrush(bi.brush);
    fill();
}

// Strokes with the pen; a styled pen on an opaque background fills its gaps with the
// background colour first, as Windows does.
template <class Stroke>
void strokeWith(QPainter& p, const DCData& dc, const PenInfo& pi, Stroke stroke)
{
    if (pi.null)
        return;
    p.setBrush(Qt::NoBrush);
    if (pi.styled && dc.st.bkMode == OPAQUE) {
        QPen under(qcolor(dc.st.bk), 0);
        under.setCapStyle(Qt::FlatCap);
        p.setPen(under);
        stroke();
    }
    p.setPen(pi.pen);
    stroke();
}

// The segments of a line or polyline with the pen of pi.
void strokeLines(QPainter& p, const PenInfo& pi, const QPolygon& pts);

// Inverts a device region of dc's surface.
void invertDevice(DCData& dc, const QRegion& region);

// ---- direct pixels (gdi_pixels.cpp) ----
// The chart's common drawing (lines, solid fills, with the copy mode and no clipping) writes
// straight into a 32-bit image; each returns false where it leaves the work to the painter.

bool directLine(DCData& dc, QPoint a, QPoint b);
bool directFill(DCData& dc, const QRect& r, HBRUSH brush);
bool directRectangle(DCData& dc, int l, int t, int r, int b);
bool directPolygon(DCData& dc, const POINT* pts, int n);

// ---- objects and records ----

void selectCount(HGDIOBJ h, int delta);
void retainState(const DCState& st, int delta);

inline std::vector<uint16_t> words(std::initializer_list<int> v)
{
    std::vector<uint16_t> w;
    w.reserve(v.size());
    for (int x : v)
        w.push_back(uint16_t(int16_t(x)));
    return w;
}

}  // namespace gdi
