// Device contexts, objects, mapping and drawing over QPainter, with the Windows pixel rules.
//
// Coordinates are mapped from logical to device units here (Windows' formula, rounded to the
// nearest pixel) and the painter always draws in device pixels without a transform, so the
// edges come out where Windows puts them: a 1-pixel line leaves out its end point (a flat cap
// on an aliased cosmetic pen), Rectangle outlines run on the first and the last pixel inside
// (left .. right-1), FillRect covers left .. right-1 as well.
#include "platform/win/gdi/gdi_internal.h"
#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/gdi/metafile.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace gdi {
namespace {

// The handle table: a handle is the index of its slot, and the slot owns the object. The vector is
// sized once for the whole 16-bit range and holds pointers, so an Object* stays valid until its
// own slot is reset, whatever else is added or removed.
struct Table {
    std::vector<std::unique_ptr<Object>> entries = std::vector<std::unique_ptr<Object>>(65536);
    uint32_t next = 0x0100;  // handles below belong to the stock objects
    // Objects added by addObject and not yet removed. Stock objects are written straight into
    // their slots and don't count, so a program that has cleaned up comes back to 0.
    int live = 0;
};
Table& table()
{
    static Table t;
    return t;
}

// One Surface for each image that contexts draw on, keyed by the image's address. A QImage takes
// one active painter at a time, so several contexts on the same image have to share the painter
// kept here.
std::unordered_map<QImage*, std::unique_ptr<Surface>>& surfaces()
{
    static std::unordered_map<QImage*, std::unique_ptr<Surface>> s;
    return s;
}

// Stock objects: fixed handles 0x10 + the stock number.
constexpr HANDLE kStockBase = 0x10;
constexpr HBITMAP kStockBitmap = 0x40;  // the 1 x 1 bitmap of a fresh memory context
bool stockMade = false;

// Fills the stock slots once. object(), addObject and GetStockObject each call it first, so the
// stock handles work without an explicit start-up call, in whichever order the functions are used.
void makeStock()
{
    if (stockMade)
        return;
    stockMade = true;
    auto& t = table();
    // Writes into the slot directly instead of through addObject: the handle must be kStockBase +
    // n, and the live count must not change. The stock flag makes removeObject and DeleteObject
    // leave the object alone.
    auto put = [&](int n, std::unique_ptr<Object> o) {
        o->stock = true;
        t.entries[kStockBase + n] = std::move(o);
    };
    auto brush = [&](int n, UINT style, COLORREF c) {
        auto o = std::make_unique<Object>(Kind::Brush);
        o->brush = LOGBRUSH{style, c, 0};
        put(n, std::move(o));
    };
    brush(WHITE_BRUSH, BS_SOLID, 0xFFFFFF);
    brush(LTGRAY_BRUSH, BS_SOLID, 0xC0C0C0);
    brush(GRAY_BRUSH, BS_SOLID, 0x808080);
    brush(DKGRAY_BRUSH, BS_SOLID, 0x404040);
    brush(BLACK_BRUSH, BS_SOLID, 0x000000);
    brush(NULL_BRUSH, BS_NULL, 0);
    auto pen = [&](int n, UINT style, COLORREF c) {
        auto o = std::make_unique<Object>(Kind::Pen);
        o->pen = LOGPEN{style, POINT{0, 0}, c};
        put(n, std::move(o));
    };
    pen(WHITE_PEN, PS_SOLID, 0xFFFFFF);
    pen(BLACK_PEN, PS_SOLID, 0x000000);
    pen(NULL_PEN, PS_NULL, 0);
    auto font = [&](int n, const char* face, int height, int weight, BYTE pitch) {
        auto o = std::make_unique<Object>(Kind::Font);
        o->font.lfHeight = height;
        o->font.lfWeight = weight;
        o->font.lfPitchAndFamily = pitch;
        std::strncpy(o->font.lfFaceName, face, LF_FACESIZE - 1);
        put(n, std::move(o));
    };
    font(OEM_FIXED_FONT, "Liberation Mono", 12, FW_NORMAL, BYTE(FIXED_PITCH) | BYTE(FF_MODERN));
    font(ANSI_FIXED_FONT, "Liberation Mono", 12, FW_NORMAL, BYTE(FIXED_PITCH) | BYTE(FF_MODERN));
    font(ANSI_VAR_FONT, "Liberation Sans", 12, FW_NORMAL, BYTE(VARIABLE_PITCH) | BYTE(FF_SWISS));
    font(SYSTEM_FONT, "Liberation Sans", 16, FW_BOLD, BYTE(VARIABLE_PITCH) | BYTE(FF_SWISS));
    font(DEVICE_DEFAULT_FONT, "Liberation Sans", 16, FW_NORMAL, BYTE(VARIABLE_PITCH) | BYTE(FF_SWISS));
    font(SYSTEM_FIXED_FONT, "Liberation Mono", 16, FW_NORMAL, BYTE(FIXED_PITCH) | BYTE(FF_MODERN));
    // The same 1 x 1 bitmap serves all fresh memory contexts together. SelectObject makes an
    // exception for stock bitmaps, which would otherwise be refused as already selected elsewhere.
    auto bm = std::make_unique<Object>(Kind::Bitmap);
    bm->image = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    bm->image->fill(Qt::black);
    bm->stock = true;
    t.entries[kStockBitmap] = std::move(bm);
}

}  // namespace

// Looks a handle up; null for handle 0 and for an empty slot. The pointer belongs to the table and
// dies with removeObject, so it should not be kept across a deletion.
Object* object(HANDLE h)
{
    makeStock();
    return h ? table().entries[h].get() : nullptr;
}

// The lookup to use where one kind is required: a pen's handle passed as a brush gives null here,
// where reading the other kind's fields would give meaningless values.
Object* object(HANDLE h, Kind kind)
{
    Object* o = object(h);
    return o && o->kind == kind ? o : nullptr;
}

DCData* dcOf(HDC h)
{
    Object* o = object(h, Kind::DC);
    return o ? o->dc.get() : nullptr;
}

// Takes ownership and returns the new handle, or 0 with the object destroyed when no slot is free.
// The search goes on from where the last one stopped, so a freed handle isn't handed out again
// until the counter has come round, and a stale handle tends to find an empty slot.
HANDLE addObject(std::unique_ptr<Object> obj)
{
    makeStock();
    auto& t = table();
    for (int tries = 0; tries < 65536; ++tries) {
        HANDLE h = HANDLE(t.next);
        // Advances before the slot is tested, so the next call starts one further whether or not
        // this slot was free. After 0xFFFF it returns to 0x0100, which keeps it out of the stock
        // range; 65536 tries are more than the 65280 slots of the cycle, so each one is looked at.
        t.next = t.next >= 0xFFFF ? 0x0100 : t.next + 1;
        if (!t.entries[h]) {
            t.entries[h] = std::move(obj);
            ++t.live;
            return h;
        }
    }
    return 0;  // the table is full
}

// Frees the slot without asking whether the object is still selected; DeleteObject and DeleteDC do
// their checks and release their counts before they come here. Handle 0, empty slots and stock
// objects are ignored.
void removeObject(HANDLE h)
{
    auto& t = table();
    if (h && t.entries[h] && !t.entries[h]->stock) {
        t.entries[h].reset();
        --t.live;
    }
}

// Turns lfHeight into the pixel size Qt wants. A negative height is already a character height:
// -12 at scale 2 gives 24. A positive one is the height of the cell and is reduced by the face's
// proportions; 0 stands for a cell of 16. The result is at least 1, because Qt refuses a pixel
// size of 0.
int fontPixelHeight(const LOGFONT& lf, double scaleY)
{
    int h = lf.lfHeight;
    if (h == 0)
        h = 16;
    double px = std::abs(h) * std::abs(scaleY);
    if (h > 0) {
        // a cell height: find the character height whose ascent + descent make it
        QFont f(QString::fromUtf8(lf.lfFaceName));
        // Measures the face at 100 pixels to get its proportion of cell to character height. If
        // ascent plus descent come to 115 there, a cell of 16 needs 16 * 100 / 115 = 13.9, rounded
        // to 14 pixels.
        f.setPixelSize(100);
        QFontMetricsF m(f);
        double cell = m.ascent() + m.descent();
        if (cell > 0)
            px = px * 100.0 / cell;
    }
    return std::max(1, int(std::lround(px)));
}

// Builds the Qt font for a font object and keeps the latest one in the object. The pixel height
// alone is enough as the cache's key, because the LOGFONT isn't changed after creation. A context
// with another scale replaces the cached font, so two scales used in turn rebuild it each time.
QFont qtFont(Object& font, int pixelHeight)
{
    if (font.qfontPixels == pixelHeight)
        return *font.qfont;
    const LOGFONT& lf = font.font;
    // The length is bounded by strnlen, so a name that fills the whole array without a terminator
    // isn't read past its end.
    QString face = QString::fromUtf8(lf.lfFaceName, int(strnlen(lf.lfFaceName, LF_FACESIZE)));
    QFont f;
    if (!face.isEmpty())
        f.setFamily(face);
    else
        f.setFamily(QStringLiteral("Liberation Sans"));
    // The style hint matters when the named face isn't installed: it steers Qt's substitute
    // towards the same class of font, so fixed-pitch text stays in columns.
    if ((lf.lfPitchAndFamily & 0xF0) == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH)
        f.setStyleHint(QFont::Monospace);
    else if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        f.setStyleHint(QFont::Serif);
    else
        f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelHeight);
    // Weight 0 means "don't care" in a LOGFONT and becomes normal. The clamp keeps other values in
    // the 1 to 1000 that QFont accepts.
    int w = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    f.setWeight(QFont::Weight(std::clamp(w, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // GDI's plain text output doesn't kern, so pairs of letters must not be drawn closer together
    // than their own advances. Antialiasing is off here as well as in the painter's hints.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::NoAntialias);
    font.qfontPixels = pixelHeight;
    font.qfont = f;
    return f;
}

}  // namespace gdi

using namespace gdi;

namespace {

// ---- mapping ----

double scaleX(const DCState& s) { return double(s.vExt.cx) / double(s.wExt.cx ? s.wExt.cx : 1); }
// Viewport extent over window extent: 200 over 1000 gives 0.2 device pixels per logical unit.
// Extents of opposite sign give a negative scale, which turns the axis round. A window extent of
// 0, which a metafile context can hold, counts as 1 to avoid dividing by zero.
double scaleY(const DCState& s) { return double(s.vExt.cy) / double(s.wExt.cy ? s.wExt.cy : 1); }
// True when logical and device coordinates are the same. The extents needn't be looked at, since
// mapX and mapY ignore them in MM_TEXT.
bool identityMap(const DCState& s)
{
    return s.mapMode == MM_TEXT && s.wOrg.x == 0 && s.wOrg.y == 0 && s.vOrg.x == 0 && s.vOrg.y == 0;
}

// Subtracts the window origin, scales and rounds, and adds the viewport origin last, so moving the
// viewport shifts a drawing by whole pixels without changing its rounding. With window origin 100,
// scale 0.25 and viewport origin 10, x = 150 gives 50 * 0.25 = 12.5, rounded to 13, and then 23.
int mapX(const DCState& s, int x)
{
    if (s.mapMode == MM_TEXT)
        return x - s.wOrg.x + s.vOrg.x;
    return int(std::lround((double(x) - s.wOrg.x) * scaleX(s))) + s.vOrg.x;
}
int mapY(const DCState& s, int y)
{
    if (s.mapMode == MM_TEXT)
        return y - s.wOrg.y + s.vOrg.y;
    return int(std::lround((double(y) - s.wOrg.y) * scaleY(s))) + s.vOrg.y;
}
QPoint mapPt(const DCState& s, int x, int y) { return QPoint(mapX(s, x), mapY(s, y)); }
// The inverse of mapX, exact in MM_TEXT but not in a scaled mode, where several logical values
// share a pixel. With the window origin 100, scale 0.25 and viewport origin 10, pixel 23 gives 13
// / 0.25 + 100 = 152, although 150 maps to 23 too.
int unmapX(const DCState& s, int x)
{
    if (s.mapMode == MM_TEXT)
        return x - s.vOrg.x + s.wOrg.x;
    double k = scaleX(s);
    return int(std::lround((double(x) - s.vOrg.x) / (k ? k : 1))) + s.wOrg.x;
}
int unmapY(const DCState& s, int y)
{
    if (s.mapMode == MM_TEXT)
        return y - s.vOrg.y + s.wOrg.y;
    double k = scaleY(s);
    return int(std::lround((double(y) - s.vOrg.y) / (k ? k : 1))) + s.wOrg.y;
}
// A length in logical x units to device pixels (pen widths).
int lenX(const DCState& s, int n)
{
    if (s.mapMode == MM_TEXT)
        return n;
    // The absolute value keeps a width positive on a mirrored axis. A small length can round to 0:
    // 3 units at scale 0.1 do, and the pen code raises that to one pixel itself.
    return int(std::lround(std::abs(n * scaleX(s))));
}

// A device rectangle from two logical corners, ordered, right and bottom exclusive.
QRect devRect(const DCState& s, int l, int t, int r, int b)
{
    // The corners are ordered after mapping, because a negative scale can swap them even when the
    // caller's were in order. Logical 10 to 20 at scale 1 gives pixels 10 to 19, a width of 10;
    // equal corners give a width of 0, which isEmpty reports.
    int x1 = mapX(s, l), x2 = mapX(s, r), y1 = mapY(s, t), y2 = mapY(s, b);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));  // QRect's right/bottom are inclusive
}

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// ---- painters ----

void endSurface(Surface* s)
{
    // Ends the shared painter but keeps the Surface and its references. The raster pointer has to
    // go at the same time, since the image may get new bytes afterwards, and clearing the owner
    // makes the next painterOf set the hints and the clip again on the new painter.
    if (s && s->painter) {
        s->painter->end();
        s->painter.reset();
        s->raster = Raster{};
        s->stateOwner = nullptr;
    }
}

// Finds or creates the Surface of an image and adds a reference; no painter is opened yet. Each
// call has to be matched by one releaseSurface.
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
    // The last reference ends the painter and drops the Surface. This has to happen while the
    // image still exists, because the painter writes to it; s is gone after the erase.
    if (--s->refs <= 0) {
        endSurface(s);
        surfaces().erase(s->image);
    }
}

// Combines the limit set from outside with the context's own clip. An empty deviceClip means no
// limit, while an empty st.clip with hasClip set is still a clip, which is why the flag is kept
// apart from the region. Both are in device pixels, as the painter has no transform.
void applyClip(QPainter& p, const DCData& dc)
{
    QRegion clip;
    bool has = false;
    if (!dc.deviceClip.isEmpty()) {
        clip = dc.deviceClip;
        has = true;
    }
    if (dc.st.hasClip) {
        clip = has ? clip.intersected(dc.st.clip) : dc.st.clip;
        has = true;
    }
    if (has)
        p.setClipRegion(clip);
    else
        p.setClipping(false);
}

// The painter of a drawing context, begun on demand; 0 for information and metafile contexts.
QPainter* painterOf(DCData& dc)
{
    QPainter* p = nullptr;
    if (dc.type == DCType::Image || dc.type == DCType::Memory) {
        Surface* s = dc.surface;
        if (!s || !dc.image)
            return nullptr;
        // The painter stays open between calls, since beginning one for every line would be
        // costly. It is closed by endSurface, through GdiReleaseImage or the last release.
        if (!s->painter) {
            if (dc.image->isNull())
                return nullptr;
            s->painter = std::make_unique<QPainter>();
            if (!s->painter->begin(dc.image)) {
                s->painter.reset();
                return nullptr;
            }
            s->stateOwner = nullptr;
            // the painter has the image's own bytes from here on
            const QImage::Format f = dc.image->format();
            // Direct pixel access is offered for 32-bit formats; for others raster.bits stays null
            // and the painter does all the work. constBits is used because bits() could detach the
            // image and give it a second copy of the bytes, away from the one the painter writes.
            // The stride is counted in pixels, hence the division by 4.
            if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied)
                s->raster = Raster{reinterpret_cast<uint32_t*>(const_cast<uchar*>(dc.image->constBits())),
                                   int(dc.image->bytesPerLine() / 4), dc.image->width(), dc.image->height()};
        }
        p = s->painter.get();
        // Another context on the same image may have used the painter last and left its own clip
        // in it. The hints and the clip are set again when the context changes, and not on every
        // call. Pens and brushes aren't part of this: each drawing function sets those it needs.
        if (s->stateOwner != &dc) {
            s->stateOwner = &dc;
            p->setRenderHint(QPainter::Antialiasing, false);
            p->setRenderHint(QPainter::TextAntialiasing, false);
            applyClip(*p, dc);
        }
    } else if (dc.type == DCType::Printer) {
        // A printer context has a painter between StartDoc and EndDoc or AbortDoc. Outside a
        // document the drawing calls get null here.
        if (!dc.printPainter || !dc.printPainter->isActive())
            return nullptr;
        p = dc.printPainter.get();
    }
    return p;
}

// Has to follow every change of deviceClip, st.clip or st.hasClip. For an image it just gives up
// the ownership, so that the next painterOf applies the new clip. The printer's painter has no
// owner check and gets its clip at once.
void clipChanged(DCData& dc)
{
    if (dc.surface && dc.surface->stateOwner == &dc)
        dc.surface->stateOwner = nullptr;
    if (dc.type == DCType::Printer && dc.printPainter && dc.printPainter->isActive())
        applyClip(*dc.printPainter, dc);
}

// Tells the owner of the image that its pixels changed, through the callback given to
// CreateImageDC. Direct pixel writes have to come here as well, because Qt doesn't see them.
void drawn(DCData& dc)
{
    if (dc.onDraw)
        dc.onDraw();
}

// Modes without a case of their own are drawn as a plain copy.
QPainter::CompositionMode compositionFor(int rop2)
{
    switch (rop2) {
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// What a drawing call needs to know about the selected pen, copied out of the cache in the pen
// object. It starts as a null pen, so an early return from penOf means that nothing is stroked.
struct PenInfo {
    bool null = true;
    QPen pen;
    bool styled = false;  // dashes or dots
    const Object* object = nullptr;
    int width = 0;  // device pixels
    QPen thin;      // wide pens: see wideLine
};

PenInfo penOf(const DCData& dc)
{
    PenInfo pi;
    Object* o = object(dc.st.pen, Kind::Pen);
    if (!o || o->pen.lopnStyle == PS_NULL)
        return pi;
    pi.null = false;
    // The logical width is scaled by the current mapping, and whatever comes out below 1 is drawn
    // as one pixel; this covers width 0 too.
    int w = lenX(dc.st, o->pen.lopnWidth.x);
    if (w < 1)
        w = 1;
    // The Qt pens are kept in the pen object and rebuilt when the device width differs. Colour and
    // style needn't be compared, because they are fixed when the pen is created.
    if (o->qpenWidth != w) {
        QColor c = qcolor(o->pen.lopnColor);
        o->qpenStyled = false;
        if (w <= 1) {
            QPen pen(c, 0);  // cosmetic: one pixel whatever the mapping
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            // Dash patterns are given in on and off lengths, pixels for a one-pixel pen. They must
            // stay equal to the runs in dashesOf, or a dashed line would change its look depending
            // on whether the painter or plotLine draws it.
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
    // The thin pen is built along with a wide one, so it is read for widths above 1 and not
    // otherwise.
    if (w > 1)
        pi.thin = *o->qpenThin;
    return pi;
}

// A brush for filling; with an opaque background a hatch is laid on the background colour.
struct BrushInfo {
    bool null = true;
    QBrush brush;
    bool hatched = false;
    QColor background;
};

// Gives the Qt brush for a handle, made on first use and kept in the object. A handle that isn't a
// brush counts as a null brush. The background colour depends on the context and so isn't cached:
// it stays an invalid QColor unless a hatch is drawn in OPAQUE mode, and callers test isValid.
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
            // CreateBrushIndirect takes lbHatch as it comes, so the index is clamped to the six
            // patterns here before it reaches the array.
            o->qbrush = QBrush(c, styles[std::clamp(o->brush.lbHatch, 0, 5)]);
        } else {
            o->qbrush = QBrush(c);
        }
        o->qbrushMade = true;
    }
    bi.brush = *o->qbrush;
    if (o->brush.lbStyle == BS_HATCHED) {
        bi.hatched = true;
        if (dc.st.bkMode == OPAQUE)
            bi.background = qcolor(dc.st.bk);
    }
    return bi;
}

// Fills a path or shape with the brush of bi, background first for an opaque hatch.
template <class Fill>
void fillWith(QPainter& p, const BrushInfo& bi, Fill fill)
{
    // The callable may run twice, once for the background and once for the hatch, so it must draw
    // the same shape each time and change nothing else.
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
    // Dashes exist on one-pixel pens alone, so a plain one-pixel line in the background colour
    // covers exactly the gaps. As in fillWith, the callable has to be repeatable.
    if (pi.styled && dc.st.bkMode == OPAQUE) {
        QPen under(qcolor(dc.st.bk), 0);
        under.setCapStyle(Qt::FlatCap);
        p.setPen(under);
        stroke();
    }
    p.setPen(pi.pen);
    stroke();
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
    // Example: from (10,5) to (4,5), dx is -6 and m is 6, so the step is (1,0) and the line handed
    // to Qt runs from (11,5) to (5,5). Qt leaves out the pixel at 11, and 10 down to 5 remain,
    // without the end point 4.
    double m = std::max(std::abs(dx), std::abs(dy));
    QPointF step(-dx / m, -dy / m);
    p.drawLine(QPointF(a) + step, QPointF(b) + step);
}

// A wide solid line laid from w one-pixel lines side by side across its direction, ends
// included: the look of the display drivers' wide lines, at the cost of plain lines.
void wideLine(QPainter& p, QPoint a, QPoint b, int w)
{
    // A mostly horizontal line is stacked vertically and a steep one sideways. The offsets run
    // from -w/2: width 3 gives -1, 0, 1 and width 4 gives -2, -1, 0, 1. The caller must have set
    // the thin pen with square caps, or the end pixels would be missing.
    bool flat = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
    for (int k = 0; k < w; ++k) {
        int off = k - w / 2;
        QPoint d = flat ? QPoint(0, off) : QPoint(off, 0);
        p.drawLine(a + d, b + d);
    }
}

// The segments of a line or polyline with the pen of pi.
void strokeLines(QPainter& p, const PenInfo& pi, const QPolygon& pts)
{
    // Cosmetic pens have width 0 in Qt and go segment by segment. Each segment leaves out its end
    // pixel and the next one starts on it, so a joint is painted once, which matters when the mode
    // is XOR or NOT. The polyline's very last point stays unpainted, as in Windows.
    if (pi.pen.widthF() <= 1.0) {
        for (int i = 1; i < pts.size(); ++i)
            cosmeticLine(p, pts[i - 1], pts[i]);
    } else if (pts.size() == 2) {
        p.drawLine(pts[0], pts[1]);
    } else {
        p.drawPolyline(pts);
    }
}


// ---- direct pixels ----
// The chart's common drawing (lines, solid fills, with the copy mode and no clipping) writes
// straight into a 32-bit image. The painter draws into the same bytes, so what both draw keeps
// the order of the calls.

const Raster* directBits(DCData& dc)
{
    // Direct writes know no clip but the image's edges and simply overwrite, so a clip region or a
    // drawing mode other than copy sends the call to the painter.
    if ((dc.type != DCType::Image && dc.type != DCType::Memory) || !dc.image || dc.st.hasClip ||
        !dc.deviceClip.isEmpty() || dc.st.rop2 != R2_COPYPEN)
        return nullptr;
    // painterOf is called for its side effect: it opens the painter, which is when the raster is
    // filled in. The pointer returned is good until endSurface resets the raster, so it is fetched
    // anew for each drawing call.
    if (!painterOf(dc) || !dc.surface->raster.bits)
        return nullptr;
    return &dc.surface->raster;
}

// A COLORREF keeps red in the lowest byte, a 32-bit QImage pixel keeps it above green and blue, so
// the bytes change places: red, 0x0000FF, becomes 0xFFFF0000. With full alpha the value is the
// same in premultiplied formats.
uint32_t pixelOf(COLORREF c) { return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c)); }

// The on and off runs of the styled pens, in pixels.
const std::vector<int>* dashesOf(UINT style)
{
    // Runs alternate on, off, on, off, beginning with on, so every list has an even length and
    // starts over cleanly. A null result means a solid line.
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return &dash;
    case PS_DOT: return &dot;
    case PS_DASHDOT: return &dashDot;
    case PS_DASHDOTDOT: return &dashDotDot;
    default: return nullptr;
    }
}

// Bresenham from a towards b; the pixel at b only with includeEnd. Gaps of a styled line take
// the gap colour when opaqueGaps.
// Cuts the segment a-b to the box [lo, hiX] x [lo, hiY] (Liang-Barsky); false when it misses it.
bool clipSegment(QPoint& a, QPoint& b, double lo, double hiX, double hiY)
{
    // Treats the segment as start + t * (end - start), with t from 0 to 1, and narrows that range
    // against each of the four sides. p says whether the segment moves towards the inside of a
    // side or away from it, q how far the start lies inside it.
    const double x0 = a.x(), y0 = a.y(), ddx = double(b.x()) - x0, ddy = double(b.y()) - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-ddx, ddx, -ddy, ddy};
    const double q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the segment is wholly inside or wholly outside it, and dividing
        // by p is impossible.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p enters the box at t and raises the lower limit; a positive one leaves it
        // and lowers the upper limit. When the two cross, no part of the segment is inside.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Example: from (0,0) to (1000000,0) with hiX = 2848, the right side gives t1 = 0.002848 and
    // the end moves to (2848,0), while the start stays because t0 is 0.
    const QPoint na(int(std::lround(x0 + t0 * ddx)), int(std::lround(y0 + t0 * ddy)));
    const QPoint nb(int(std::lround(x0 + t1 * ddx)), int(std::lround(y0 + t1 * ddy)));
    a = na;
    b = nb;
    return true;
}

// Draws a line into 32-bit pixels, skipping whatever lies outside w x h. stride is in pixels. The
// gap colour is used with dashes and opaqueGaps; solid callers can pass 0 for it.
void plotLine(uint32_t* bits, int stride, int w, int h, QPoint a, QPoint b, uint32_t on, const std::vector<int>* dashes,
              bool opaqueGaps, uint32_t gap, bool includeEnd)
{
    // A segment reaching far beyond the image (a point of a degenerate scale) is first cut to
    // the image's neighbourhood, so that it costs no more than a line across the image. The
    // steps inside the image are those of the uncut line up to a rounding of the cut points.
    constexpr int kNear = 4096;
    auto far = [&](QPoint p) { return p.x() < -kNear || p.y() < -kNear || p.x() > w + kNear || p.y() > h + kNear; };
    // Cutting starts beyond 4096 pixels outside the image but cuts back to 2048, so the new end
    // points lie clearly off the image and the changed end pixel isn't seen. It also keeps the
    // step count and the error term small.
    if (far(a) || far(b)) {
        if (!clipSegment(a, b, -kNear / 2, w + kNear / 2, h + kNear / 2))
            return;
    }
    // dy is kept negative, so that err is the sum of both distances and one variable decides the
    // steps on both axes.
    int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy;
    int x = a.x(), y = a.y();
    // The number of pixels is the longer distance, plus one when the end is wanted: (0,0) to (5,2)
    // gives 5 pixels, x = 0 to 4, and 6 with includeEnd.
    int n = std::max(dx, -dy) + (includeEnd ? 1 : 0);
    // A negative coordinate turned unsigned becomes huge, so one comparison tests both limits. The
    // line stays inside the box of its two end points, so if both are in the image each pixel
    // between them is too, and the loop can do without tests.
    if (!dashes && unsigned(a.x()) < unsigned(w) && unsigned(a.y()) < unsigned(h) && unsigned(b.x()) < unsigned(w) &&
        unsigned(b.y()) < unsigned(h)) {
        // a solid line inside the image: the same steps without the checks
        std::ptrdiff_t at = std::ptrdiff_t(y) * stride + x;
        const std::ptrdiff_t stepY = std::ptrdiff_t(sy) * stride;
        for (int i = 0; i < n; ++i) {
            bits[at] = on;
            int e2 = 2 * err;
            // Example for (0,0) to (3,1): dx = 3, dy = -1 and err starts at 2. The loop writes
            // (0,0), then (1,0), then steps on both axes and writes (2,1); after that it stands on
            // (3,1), which is not written.
            if (e2 >= dy) {
                err += dy;
                at += sx;
            }
            if (e2 <= dx) {
                err += dx;
                at += stepY;
            }
        }
        return;
    }
    // run is the index in the list of dashes and left the pixels still to go in that run; runs
    // with an even index are painted. With {18, 6}, the 18th pixel brings left to 0, run becomes 1
    // and six pixels of gap follow.
    std::size_t run = 0;
    int left = dashes ? (*dashes)[0] : 0;
    for (int i = 0; i < n; ++i) {
        bool draw = !dashes || run % 2 == 0;
        if (unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h)) {
            if (draw)
                bits[std::size_t(y) * std::size_t(stride) + std::size_t(x)] = on;
            else if (opaqueGaps)
                bits[std::size_t(y) * std::size_t(stride) + std::size_t(x)] = gap;
        }
        // The pattern moves on for pixels outside the image too, so the dashes in view don't shift
        // when the start of the line lies off the edge.
        if (dashes && --left == 0) {
            run = (run + 1) % dashes->size();
            left = (*dashes)[run];
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Draws one segment in device pixels. True means that the call is finished, also when there was
// nothing to draw, such as with a null pen; false means that the pixels can't be reached directly
// and the painter has to draw.
bool directLine(DCData& dc, QPoint a, QPoint b)
{
    const Raster* raster = directBits(dc);
    if (!raster)
        return false;
    Object* o = object(dc.st.pen, Kind::Pen);
    if (!o || o->pen.lopnStyle == PS_NULL)
        return true;
    int width = std::max(1, lenX(dc.st, o->pen.lopnWidth.x));
    uint32_t* bits = raster->bits;
    const int stride = raster->stride, w = raster->width, h = raster->height;
    uint32_t on = pixelOf(o->pen.lopnColor);
    if (width <= 1) {
        // A line without its end point has no pixels when both ends coincide, so the image's owner
        // isn't notified either.
        if (a == b)
            return true;
        plotLine(bits, stride, w, h, a, b, on, dashesOf(o->pen.lopnStyle), dc.st.bkMode == OPAQUE, pixelOf(dc.st.bk),
                 false);
    } else {
        // wide lines are solid, laid side by side across their direction, ends included
        bool flat = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
        // The same offsets as in wideLine, so a wide line looks alike on both ways of drawing.
        // Styles are ignored at these widths: the lines are plotted without dashes.
        for (int k = 0; k < width; ++k) {
            int off = k - width / 2;
            QPoint d = flat ? QPoint(0, off) : QPoint(off, 0);
            plotLine(bits, stride, w, h, a + d, b + d, on, nullptr, false, 0, true);
        }
    }
    drawn(dc);
    return true;
}

// Fills columns x0 .. x1 of rows y0 .. y1 (inclusive; nothing where x1 < x0 or y1 < y0) with v,
// clipped to the image.
void fillSpan(uint32_t* bits, int stride, int w, int h, int x0, int y0, int x1, int y1, uint32_t v)
{
    // The limits are inclusive, and an inverted range survives the clamping as an inverted range
    // and writes nothing. directRectangle relies on this when the inside of a small box shrinks
    // away.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w - 1);
    y1 = std::min(y1, h - 1);
    if (x1 < x0 || y1 < y0)
        return;
    const int n = x1 - x0 + 1;
    uint32_t* const first = bits + std::size_t(x0);
    auto row = [&](int y) { return first + std::size_t(y) * std::size_t(stride); };
    // columns one and two pixels wide (thin bars, the sides of boxes) without a loop per row
    if (n == 1) {
        for (int y = y0; y <= y1; ++y)
            row(y)[0] = v;
    } else if (n == 2) {
        for (int y = y0; y <= y1; ++y) {
            uint32_t* p = row(y);
            p[0] = v;
            p[1] = v;
        }
    } else {
        for (int y = y0; y <= y1; ++y)
            std::fill_n(row(y), n, v);
    }
}

// Handles a solid brush on directly reachable pixels and answers false for all else, so that
// FillRect goes on with the painter. The brush is checked first, before a painter is opened for
// nothing. r's right and bottom are QRect's inclusive ones, as fillSpan wants them.
bool directFill(DCData& dc, const QRect& r, HBRUSH brush)
{
    Object* o = object(brush, Kind::Brush);
    if (!o || o->brush.lbStyle != BS_SOLID)
        return false;
    const Raster* raster = directBits(dc);
    if (!raster)
        return false;
    fillSpan(raster->bits, raster->stride, raster->width, raster->height, r.left(), r.top(), r.right(), r.bottom(),
             pixelOf(o->brush.lbColor));
    drawn(dc);
    return true;
}

// Rectangle straight into the pixels, for a solid one-pixel pen or none and a solid brush or
// none in MM_TEXT; false leaves it to the painter. The pixels are the painter's: the figure's
// box runs from the first corner's pixel to the one before the second corner (one pixel back
// past the first when the box is empty); a pen draws the box's border and the brush the inside,
// a null pen leaves the brush the box less its last column and row. Boxes one pixel wide or
// high with a pen are left to the painter.
bool directRectangle(DCData& dc, int l, int t, int r, int b)
{
    if (dc.st.mapMode != MM_TEXT)
        return false;
    Object* pen = object(dc.st.pen, Kind::Pen);
    Object* brush = object(dc.st.brush, Kind::Brush);
    const bool nullPen = !pen || pen->pen.lopnStyle == PS_NULL;
    const bool nullBrush = !brush || brush->brush.lbStyle == BS_NULL;
    // In MM_TEXT the logical pen width is the pixel width, so it can be compared with 1 without
    // mapping.
    if (!nullPen && (dashesOf(pen->pen.lopnStyle) || pen->pen.lopnWidth.x > 1))
        return false;
    if (!nullBrush && brush->brush.lbStyle != BS_SOLID)
        return false;
    const QRect d = devRect(dc.st, l, t, r, b);
    if (!nullPen && (d.width() == 1 || d.height() == 1))
        return false;
    const Raster* raster = directBits(dc);
    if (!raster)
        return false;
    uint32_t* bits = raster->bits;
    const int stride = raster->stride, w = raster->width, h = raster->height;
    // the box's corner pixels: from the first corner to one before the second
    const int xa = d.left(), xb = d.left() + d.width() - 1, ya = d.top(), yb = d.top() + d.height() - 1;
    // Example: Rectangle(10, 10, 20, 15) gives x 10 to 19 and y 10 to 14. An empty box, left =
    // right = 10, has xb = 9 and is put in order as 9 to 10, so it still covers two columns.
    const int x0 = std::min(xa, xb), x1 = std::max(xa, xb), y0 = std::min(ya, yb), y1 = std::max(ya, yb);
    if (nullPen) {
        if (!nullBrush)
            fillSpan(bits, stride, w, h, x0, y0, x1 - 1, y1 - 1, pixelOf(brush->brush.lbColor));
    } else {
        // The inside leaves one pixel free on every side for the border. In the example above it
        // is x 11 to 18 and y 11 to 13; with a null pen, the branch before this one fills x 10 to
        // 18 and y 10 to 13.
        if (!nullBrush)
            fillSpan(bits, stride, w, h, x0 + 1, y0 + 1, x1 - 1, y1 - 1, pixelOf(brush->brush.lbColor));
        const uint32_t on = pixelOf(pen->pen.lopnColor);
        // Two pixels or fewer across leave no inside, so the border is the whole box. Otherwise
        // the sides below start one row in, and no corner is written twice.
        if (x1 - x0 <= 1 || y1 - y0 <= 1) {
            fillSpan(bits, stride, w, h, x0, y0, x1, y1, on);  // all border
        } else {
            fillSpan(bits, stride, w, h, x0, y0, x1, y0, on);
            fillSpan(bits, stride, w, h, x0, y1, x1, y1, on);
            fillSpan(bits, stride, w, h, x0, y0 + 1, x0, y1 - 1, on);
            fillSpan(bits, stride, w, h, x1, y0 + 1, x1, y1 - 1, on);
        }
    }
    drawn(dc);
    return true;
}

// Sets the composition mode for a drawing mode and puts source-over back on leaving the scope,
// early returns included. The painter is shared and stays open, and other functions count on
// finding source-over.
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

// Metafile parameters are 16-bit words. Going through int16_t keeps negative numbers in two's
// complement, so -1 becomes 0xFFFF; larger values lose their upper bits, so 70000 becomes 4464.
std::vector<uint16_t> words(std::initializer_list<int> v)
{
    std::vector<uint16_t> w;
    w.reserve(v.size());
    for (int x : v)
        w.push_back(uint16_t(int16_t(x)));
    return w;
}

// A colour takes two words, the low one first: 0x00123456 is recorded as 0x3456, 0x0012.
void recordColor(DCData& dc, uint16_t fn, COLORREF c) { dc.rec->record(fn, {uint16_t(c & 0xFFFF), uint16_t(c >> 16)}); }

// count is in bytes of UTF-8, not in characters; a negative count means that the text ends at its
// terminator, and a null text gives an empty string.
QString qtext(const char* text, int count)
{
    if (!text)
        return {};
    if (count < 0)
        return QString::fromUtf8(text);
    return QString::fromUtf8(text, count);
}

QFont dcFont(DCData& dc)
{
    // Falls back to the system font when the state's handle no longer names a font. A metafile
    // context measures at scale 1, because the scale that matters is set when the file is played.
    Object* f = object(dc.st.font, Kind::Font);
    if (!f)
        f = object(kStockBase + SYSTEM_FONT);
    return qtFont(*f, fontPixelHeight(f->font, dc.type == DCType::Meta ? 1.0 : scaleY(dc.st)));
}

// Makes a context with Windows' default objects selected, but neither counted nor in the table.
// Each creator has to fill in its target, call retainState with +1 and then addObject, so that
// DeleteDC's matching -1 comes out even.
std::unique_ptr<Object> newDC(DCType type)
{
    auto o = std::make_unique<Object>(Kind::DC);
    o->dc = std::make_unique<DCData>();
    o->dc->type = type;
    o->dc->st.pen = kStockBase + BLACK_PEN;
    o->dc->st.brush = kStockBase + WHITE_BRUSH;
    o->dc->st.font = kStockBase + SYSTEM_FONT;
    return o;
}

// Counts how many context states, current and saved, hold an object; DeleteObject refuses while
// the count is above zero. Handle 0, such as the bitmap of a context that isn't a memory one, is
// skipped by the lookup.
void selectCount(HGDIOBJ h, int delta)
{
    if (Object* o = object(h))
        o->selected += delta;
}

// Takes or drops one reference to everything a state has selected. Every DCState that is stored,
// as the current one or on the save stack, needs one +1 and later one -1.
void retainState(const DCState& st, int delta)
{
    selectCount(st.pen, delta);
    selectCount(st.brush, delta);
    selectCount(st.font, delta);
    selectCount(st.bitmap, delta);
}

}  // namespace

// ---- device contexts ----

HDC CreateImageDC(QImage* image, std::function<void()> onDraw)
{
    // The context draws on the caller's image without owning it. The image must outlive the
    // context, as DeleteDC still ends the painter on it.
    if (!image)
        return 0;
    auto o = newDC(DCType::Image);
    o->dc->image = image;
    o->dc->surface = acquireSurface(image);
    o->dc->onDraw = std::move(onDraw);
    retainState(o->dc->st, +1);
    return addObject(std::move(o));
}

// Closes the painter on the image so that its owner can read, resize or replace the contents.
// Contexts on the image stay valid: their next drawing call opens a painter again on the same
// QImage object.
void GdiReleaseImage(QImage* image)
{
    auto it = surfaces().find(image);
    if (it != surfaces().end())
        endSurface(it->second.get());
}

// Limits the context from outside, on top of any clip the program selects; SaveDC and RestoreDC
// don't touch it. An empty region lifts the limit.
void SetDCDeviceClip(HDC hdc, const QRegion& region)
{
    if (DCData* dc = dcOf(hdc)) {
        dc->deviceClip = region;
        clipChanged(*dc);
    }
}

// With owns set, DeleteDC deletes the printer; otherwise the caller keeps it and has to keep it
// alive as long as the context. Nothing can be drawn until StartDoc has opened the painter.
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

QImage* ImageOfDC(HDC hdc)
{
    DCData* dc = dcOf(hdc);
    return dc && (dc->type == DCType::Image || dc->type == DCType::Memory) ? dc->image : nullptr;
}

HDC CreateCompatibleDC(HDC)
{
    auto o = newDC(DCType::Memory);
    // Drawing goes to the shared 1 x 1 bitmap until the program selects one of its own, so calls
    // made before that succeed but touch a single pixel.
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
    if (dev == "DISPLAY" || (driver && std::string(driver) == "DISPLAY"))
        return CreateIC("DISPLAY");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QString file = QString::fromStdString(out);
    // An output name ending in .pdf, in any case of letters, selects Qt's PDF writer and no
    // printer is looked up. Otherwise the named printer is used, or the default one when no name
    // is given.
    if (file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
    } else {
        QPrinterInfo info = dev.empty() ? QPrinterInfo::defaultPrinter()
                                        : QPrinterInfo::printerInfo(QString::fromStdString(dev));
        if (info.isNull())
            return 0;
        // A QPrinter is bound to its device when it is built, so the first one is replaced by one
        // made from the printer found. An unknown or invalid printer gives 0 and the unique_ptr
        // cleans up.
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (!printer->isValid())
            return 0;
    }
    // From the release on, the context is the printer's owner and frees it in DeleteDC.
    HDC hdc = CreatePrinterDC(printer.release(), true);
    if (devmode)
        ResetDC(hdc, devmode);
    return hdc;
}

// An information context has no surface: it answers questions about sizes and text, and most
// drawing calls report success on it without painting. The arguments aren't used.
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
    // The painter must end before the printer it paints on is deleted.
    if (dc->type == DCType::Printer) {
        if (dc->printPainter && dc->printPainter->isActive())
            dc->printPainter->end();
        dc->printPainter.reset();
        if (dc->ownsPrinter)
            delete dc->printer;
    }
    // A later context could be allocated at this same address. Were the surface still to name it
    // as owner, painterOf would take the newcomer for the old one and not apply its clip.
    if (dc->surface && dc->surface->stateOwner == dc)
        dc->surface->stateOwner = nullptr;
    releaseSurface(dc->surface);
    retainState(dc->st, -1);
    // States still on the save stack hold references as well. Without this their objects could
    // never be deleted.
    for (auto& s : dc->saved)
        retainState(s, -1);
    // Comes last, because it destroys the DCData that dc points to.
    removeObject(hdc);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    DCData* dc = dcOf(hdc);
    if (!dc)
        return 0;
    // Figures for a context without an image or printer when no screen is known either. The
    // resolution stays 96 for images and screens; a printer supplies its own.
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
    // Millimetres from pixels and resolution: 1024 * 25.4 / 96 = 270.9, so 271.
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

// Pushes a copy of the current state and returns the depth of the stack, 1 for the first save.
// RestoreDC accepts that number; 0 is left to mean failure.
int SaveDC(HDC hdc)
{
    DCData* dc = dcOf(hdc);
    if (!dc)
        return 0;
    if (dc->rec)
        dc->rec->record(META_SAVEDC, {});
    dc->saved.push_back(dc->st);
    // The copy on the stack holds its own references, so an object that is later deselected still
    // can't be deleted while a saved state needs it.
    retainState(dc->st, +1);
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved)
{
    DCData* dc = dcOf(hdc);
    if (!dc || dc->saved.empty())
        return FALSE;
    int n = int(dc->saved.size());
    // A positive number is the level SaveDC returned, a negative one counts back from the latest.
    // With three saved states, -1 means level 3 and -3 means level 1; 0 comes out as 4 through
    // neither path and is refused as below 1.
    int target = saved < 0 ? n + saved + 1 : saved;
    if (target < 1 || target > n)
        return FALSE;
    // Recorded as a relative number, since the levels may differ when the file is played: going to
    // level 2 of 3 is written as 2 - 3 - 1 = -2.
    if (dc->rec)
        dc->rec->record(META_RESTOREDC, words({target - n - 1}));
    // States saved after the target are thrown away together with their references; they can't be
    // restored any more.
    while (int(dc->saved.size()) > target) {
        retainState(dc->saved.back(), -1);
        dc->saved.pop_back();
    }
    DCState st = dc->saved.back();
    dc->saved.pop_back();
    // the restored state's objects were counted when saved; drop the current ones
    retainState(dc->st, -1);
    // The image and the surface have to follow the bitmap handle back. Otherwise the context would
    // go on drawing into the bitmap it had before the restore.
    if (dc->type == DCType::Memory && st.bitmap != dc->st.bitmap) {
        Object* bm = object(st.bitmap, Kind::Bitmap);
        releaseSurface(dc->surface);
        dc->image = bm ? bm->image.get() : nullptr;
        dc->surface = dc->image ? acquireSurface(dc->image) : nullptr;
    }
    dc->st = st;
    // Runs after the state is replaced, since for a printer it applies the clip found in dc->st at
    // once.
    clipChanged(*dc);
    return TRUE;
}

// ---- objects ----

HGDIOBJ GetStockObject(int n)
{
    makeStock();
    // Numbers in the range that have no object behind them give 0, like those outside it.
    if (n < 0 || n > SYSTEM_FIXED_FONT || !table().entries[kStockBase + n])
        return 0;
    return HGDIOBJ(kStockBase + n);
}

// Puts an object in the place for its kind and returns the one it replaces, which callers use to
// put it back. Two kinds differ: a region becomes the clip and gives back its complexity instead
// of a handle, and a bitmap is accepted by memory contexts alone.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    DCData* dc = dcOf(hdc);
    Object* o = object(h);
    if (!dc || !o)
        return 0;
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case Kind::Pen: slot = &dc->st.pen; break;
    case Kind::Brush: slot = &dc->st.brush; break;
    case Kind::Font: slot = &dc->st.font; break;
    case Kind::Region: {
        int kind = SelectClipRgn(hdc, h);
        return HGDIOBJ(kind);
    }
    case Kind::Bitmap: {
        if (dc->type != DCType::Memory)
            return 0;
        // The count covers saved states as well, so a bitmap that is held by some context's save
        // stack is refused too. Stock bitmaps may be shared.
        if (o->selected > 0 && h != dc->st.bitmap && !o->stock)
            return 0;  // a bitmap lives in one memory context at a time
        HBITMAP old = dc->st.bitmap;
        if (old == h)
            return old;
        // The old surface is let go first, which ends its painter when no other context uses it,
        // so the old bitmap's image is free for the program. Then image, surface and handle all
        // move to the new bitmap.
        releaseSurface(dc->surface);
        dc->image = o->image.get();
        dc->surface = acquireSurface(dc->image);
        selectCount(old, -1);
        selectCount(h, +1);
        dc->st.bitmap = h;
        return old;
    }
    default: return 0;
    }
    HGDIOBJ old = *slot;
    if (dc->rec)
        recordSelect(*dc, h);
    // Selecting the current object again mustn't count twice, or it could never be deleted. The
    // metafile record above is written even then.
    if (old != h) {
        selectCount(old, -1);
        ++o->selected;
        *slot = h;
    }
    return old;
}

// Refuses stock objects and everything still selected, so no context is left with a dead handle.
// Contexts and metafiles have their own functions for ending.
BOOL DeleteObject(HGDIOBJ h)
{
    Object* o = object(h);
    if (!o || o->stock || o->kind == Kind::DC || o->kind == Kind::Metafile)
        return FALSE;
    if (o->selected > 0)
        return FALSE;
    // Called while the object still exists and its handle is taken; removeObject below frees the
    // slot for another object.
    if (o->kind != Kind::Bitmap && o->kind != Kind::Region)
        recordDeleteEverywhere(h);
    // A surface under the bitmap's image means that a context still draws on it, and destroying
    // the image would leave the painter without its pixels.
    if (o->kind == Kind::Bitmap) {
        auto it = surfaces().find(o->image.get());
        if (it != surfaces().end())
            return FALSE;
    }
    removeObject(h);
    return TRUE;
}

int GetObjectType(HGDIOBJ h)
{
    Object* o = object(h);
    if (!o)
        return 0;
    switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Metafile: return OBJ_METAFILE;
    case Kind::DC:
        return o->dc->type == DCType::Meta ? OBJ_METADC : o->dc->type == DCType::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, int type)
{
    DCData* dc = dcOf(hdc);
    if (!dc)
        return 0;
    switch (type) {
    case OBJ_PEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_BITMAP: return dc->st.bitmap;
    default: return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    LOGPEN lp{UINT(style), POINT{width, 0}, color};
    return CreatePenIndirect(&lp);
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    // Styles above PS_INSIDEFRAME are refused. A negative style given to CreatePen becomes a very
    // large UINT and ends here too.
    if (!lp || lp->lopnStyle > PS_INSIDEFRAME)
        return 0;
    auto o = std::make_unique<Object>(Kind::Pen);
    o->pen = *lp;
    // Keeps the three colour bytes; pixelOf and the metafile records expect the top byte to be 0.
    // A negative width becomes 0, which penOf draws as one pixel.
    o->pen.lopnColor &= 0x00FFFFFF;
    if (o->pen.lopnWidth.x < 0)
        o->pen.lopnWidth.x = 0;
    return addObject(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    LOGBRUSH lb{BS_SOLID, color, 0};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return 0;
    LOGBRUSH lb{BS_HATCHED, color, hatch};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    // Pattern brushes and other styles aren't accepted, so brushInfo has to deal with solid,
    // hatched and null ones and no more.
    if (!lb || (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED))
        return 0;
    auto o = std::make_unique<Object>(Kind::Brush);
    o->brush = *lb;
    o->brush.lbColor &= 0x00FFFFFF;
    return addObject(std::move(o));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                 BYTE quality, BYTE pitchAndFamily, const char* face)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return 0;
    auto o = std::make_unique<Object>(Kind::Font);
    o->font = *lf;
    // The caller's array may be full to its last byte. fontPixelHeight reads the name as a
    // terminated string, so the terminator is forced here.
    o->font.lfFaceName[LF_FACESIZE - 1] = 0;
    return addObject(std::move(o));
}

// Without a buffer it returns the size needed; with one it copies at most size bytes and returns
// how many. Bitmaps, regions and contexts give 0.
int GetObject(HGDIOBJ h, int size, void* out)
{
    Object* o = object(h);
    if (!o)
        return 0;
    auto copy = [&](const void* src, int n) {
        if (!out)
            return n;
        n = std::min(n, size);
        std::memcpy(out, src, size_t(n));
        return n;
    };
    switch (o->kind) {
    case Kind::Pen: return copy(&o->pen, sizeof(LOGPEN));
    case Kind::Brush: return copy(&o->brush, sizeof(LOGBRUSH));
    case Kind::Font: return copy(&o->font, sizeof(LOGFONT));
    default: return 0;
    }
}

// ---- attributes ----

#define ZUP_DC_OR(ret)       \
    DCData* dc = dcOf(hdc);  \
    if (!dc)                 \
        return ret;

COLORREF SetTextColor(HDC hdc, COLORREF c)
{
    // The macro declares dc in the function's own scope and returns the given value when the
    // handle isn't a context, so it stands once, as a statement at the top.
    ZUP_DC_OR(CLR_INVALID)
    COLORREF old = dc->st.text;
    dc->st.text = c & 0x00FFFFFF;
    if (dc->rec)
        recordColor(*dc, META_SETTEXTCOLOR, dc->st.text);
    return old;
}
COLORREF GetTextColor(HDC hdc)
{
    ZUP_DC_OR(0)
    return dc->st.text;
}
COLORREF SetBkColor(HDC hdc, COLORREF c)
{
    ZUP_DC_OR(CLR_INVALID)
    COLORREF old = dc->st.bk;
    dc->st.bk = c & 0x00FFFFFF;
    if (dc->rec)
        recordColor(*dc, META_SETBKCOLOR, dc->st.bk);
    return old;
}
COLORREF GetBkColor(HDC hdc)
{
    ZUP_DC_OR(0)
    return dc->st.bk;
}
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
    // The drawing code compares the mode with OPAQUE and takes whatever else as transparent, so
    // other values are kept out here.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return setRecorded(hdc, &DCState::bkMode, META_SETBKMODE, mode);
}
int GetBkMode(HDC hdc)
{
    ZUP_DC_OR(0)
    return dc->st.bkMode;
}
UINT SetTextAlign(HDC hdc, UINT align) { return setRecorded(hdc, &DCState::align, META_SETTEXTALIGN, align); }
UINT GetTextAlign(HDC hdc)
{
    ZUP_DC_OR(0)
    return dc->st.align;
}
int SetROP2(HDC hdc, int mode) { return setRecorded(hdc, &DCState::rop2, META_SETROP2, mode); }
int GetROP2(HDC hdc)
{
    ZUP_DC_OR(0)
    return dc->st.rop2;
}
int SetPolyFillMode(HDC hdc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return setRecorded(hdc, &DCState::polyFill, META_SETPOLYFILLMODE, mode);
}
int GetPolyFillMode(HDC hdc)
{
    ZUP_DC_OR(0)
    return dc->st.polyFill;
}

// ---- mapping ----

int SetMapMode(HDC hdc, int mode)
{
    ZUP_DC_OR(0)
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int old = dc->st.mapMode;
    dc->st.mapMode = mode;
    // MM_TEXT is one pixel per unit. Resetting the extents means that a later change to a scalable
    // mode starts from scale 1 and not from extents left over from before.
    if (mode == MM_TEXT) {
        dc->st.wExt = SIZE{1, 1};
        dc->st.vExt = SIZE{1, 1};
    }
    if (dc->rec)
        dc->rec->record(META_SETMAPMODE, words({mode}));
    return old;
}
int GetMapMode(HDC hdc)
{
    ZUP_DC_OR(0)
    return dc->st.mapMode;
}

namespace {
// The 16-bit form of a coordinate pair, x in the low word and y in the high one: (-1, 2) gives
// 0x0002FFFF. Values outside 16 bits lose their upper part, so code that needs them uses the Ex
// functions.
DWORD pack(int x, int y) { return DWORD(uint16_t(int16_t(x))) | (DWORD(uint16_t(int16_t(y))) << 16); }
bool extentsFixed(const DCState& s) { return s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC; }
}  // namespace

namespace {

// An origin of the mapping (window or viewport), set or moved, and recorded in a metafile.
BOOL setOrigin(HDC hdc, POINT DCState::*member, uint16_t record, int x, int y, bool offset, POINT* old)
{
    ZUP_DC_OR(FALSE)
    POINT& org = dc->st.*member;
    if (old)
        *old = org;
    // When moving, the record gets the distance and not the new origin, because playing the file
    // moves whatever origin is set there. Words are in the file's order, y before x.
    org = offset ? POINT{org.x + x, org.y + y} : POINT{x, y};
    if (dc->rec)
        dc->rec->record(record, words({y, x}));
    return TRUE;
}

// An extent of the mapping: a metafile records any; elsewhere only the scalable modes take one,
// and never an extent of 0.
BOOL setExtent(HDC hdc, SIZE DCState::*member, uint16_t record, int cx, int cy, SIZE* old)
{
    ZUP_DC_OR(FALSE)
    SIZE& ext = dc->st.*member;
    if (old)
        *old = ext;
    // A metafile context stores and records the extent in any mode, 0 included, since the real
    // mapping is made when the file is played. scaleX and scaleY cope with a window extent of 0.
    if (dc->rec) {
        dc->rec->record(record, words({cy, cx}));
        ext = SIZE{cx, cy};
        return TRUE;
    }
    // The old extent has already been handed out at this point, so a refused call still tells the
    // caller what is in force.
    if (extentsFixed(dc->st) || cx == 0 || cy == 0)
        return FALSE;
    ext = SIZE{cx, cy};
    return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old)
{
    return setOrigin(hdc, &DCState::wOrg, META_SETWINDOWORG, x, y, false, old);
}
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old)
{
    return setExtent(hdc, &DCState::wExt, META_SETWINDOWEXT, cx, cy, old);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old)
{
    return setOrigin(hdc, &DCState::vOrg, META_SETVIEWPORTORG, x, y, false, old);
}
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old)
{
    return setExtent(hdc, &DCState::vExt, META_SETVIEWPORTEXT, cx, cy, old);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old)
{
    return setOrigin(hdc, &DCState::vOrg, META_OFFSETVIEWPORTORG, dx, dy, true, old);
}

// The older form returns the previous origin packed in a DWORD. A result of 0 can be a failure or
// a previous origin of (0,0); SetWindowOrgEx tells the two apart.
DWORD SetWindowOrg(HDC hdc, int x, int y)
{
    POINT old{};
    return SetWindowOrgEx(hdc, x, y, &old) ? pack(old.x, old.y) : 0;
}
DWORD SetWindowExt(HDC hdc, int cx, int cy)
{
    SIZE old{};
    return SetWindowExtEx(hdc, cx, cy, &old) ? pack(old.cx, old.cy) : 0;
}
DWORD SetViewportOrg(HDC hdc, int x, int y)
{
    POINT old{};
    return SetViewportOrgEx(hdc, x, y, &old) ? pack(old.x, old.y) : 0;
}
DWORD SetViewportExt(HDC hdc, int cx, int cy)
{
    SIZE old{};
    return SetViewportExtEx(hdc, cx, cy, &old) ? pack(old.cx, old.cy) : 0;
}
DWORD OffsetViewportOrg(HDC hdc, int dx, int dy)
{
    POINT old{};
    return OffsetViewportOrgEx(hdc, dx, dy, &old) ? pack(old.x, old.y) : 0;
}
DWORD OffsetWindowOrg(HDC hdc, int dx, int dy)
{
    POINT old{};
    return setOrigin(hdc, &DCState::wOrg, META_OFFSETWINDOWORG, dx, dy, true, &old) ? pack(old.x, old.y) : 0;
}
DWORD GetWindowOrg(HDC hdc)
{
    ZUP_DC_OR(0)
    return pack(dc->st.wOrg.x, dc->st.wOrg.y);
}
DWORD GetWindowExt(HDC hdc)
{
    ZUP_DC_OR(0)
    return pack(dc->st.wExt.cx, dc->st.wExt.cy);
}
DWORD GetViewportOrg(HDC hdc)
{
    ZUP_DC_OR(0)
    return pack(dc->st.vOrg.x, dc->st.vOrg.y);
}
DWORD GetViewportExt(HDC hdc)
{
    ZUP_DC_OR(0)
    return pack(dc->st.vExt.cx, dc->st.vExt.cy);
}
// Converts the points in place; a count of 0 or less changes nothing.
BOOL LPtoDP(HDC hdc, POINT* pts, int n)
{
    ZUP_DC_OR(FALSE)
    for (int i = 0; i < n; ++i)
        pts[i] = POINT{mapX(dc->st, pts[i].x), mapY(dc->st, pts[i].y)};
    return TRUE;
}
BOOL DPtoLP(HDC hdc, POINT* pts, int n)
{
    ZUP_DC_OR(FALSE)
    for (int i = 0; i < n; ++i)
        pts[i] = POINT{unmapX(dc->st, pts[i].x), unmapY(dc->st, pts[i].y)};
    return TRUE;
}

// ---- lines ----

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
    // The position is kept in logical units and mapped when a line is drawn, so a change of
    // mapping between MoveTo and LineTo moves the start of the line as well.
    dc->st.pos = POINT{x, y};
    if (dc->rec)
        dc->rec->record(META_MOVETO, words({y, x}));
    return TRUE;
}

DWORD GetCurrentPosition(HDC hdc)
{
    ZUP_DC_OR(0)
    return pack(dc->st.pos.x, dc->st.pos.y);
}

BOOL LineTo(HDC hdc, int x, int y)
{
    ZUP_DC_OR(FALSE)
    POINT from = dc->st.pos;
    // The position moves on before anything is drawn, so it is right on every way out: recording,
    // a null pen, or a context without a painter.
    dc->st.pos = POINT{x, y};
    if (dc->rec) {
        dc->rec->record(META_LINETO, words({y, x}));
        return TRUE;
    }
    // Tries the direct pixels first, then the painter with a plain pen, and last the general way
    // with a drawing mode or an opaque background.
    QPoint a = mapPt(dc->st, from.x, from.y), b = mapPt(dc->st, x, y);
    if (directLine(*dc, a, b))
        return TRUE;
    QPainter* p = painterOf(*dc);
    if (!p)
        return dc->type == DCType::Info;
    PenInfo pi = penOf(*dc);
    if (pi.null)
        return TRUE;
    if (dc->st.rop2 == R2_COPYPEN && !(pi.styled && dc->st.bkMode == OPAQUE)) {
        // the common case: one pen, no background under the dashes
        if (pi.width <= 1) {
            // Setting a pen makes Qt update its state, so it is skipped when the last line used
            // the same one.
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
    // Here a wide pen is stroked as one shape by strokeLines, so in XOR or NOT mode no pixel is
    // changed twice by overlapping ends.
    CompositionScope cs(*p, dc->st.rop2);
    QPolygon seg;
    seg << a << b;
    strokeWith(*p, *dc, pi, [&] { strokeLines(*p, pi, seg); });
    drawn(*dc);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int n)
{
    ZUP_DC_OR(FALSE)
    if (!pts || n < 2)
        return FALSE;
    if (dc->rec) {
        // The record starts with the number of points, followed by x and y of each in their
        // natural order, unlike the fixed-parameter records, which go backwards.
        std::vector<uint16_t> w{uint16_t(n)};
        for (int i = 0; i < n; ++i) {
            w.push_back(uint16_t(int16_t(pts[i].x)));
            w.push_back(uint16_t(int16_t(pts[i].y)));
        }
        dc->rec->record(META_POLYLINE, w);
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

// ---- filled shapes ----

namespace {

// Draws a closed figure: the interior with the selected brush, then the outline with the pen.
// Windows fills one pixel less on the right and at the bottom when the pen is null.
template <class Path>
BOOL figure(DCData& dc, Path makePath)
{
    // The steps shared by all closed shapes: makePath builds the outline in device coordinates,
    // the brush fills it, and then the pen goes over the edge, so the border lies on top of the
    // fill.
    QPainter* p = painterOf(dc);
    if (!p)
        return dc.type == DCType::Info;
    PenInfo pi = penOf(dc);
    BrushInfo bi = brushInfo(dc, dc.st.brush);
    // The path depends on whether there is a pen: with one it runs through pixel centres, without
    // one along pixel edges and one pixel smaller. The callable is told which case applies.
    QPainterPath fillPath = makePath(pi.null);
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
    // Example: a box from 10 to 20 gives pixels 10 to 19. With a pen the path runs from 10.5 to
    // 19.5, through the centres of the first and the last pixel; with a null pen it runs from 10
    // to 19 and covers pixels 10 to 18.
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
    // Qt counts arc angles on a circle that is then stretched to the box, so the offsets are
    // divided by the radii first. In a box 40 wide and 20 high, a point 20 right and 10 up of the
    // centre gives 45 degrees, not the 26.6 seen on screen. dy is negated because device y grows
    // downwards.
    return std::atan2(-dy / ry, dx / rx) * 180.0 / M_PI;
}

// The counter-clockwise way from a to b, above 0 and up to 360: from 350 to 10 it is 20. Equal
// angles give 360, so an arc whose two rays coincide is the whole ellipse, as in Windows.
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
        std::vector<uint16_t> w{uint16_t(n)};
        for (int i = 0; i < n; ++i) {
            w.push_back(uint16_t(int16_t(pts[i].x)));
            w.push_back(uint16_t(int16_t(pts[i].y)));
        }
        dc->rec->record(META_POLYGON, w);
        return TRUE;
    }
    return figure(*dc, [&](bool nullPen) {
        QPolygonF poly;
        poly.reserve(n);
        // The same half pixel as in figureBox: with a pen the outline goes through pixel centres.
        double off = nullPen ? 0.0 : 0.5;
        for (int i = 0; i < n; ++i) {
            QPoint d = mapPt(dc->st, pts[i].x, pts[i].y);
            poly << QPointF(d.x() + off, d.y() + off);
        }
        QPainterPath path;
        path.addPolygon(poly);
        path.closeSubpath();
        path.setFillRule(dc->st.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        return path;
    });
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b)
{
    ZUP_DC_OR(FALSE)
    if (dc->rec) {
        // The words go into the record in reverse order of the parameters, as the metafile format
        // has them; the other shapes below do the same.
        dc->rec->record(META_RECTANGLE, words({b, r, t, l}));
        return TRUE;
    }
    // Plain rectangles are taken care of without a path. False comes back before any pixel is
    // written, so figure can draw the whole shape.
    if (directRectangle(*dc, l, t, r, b))
        return TRUE;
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
        // Windows gives the width and height of the corner ellipse, Qt wants its radii, hence the
        // halves.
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
enum class ArcKind { Arc, Pie, Chord };

// The three shapes differ in how the ellipse's arc is closed. (xs,ys) and (xe,ye) needn't lie on
// the curve: just the direction from the centre counts, and the arc runs counter-clockwise from
// the first ray to the second.
BOOL arcShape(HDC hdc, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    ZUP_DC_OR(FALSE)
    if (dc->rec) {
        uint16_t fn = kind == ArcKind::Arc ? META_ARC : kind == ArcKind::Pie ? META_PIE : META_CHORD;
        dc->rec->record(fn, words({ye, xe, ys, xs, b, r, t, l}));
        return TRUE;
    }
    auto build = [&](bool nullPen, bool close) {
        QRectF box = figureBox(dc->st, l, t, r, b, nullPen);
        double off = nullPen ? 0.0 : 0.5;
        QPoint s = mapPt(dc->st, xs, ys), e = mapPt(dc->st, xe, ye);
        double a0 = rayAngle(box, QPointF(s.x() + off, s.y() + off));
        double a1 = rayAngle(box, QPointF(e.x() + off, e.y() + off));
        double span = spanCCW(a0, a1);
        QPainterPath path;
        // A pie starts at the centre, so arcTo adds the first radius and closing adds the second.
        // For a chord, arcMoveTo starts on the curve itself, and closing draws the straight line
        // between the ends.
        if (kind == ArcKind::Pie && close) {
            path.moveTo(box.center());
            path.arcTo(box, a0, span);
            path.closeSubpath();
        } else {
            path.arcMoveTo(box, a0);
            path.arcTo(box, a0, span);
            if (close)
                path.closeSubpath();
        }
        return path;
    };
    // An arc has no inside, so it skips figure and its brush. The path is built as for a visible
    // pen; with a null pen strokeWith draws nothing.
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
        // Selecting the brush and selecting the old one back write their own records around this
        // one, so playback fills with the right brush and then continues with the program's.
        dc->rec->record(META_PATBLT, words({int(PATCOPY & 0xFFFF), int(PATCOPY >> 16), rc->bottom - rc->top,
                                            rc->right - rc->left, rc->top, rc->left}));
        SelectObject(hdc, old);
        return 1;
    }
    QPainter* p = painterOf(*dc);
    if (!p)
        return dc->type == DCType::Info;
    QRect d = devRect(dc->st, rc->left, rc->top, rc->right, rc->bottom);
    // An empty rectangle is a success with nothing to paint, and the image's owner isn't notified.
    if (d.isEmpty())
        return 1;
    if (directFill(*dc, d, brush))
        return 1;
    BrushInfo bi = brushInfo(*dc, brush);
    if (!bi.null) {
        if (bi.background.isValid())
            p->fillRect(d, bi.background);  // an opaque background under the hatch
        p->fillRect(d, bi.brush);
    }
    drawn(*dc);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush)
{
    if (!rc)
        return 0;
    // Four sides, each one logical unit thick, inside the rectangle. They are mapped by FillRect,
    // so their thickness follows the scale. Corners are painted twice, which a copying fill
    // doesn't show.
    RECT e[4] = {{rc->left, rc->top, rc->right, rc->top + 1},
                 {rc->left, rc->bottom - 1, rc->right, rc->bottom},
                 {rc->left, rc->top, rc->left + 1, rc->bottom},
                 {rc->right - 1, rc->top, rc->right, rc->bottom}};
    int ok = 1;
    for (auto& r : e)
        ok &= FillRect(hdc, &r, brush);
    return ok;
}

namespace {
// Takes a region in device pixels. The rectangles of a QRegion don't overlap, so each pixel is
// inverted once; a second time would bring back the old colour.
void invertDevice(DCData& dc, const QRegion& region)
{
    QPainter* p = painterOf(dc);
    if (!p)
        return;
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    // Without a pen drawRect covers exactly the rectangle; an outline would invert one more column
    // and row.
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    for (const QRect& r : region)
        p->drawRect(r);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawn(dc);
}
}  // namespace

void InvertRect(HDC hdc, const RECT* rc)
{
    DCData* dc = dcOf(hdc);
    if (!dc || !rc)
        return;
    if (dc->rec) {
        // While recording, the inversion becomes a PATBLT record with DSTINVERT, so it needs no
        // record type of its own.
        PatBlt(hdc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
        return;
    }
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
    // Returns at once, because invertDevice has already notified the owner; falling through would
    // do it again.
    case DSTINVERT: invertDevice(*dc, QRegion(d)); return TRUE;
    case BLACKNESS: p->fillRect(d, Qt::black); break;
    case WHITENESS: p->fillRect(d, Qt::white); break;
    case PATINVERT: {
        BrushInfo bi = brushInfo(*dc, dc->st.brush);
        if (!bi.null) {
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p->fillRect(d, bi.brush);
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        break;
    }
    // Every other code is treated as a pattern copy, with PATCOPY as the usual one. A null brush
    // paints nothing.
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
        dc->rec->record(META_SETPIXEL, {uint16_t(c & 0xFFFF), uint16_t(c >> 16), uint16_t(int16_t(y)), uint16_t(int16_t(x))});
        return c;
    }
    QPainter* p = painterOf(*dc);
    if (!p)
        return CLR_INVALID;
    QPoint d = mapPt(dc->st, x, y);
    // Goes through the painter, so the clip applies to single pixels as well.
    p->fillRect(QRect(d, QSize(1, 1)), qcolor(c));
    drawn(*dc);
    return c & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    ZUP_DC_OR(CLR_INVALID)
    if (!dc->image)
        return CLR_INVALID;
    QPoint d = mapPt(dc->st, x, y);
    // Points outside the image give CLR_INVALID. Clipping isn't looked at, so a pixel that drawing
    // can't reach can still be read.
    if (!dc->image->rect().contains(d))
        return CLR_INVALID;
    QRgb v = static_cast<const QImage*>(dc->image)->pixel(d);
    return RGB(qRed(v), qGreen(v), qBlue(v));
}

// ---- text ----

namespace {

// Places and draws one line of text: measure, find the reference point, apply the alignment, move
// the position, paint the backgrounds, then the glyphs.
BOOL drawText(DCData& dc, int x, int y, UINT options, const RECT* rc, const QString& s, const int* dx)
{
    QPainter* p = painterOf(dc);
    if (!p)
        return dc.type == DCType::Info;
    QFont f = dcFont(dc);
    QFontMetrics m(f);
    int width = 0;
    // With dx the caller sets the advance of each character, in logical units; the array must have
    // one entry for each UTF-16 unit of s. The drawing loop below has to add up the same mapped
    // lengths, so that the background fits the text.
    if (dx) {
        for (int i = 0; i < s.size(); ++i)
            width += lenX(dc.st, dx[i]);
    } else {
        width = m.horizontalAdvance(s);
    }
    int height = m.ascent() + m.descent();
    // With TA_UPDATECP the text starts at the current position, and x and y are ignored.
    bool useCP = (dc.st.align & TA_UPDATECP) != 0;
    QPoint org = useCP ? mapPt(dc.st, dc.st.pos.x, dc.st.pos.y) : mapPt(dc.st, x, y);
    int left = org.x();
    // The alignment bits are compared as a group, since TA_CENTER contains TA_RIGHT's bit. For a
    // text 30 wide at 100, right alignment starts at 70 and centring at 85.
    switch (dc.st.align & 6) {
    case TA_RIGHT: left -= width; break;
    case TA_CENTER: left -= width / 2; break;
    default: break;
    }
    int top = org.y();
    // Brings the reference point to the top of the cell: by the full height when it is the bottom,
    // by the ascent when it is the baseline.
    switch (dc.st.align & 24) {
    case TA_BOTTOM: top -= height; break;
    case TA_BASELINE: top -= m.ascent(); break;
    default: break;
    }
    if (useCP && (dc.st.align & 6) == TA_LEFT)
        dc.st.pos.x = unmapX(dc.st, left + width);

    bool clipped = (options & ETO_CLIPPED) && rc;
    QRect box = rc ? devRect(dc.st, rc->left, rc->top, rc->right, rc->bottom) : QRect();
    // The painter is shared and stays open, so the temporary clip is wrapped in save and restore.
    // It is intersected with a clip already in force, because replacing that one would let text
    // out of the context's own clip.
    if (clipped) {
        p->save();
        p->setClipRect(box, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    // ETO_OPAQUE fills the caller's rectangle whatever the background mode is; the OPAQUE mode
    // below fills just the cell of the text.
    if ((options & ETO_OPAQUE) && rc && !box.isEmpty())
        p->fillRect(box, qcolor(dc.st.bk));
    if (dc.st.bkMode == OPAQUE && width > 0)
        p->fillRect(QRect(left, top, width, height), qcolor(dc.st.bk));
    p->setFont(f);
    p->setPen(qcolor(dc.st.text));
    p->setBrush(Qt::NoBrush);
    if (dx) {
        int cx = left;
        for (int i = 0; i < s.size(); ++i) {
            // Qt draws from the baseline, so the ascent is added to the top of the cell.
            p->drawText(QPoint(cx, top + m.ascent()), QString(s[i]));
            cx += lenX(dc.st, dx[i]);
        }
    } else {
        p->drawText(QPoint(left, top + m.ascent()), s);
    }
    if (clipped)
        p->restore();
    drawn(dc);
    return TRUE;
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count)
{
    ZUP_DC_OR(FALSE)
    if (!text)
        return FALSE;
    // A negative count means that the text runs to its terminator; otherwise count bytes are taken
    // and no terminator is needed.
    std::string bytes = count < 0 ? std::string(text) : std::string(text, size_t(count));
    if (dc->rec) {
        recordText(*dc, x, y, 0, nullptr, bytes, nullptr);
        return TRUE;
    }
    return drawText(*dc, x, y, 0, nullptr, QString::fromStdString(bytes), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rc, const char* text, int count, const int* dx)
{
    // A null text is taken as an empty one and not refused as in TextOut: with ETO_OPAQUE and a
    // rectangle, the call is then a plain fill in the background colour.
    ZUP_DC_OR(FALSE)
    std::string bytes = !text ? std::string() : count < 0 ? std::string(text) : std::string(text, size_t(count));
    if (dc->rec) {
        recordText(*dc, x, y, options, rc, bytes, dx);
        return TRUE;
    }
    return drawText(*dc, x, y, options, rc, QString::fromStdString(bytes), dx);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm)
{
    ZUP_DC_OR(FALSE)
    if (!tm)
        return FALSE;
    Object* fo = object(dc->st.font, Kind::Font);
    if (!fo)
        fo = object(kStockBase + SYSTEM_FONT);
    // The font is chosen in device pixels for the current scale, and its metrics are then divided
    // by that scale, because callers expect logical units.
    double sy = dc->type == DCType::Meta ? 1.0 : std::abs(scaleY(dc->st));
    double sx = dc->type == DCType::Meta ? 1.0 : std::abs(scaleX(dc->st));
    int px = fontPixelHeight(fo->font, sy);
    QFont f = qtFont(*fo, px);
    QFontMetrics m(f);
    auto ly = [&](int v) { return int(std::lround(v / (sy ? sy : 1))); };
    auto lx = [&](int v) { return int(std::lround(v / (sx ? sx : 1))); };
    *tm = TEXTMETRIC{};
    tm->tmAscent = ly(m.ascent());
    tm->tmDescent = ly(m.descent());
    // Added up from the rounded parts, so height equals ascent plus descent for the caller even
    // where rounding the whole would differ by one.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    // The part of the cell above the character height. At scale 1 with a 14-pixel font, ascent 13
    // and descent 3, it is 16 - 14 = 2.
    tm->tmInternalLeading = std::max(0, tm->tmHeight - ly(px));
    tm->tmExternalLeading = std::max(0, ly(m.leading()));
    tm->tmAveCharWidth = lx(m.averageCharWidth());
    tm->tmMaxCharWidth = lx(m.maxWidth());
    tm->tmWeight = fo->font.lfWeight ? fo->font.lfWeight : FW_NORMAL;
    tm->tmItalic = fo->font.lfItalic;
    tm->tmUnderlined = fo->font.lfUnderline;
    tm->tmStruckOut = fo->font.lfStrikeOut;
    tm->tmPitchAndFamily = fo->font.lfPitchAndFamily;
    tm->tmCharSet = fo->font.lfCharSet;
    return TRUE;
}

namespace {
// Measured texts in device pixels by font and text. Measuring shapes the text, which costs more
// than drawing a chart's lines, and the axes measure the same labels at every drawing. The key
// holds what qtFont makes the Qt font from and the pixel height.
std::pair<int, int> measuredText(Object& font, int pixels, const char* text, int count)
{
    static std::unordered_map<std::string, std::pair<int, int>> sizes;
    const LOGFONT& lf = font.font;
    const std::size_t n = !text ? 0 : count < 0 ? std::strlen(text) : std::size_t(count);
    std::string key;
    key.reserve(n + 48);
    // The numbers go into the key as raw bytes of fixed length, then the face name, a zero and the
    // text. The zero keeps face "A" with text "bc" apart from face "Ab" with text "c". As no
    // handle is in it, a reused handle can't bring up another font's sizes.
    const int numbers[] = {pixels, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfPitchAndFamily};
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    key.push_back('\0');
    if (n)
        key.append(text, n);
    if (auto it = sizes.find(key); it != sizes.end())
        return it->second;
    QFontMetrics m(qtFont(font, pixels));
    std::pair<int, int> wh{m.horizontalAdvance(qtext(text, count)), m.ascent() + m.descent()};
    // Emptying the whole table at the limit keeps its memory bounded without tracking which
    // entries are old; texts still in use are simply measured again.
    if (sizes.size() >= 50000)
        sizes.clear();
    sizes.emplace(std::move(key), wh);
    return wh;
}
}  // namespace

BOOL GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size)
{
    ZUP_DC_OR(FALSE)
    if (!size)
        return FALSE;
    Object* fo = object(dc->st.font, Kind::Font);
    if (!fo)
        fo = object(kStockBase + SYSTEM_FONT);
    double sy = dc->type == DCType::Meta ? 1.0 : std::abs(scaleY(dc->st));
    double sx = dc->type == DCType::Meta ? 1.0 : std::abs(scaleX(dc->st));
    // Uses the same pixel height as drawText does for this context, then turns the result into
    // logical units. The raw device size is what the cache holds, so contexts of different scales
    // can share entries when the pixel height agrees.
    auto [w, h] = measuredText(*fo, fontPixelHeight(fo->font, sy), text, count);
    size->cx = int(std::lround(w / (sx ? sx : 1)));
    size->cy = int(std::lround(h / (sy ? sy : 1)));
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, const char* text, int count)
{
    SIZE s{};
    if (!GetTextExtentPoint(hdc, text, count, &s))
        return 0;
    return pack(s.cx, s.cy);
}

int GetTextFace(HDC hdc, int count, char* face)
{
    ZUP_DC_OR(0)
    Object* fo = object(dc->st.font, Kind::Font);
    if (!fo || !face || count <= 0)
        return 0;
    // Gives the name the font was created with, not the face Qt may have put in its place. The
    // name is cut to fit, ended with a zero, and the length returned leaves that zero out.
    std::strncpy(face, fo->font.lfFaceName, size_t(count - 1));
    face[count - 1] = 0;
    return int(std::strlen(face));
}

// ---- bitmaps ----

HBITMAP CreateCompatibleBitmap(HDC, int w, int h)
{
    // Zero or negative sizes and sides above 16384 are refused before memory is asked for; a
    // failed allocation shows as a null image further down.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return 0;
    auto o = std::make_unique<Object>(Kind::Bitmap);
    // The context argument isn't used: bitmaps are 32-bit whatever the device, which is the format
    // directBits needs to write into a selected bitmap.
    o->image = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
    if (o->image->isNull())
        return 0;
    o->image->fill(Qt::black);
    return addObject(std::move(o));
}

// Just the size is used; the result is a black 32-bit bitmap like the one from
// CreateCompatibleBitmap.
HBITMAP CreateBitmap(int w, int h, UINT, UINT, const void*)
{
    return CreateCompatibleBitmap(0, w, h);
}

HBITMAP CreateBitmapFromImage(const QImage& image)
{
    if (image.isNull())
        return 0;
    auto o = std::make_unique<Object>(Kind::Bitmap);
    // Converted to the common 32-bit format and held as the bitmap's own image, so drawing on the
    // bitmap doesn't change the caller's.
    o->image = std::make_unique<QImage>(image.convertToFormat(QImage::Format_RGB32));
    return addObject(std::move(o));
}

const QImage* BitmapImage(HBITMAP h)
{
    Object* o = object(h, Kind::Bitmap);
    return o ? o->image.get() : nullptr;
}

DWORD GetBitmapDimension(HBITMAP h)
{
    const QImage* im = BitmapImage(h);
    return im ? pack(im->width(), im->height()) : 0;
}

BOOL StretchBlt(HDC hdest, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, DWORD rop)
{
    DCData* dst = dcOf(hdest);
    DCData* src = dcOf(hsrc);
    if (!dst || !src || !src->image)
        return FALSE;
    // Each side is mapped by its own context, so source and target may have different scales; the
    // painter stretches one to the other.
    QRect from = devRect(src->st, xs, ys, xs + ws, ys + hs);
    // The pixels are copied out before anything is painted, so a copy within one image reads the
    // old contents even where the two areas overlap.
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
    // An unsupported code leaves before the painter's mode has been touched, so there is nothing
    // to put back.
    default: return FALSE;
    }
    p->drawImage(to, part);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawn(*dst);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop)
{
    return StretchBlt(dest, x, y, w, h, src, xs, ys, w, h, rop);
}

// ---- regions ----

namespace {
HRGN newRegion(const QRegion& r)
{
    auto o = std::make_unique<Object>(Kind::Region);
    o->region = r;
    return addObject(std::move(o));
}
int regionKind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
QRegion* regionOf(HRGN h)
{
    Object* o = object(h, Kind::Region);
    return o ? &o->region : nullptr;
}
// Puts the corners in order and leaves out the right and bottom edge: (0,0,10,10) is 10 by 10
// pixels, up to 9.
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
    if (s.mapMode == MM_TEXT)
        return r.translated(s.vOrg.x - s.wOrg.x, s.vOrg.y - s.wOrg.y);
    QRegion out;
    // A QRect's right and bottom are inclusive, devRect's exclusive, hence the + 1. Neighbouring
    // rectangles then share the same mapped edge and no gap opens between them.
    for (const QRect& q : r)
        out += devRect(s, q.left(), q.top(), q.right() + 1, q.bottom() + 1);
    return out;
}
}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) { return newRegion(QRegion(winRect(l, t, r, b))); }
HRGN CreateRectRgnIndirect(const RECT* rc) { return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : 0; }
HRGN CreateEllipticRgn(int l, int t, int r, int b)
{
    QRect box = winRect(l, t, r, b);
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
    // Fewer than three points enclose no area; the result is a valid empty region, not a failure.
    return newRegion(n >= 3 ? QRegion(poly, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill) : QRegion());
}

// dest must be an existing region, whose contents are replaced. It may be the same as a or b,
// since the result is complete before it is assigned. RGN_COPY doesn't look at b.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode)
{
    QRegion* d = regionOf(dest);
    QRegion* ra = regionOf(a);
    if (!d || !ra)
        return ERROR_RGN;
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
BOOL RectInRegion(HRGN h, const RECT* rc)
{
    QRegion* r = regionOf(h);
    return r && rc && r->intersects(winRect(rc->left, rc->top, rc->right, rc->bottom));
}
BOOL EqualRgn(HRGN a, HRGN b)
{
    QRegion* ra = regionOf(a);
    QRegion* rb = regionOf(b);
    return ra && rb && *ra == *rb;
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
    // Adds 1 to get back from QRect's inclusive edges to the exclusive ones of a RECT; an empty
    // region gives all zeros.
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
    if (dc->rec) {
        // A recording gets the region as single rectangles in logical units, so the playing
        // context maps them.
        for (const QRect& q : *r)
            PatBlt(hdc, q.left(), q.top(), q.width(), q.height(), DSTINVERT);
        return TRUE;
    }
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
    // May run twice for an opaque hatch. fillWith has switched the pen off, so each rectangle is
    // covered exactly.
    fillWith(*p, bi, [&] {
        for (const QRect& q : dev)
            p->drawRect(q);
    });
    drawn(*dc);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN h)
{
    ZUP_DC_OR(FALSE)
    return FillRgn(hdc, h, dc->st.brush);
}

BOOL FrameRgn(HDC hdc, HRGN h, HBRUSH brush, int w, int hgt)
{
    ZUP_DC_OR(FALSE)
    QRegion* r = regionOf(h);
    if (!r)
        return FALSE;
    // the frame is the region less the region shrunk by w and h on every side
    QRegion inner = *r;
    // A point stays inside if moving by w or hgt in each of the four directions keeps it in the
    // region. For a region from 0 to 9 with w = 2 and hgt = 1, the inside is x 2 to 7 and y 1 to
    // 8, which leaves a frame two wide and one high.
    inner &= r->translated(w, 0);
    inner &= r->translated(-w, 0);
    inner &= r->translated(0, hgt);
    inner &= r->translated(0, -hgt);
    HRGN frame = newRegion(r->subtracted(inner));
    BOOL ok = FillRgn(hdc, frame, brush);
    // The frame region is a temporary table entry and has to go whether or not the fill succeeded,
    // or each call would use up a handle.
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
    // The context keeps its own copy, so the program can change or delete the region afterwards
    // without affecting the clip.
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
    // The rectangle comes in logical units and is mapped now, to be combined with a clip kept in
    // device pixels. Later changes of the mapping don't move the clip.
    dc->st.clip = dc->st.hasClip ? dc->st.clip.intersected(box) : box;
    dc->st.hasClip = true;
    clipChanged(*dc);
    return regionKind(dc->st.clip);
}

// ---- print jobs ----

HDC ResetDC(HDC hdc, const DEVMODE* dm)
{
    ZUP_DC_OR(0)
    if (dc->type != DCType::Printer || !dm || dc->docStarted)
        return 0;
    if (dm->dmFields & 0x0001)
        dc->printer->setPageOrientation(dm->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
    return hdc;
}

int StartDoc(HDC hdc, const DOCINFO* info)
{
    ZUP_DC_OR(SP_ERROR)
    if (dc->type != DCType::Printer || dc->docStarted)
        return SP_ERROR;
    if (info && info->lpszDocName)
        dc->printer->setDocName(QString::fromUtf8(info->lpszDocName));
    // The output file has to be set before the painter begins, because begin opens the output.
    if (info && info->lpszOutput && *info->lpszOutput)
        dc->printer->setOutputFileName(QString::fromUtf8(info->lpszOutput));
    dc->printPainter = std::make_unique<QPainter>();
    // If the printer can't be opened, the painter is dropped and docStarted stays false, so the
    // context can try again.
    if (!dc->printPainter->begin(dc->printer)) {
        dc->printPainter.reset();
        return SP_ERROR;
    }
    dc->printPainter->setRenderHint(QPainter::Antialiasing, false);
    dc->docStarted = true;
    dc->pageStarted = false;
    dc->pageDone = false;
    return 1;
}

int StartPage(HDC hdc)
{
    ZUP_DC_OR(SP_ERROR)
    if (!dc->docStarted || dc->pageStarted)
        return SP_ERROR;
    // Beginning the painter has already opened the first page. So the first StartPage adds none,
    // and a new page is asked for once a page has been ended.
    if (dc->pageDone)
        dc->printer->newPage();
    dc->pageStarted = true;
    return 1;
}

int EndPage(HDC hdc)
{
    ZUP_DC_OR(SP_ERROR)
    if (!dc->docStarted)
        return SP_ERROR;
    // Just notes that the page is complete. The feed waits for the next StartPage, so the document
    // doesn't end with an empty page.
    dc->pageStarted = false;
    dc->pageDone = true;
    return 1;
}

int EndDoc(HDC hdc)
{
    ZUP_DC_OR(SP_ERROR)
    if (!dc->docStarted)
        return SP_ERROR;
    // Ending the painter closes the document and hands it to the printer or the file. The context
    // can then start another one with StartDoc.
    dc->printPainter->end();
    dc->printPainter.reset();
    dc->docStarted = false;
    return 1;
}

int AbortDoc(HDC hdc)
{
    ZUP_DC_OR(SP_ERROR)
    if (!dc->docStarted)
        return SP_ERROR;
    // The abort comes before the painter ends, since ending it normally would finish the job as a
    // valid one.
    dc->printer->abort();
    if (dc->printPainter)
        dc->printPainter->end();
    dc->printPainter.reset();
    dc->docStarted = false;
    return 1;
}

// ---- Qt side ----

QFont FontOfHFONT(HFONT h)
{
    Object* fo = object(h, Kind::Font);
    if (!fo)
        fo = object(kStockBase + SYSTEM_FONT);
    return qtFont(*fo, fontPixelHeight(fo->font, 1.0));
}

// Counts contexts and regions as well as drawing objects, without the stock ones; a number that
// keeps growing points to handles that aren't deleted.
int GdiLiveObjectCount() { return table().live; }
