// The handle table, the stock objects, pens, brushes and fonts, and selecting objects into
// contexts.
#include "platform/win/gdi/gdi_draw.h"
#include "platform/win/gdi/gdi_qt.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cstring>

namespace gdi {
namespace {

// Owns the graphics objects and hands them out as 16-bit handles that index gHandles. Stock
// objects sit at fixed low handles and are never freed; others enter through addObject and leave
// through removeObject, which keeps some pens and brushes for newObject to reuse. Selecting an
// object into a context raises its selected count and lowers that of the one it replaces, and
// DeleteObject refuses while the count is above zero. Qt fonts are built from the stored LOGFONT
// on first use and cached in the object.
struct Table {
    std::unique_ptr<Object>* entries = gHandles;
    uint32_t next = 0x0100;  // handles below belong to the stock objects
    // Objects added by addObject and not yet removed; makeStock writes its entries directly, so
    // they are not counted.
    int live = 0;
};
Table& table()
{
    static Table t;
    return t;
}

// Constant-initialized, so it is already valid if another file's static initializer gets to
// makeStock first; stockReady then finds the work done.
bool stockMade = false;

void makeStock()
{
    if (stockMade)
        return;
    stockMade = true;
    auto& t = table();
    // The stock mark is what makes DeleteObject and removeObject leave the entry alone.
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
    // These heights are positive, so fontPixelHeight takes them as cell heights and the characters
    // come out smaller.
    font(OEM_FIXED_FONT, "Liberation Mono", 12, FW_NORMAL, BYTE(FIXED_PITCH) | BYTE(FF_MODERN));
    font(ANSI_FIXED_FONT, "Liberation Mono", 12, FW_NORMAL, BYTE(FIXED_PITCH) | BYTE(FF_MODERN));
    font(ANSI_VAR_FONT, "Liberation Sans", 12, FW_NORMAL, BYTE(VARIABLE_PITCH) | BYTE(FF_SWISS));
    font(SYSTEM_FONT, "Liberation Sans", 16, FW_BOLD, BYTE(VARIABLE_PITCH) | BYTE(FF_SWISS));
    font(DEVICE_DEFAULT_FONT, "Liberation Sans", 16, FW_NORMAL, BYTE(VARIABLE_PITCH) | BYTE(FF_SWISS));
    font(SYSTEM_FIXED_FONT, "Liberation Mono", 16, FW_NORMAL, BYTE(FIXED_PITCH) | BYTE(FF_MODERN));
    // Its stock mark also exempts it from selectBitmap's rule of one context per bitmap, so many
    // memory contexts can hold it at once.
    auto bm = std::make_unique<Object>(Kind::Bitmap);
    bm->image = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    bm->image->fill(Qt::black);
    bm->stock = true;
    t.entries[kStockBitmap] = std::move(bm);
}

// The stock objects are there before anything asks for a handle.
[[maybe_unused]] const bool stockReady = (makeStock(), true);

}  // namespace

// The default constructor of unique_ptr is constexpr, so the array is ready before any dynamic
// initializer runs; stockReady, defined above it, can fill it without the entries being reset
// afterwards.
std::unique_ptr<Object> gHandles[65536];

// Takes ownership. The search goes on from the last handle given out instead of from the start, so
// a freed handle is not reused until the search comes round to it. When no entry is free, the
// object is destroyed and 0 returned.
HANDLE addObject(std::unique_ptr<Object> obj)
{
    makeStock();
    auto& t = table();
    for (int tries = 0; tries < 65536; ++tries) {
        HANDLE h = HANDLE(t.next);
        // After 0xFFFF the search wraps to 0x0100, which keeps it out of the stock range and away
        // from handle 0.
        t.next = t.next >= 0xFFFF ? 0x0100 : t.next + 1;
        if (!t.entries[h]) {
            t.entries[h] = std::move(obj);
            ++t.live;
            return h;
        }
    }
    return 0;  // the table is full
}

namespace {

// Pens and brushes given up, kept for the next ones: a chart makes and deletes a pen and a
// brush for every bar.
std::vector<std::unique_ptr<Object>>& spares()
{
    static std::vector<std::unique_ptr<Object>> s;
    return s;
}

}  // namespace

// A spare pen can come back as a brush and the other way round, so the fields of both are reset
// whatever the kind.
std::unique_ptr<Object> newObject(Kind kind)
{
    auto& s = spares();
    if (s.empty())
        return std::make_unique<Object>(kind);
    std::unique_ptr<Object> o = std::move(s.back());
    s.pop_back();
    // only pens and brushes are kept: what else they hold was never set
    o->kind = kind;
    o->selected = 0;
    o->pen = LOGPEN{};
    o->brush = LOGBRUSH{};
    // penOf never asks for a width below 1, so -1 forces it to build a new QPen; otherwise a
    // reused pen of equal width would draw in its former colour.
    o->qpenWidth = -1;
    o->qpen.reset();
    o->qpenThin.reset();
    o->qpenStyled = false;
    o->qbrushMade = false;
    o->qbrush.reset();
    return o;
}

// Does not look at the selected count; DeleteObject checks that before calling.
void removeObject(HANDLE h)
{
    auto& t = table();
    if (h && t.entries[h] && !t.entries[h]->stock) {
        const Kind kind = t.entries[h]->kind;
        // Moving the object out empties the table entry, so the handle is free at once in either
        // branch. With 64 spares waiting, further ones are destroyed.
        if ((kind == Kind::Pen || kind == Kind::Brush) && spares().size() < 64)
            spares().push_back(std::move(t.entries[h]));
        else
            t.entries[h].reset();
        --t.live;
    }
}

// A negative height is the character height itself, a positive one the height of the whole cell,
// and 0 counts as a cell of 16. If ascent and descent add up to 115 at 100 pixels, a cell of 16
// gives 16 * 100 / 115, rounded to 14, while -16 gives 16.
int fontPixelHeight(const LOGFONT& lf, double scaleY)
{
    int h = lf.lfHeight;
    if (h == 0)
        h = 16;
    double px = std::abs(h) * std::abs(scaleY);
    if (h > 0) {
        // a cell height: find the character height whose ascent + descent make it
        QFont f(QString::fromUtf8(lf.lfFaceName));
        f.setPixelSize(100);
        QFontMetricsF m(f);
        double cell = m.ascent() + m.descent();
        if (cell > 0)
            px = px * 100.0 / cell;
    }
    // Qt does not accept a pixel size of 0 or less, which a small scale could otherwise produce.
    return std::max(1, int(std::lround(px)));
}

QFont qtFont(Object& font, int pixelHeight)
{
    // The cache holds a single size, so asking for another rebuilds the font and replaces it. The
    // initial -1 matches no height from fontPixelHeight, which returns at least 1.
    if (font.qfontPixels == pixelHeight)
        return *font.qfont;
    const LOGFONT& lf = font.font;
    // strnlen bounds the read even if the name fills the array without a terminator.
    QString face = QString::fromUtf8(lf.lfFaceName, int(strnlen(lf.lfFaceName, LF_FACESIZE)));
    QFont f;
    if (!face.isEmpty())
        f.setFamily(face);
    else
        f.setFamily(QStringLiteral("Liberation Sans"));
    // The low two bits hold the pitch and the high four the family. The hint only guides Qt's
    // choice of a substitute when the named face is not available.
    if ((lf.lfPitchAndFamily & 0xF0) == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH)
        f.setStyleHint(QFont::Monospace);
    else if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        f.setStyleHint(QFont::Serif);
    else
        f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelHeight);
    int w = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    f.setWeight(QFont::Weight(std::clamp(w, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // Without kerning a character's advance does not depend on its neighbours.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::NoAntialias);
    font.qfontPixels = pixelHeight;
    font.qfont = f;
    return f;
}

void selectCount(HGDIOBJ h, int delta)
{
    if (Object* o = object(h))
        o->selected += delta;
}

// Counts a whole state's hold on its four objects, or drops it with a negative delta. Handles of 0
// are passed over, because that table entry stays empty.
void retainState(const DCState& st, int delta)
{
    selectCount(st.pen, delta);
    selectCount(st.brush, delta);
    selectCount(st.font, delta);
    selectCount(st.bitmap, delta);
}

}  // namespace gdi

using namespace gdi;

// ---- objects ----

HGDIOBJ GetStockObject(int n)
{
    makeStock();
    // A number inside the range for which makeStock made nothing also gives 0.
    if (n < 0 || n > SYSTEM_FIXED_FONT || !table().entries[kStockBase + n])
        return 0;
    return HGDIOBJ(kStockBase + n);
}

namespace {

// A bitmap into a memory context: the context then draws on the bitmap's surface. Kept out of
// SelectObject, whose common calls (the pens, brushes and fonts of each drawing) need none of it.
[[gnu::noinline]] HGDIOBJ selectBitmap(DCData* dc, HGDIOBJ h, Object* o)
{
    if (dc->type != DCType::Memory)
        return 0;
    if (o->selected > 0 && h != dc->st.bitmap && !o->stock)
        return 0;  // a bitmap lives in one memory context at a time
    HBITMAP old = dc->st.bitmap;
    // Selecting the same bitmap again must leave the surface and the counts as they are.
    if (old == h)
        return old;
    // The old surface is given back before dc->surface is overwritten, or its reference could no
    // longer be released.
    releaseSurface(dc->surface);
    dc->image = o->image.get();
    dc->surface = acquireSurface(dc->image);
    selectCount(old, -1);
    selectCount(h, +1);
    dc->st.bitmap = h;
    return old;
}

}  // namespace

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
    // The result here is SelectClipRgn's return value, not the handle of a previous region.
    case Kind::Region: return HGDIOBJ(SelectClipRgn(hdc, h));
    case Kind::Bitmap: return selectBitmap(dc, h, o);
    default: return 0;
    }
    HGDIOBJ old = *slot;
    // Recorded even when h is already selected; only the counts below depend on a change.
    if (dc->rec)
        recordSelect(*dc, h);
    if (old != h) {
        if (Object* was = object(old))
            --was->selected;
        ++o->selected;
        *slot = h;
    }
    return old;
}

BOOL DeleteObject(HGDIOBJ h)
{
    Object* o = object(h);
    if (!o || o->stock || o->kind == Kind::DC || o->kind == Kind::Metafile)
        return FALSE;
    // A context still holds the handle in its state; freeing it would let addObject give the same
    // number to another object.
    if (o->selected > 0)
        return FALSE;
    // Recorders keep handles in their object tables, so they are told while h still names this
    // object.
    if (o->kind != Kind::Bitmap && o->kind != Kind::Region)
        recordDeleteEverywhere(h);
    if (o->kind == Kind::Bitmap) {
        // Surfaces are keyed by the image's address and point to it, so the image must outlive its
        // surface.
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
    // lopnStyle is unsigned, so a negative style passed to CreatePen becomes a huge value and is
    // refused here too.
    if (!lp || lp->lopnStyle > PS_INSIDEFRAME)
        return 0;
    auto o = newObject(Kind::Pen);
    o->pen = *lp;
    o->pen.lopnColor &= 0x00FFFFFF;
    // A width of 0 is drawn one device pixel wide, as penOf raises anything below 1.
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
    if (!lb || (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED))
        return 0;
    auto o = newObject(Kind::Brush);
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
    // Made afresh rather than by newObject, which does not reset the font fields.
    auto o = std::make_unique<Object>(Kind::Font);
    o->font = *lf;
    // fontPixelHeight reads the name up to its terminator, so one is forced whatever the caller
    // passed.
    o->font.lfFaceName[LF_FACESIZE - 1] = 0;
    return addObject(std::move(o));
}

int GetObject(HGDIOBJ h, int size, void* out)
{
    Object* o = object(h);
    if (!o)
        return 0;
    auto copy = [&](const void* src, int n) {
        // Without a buffer the caller gets the full size needed. With one, at most size bytes are
        // copied and that number is returned, so a size of 4 yields the first 4 bytes of the
        // structure.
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

QFont FontOfHFONT(HFONT h)
{
    Object* fo = object(h, Kind::Font);
    // A handle that is no font falls back to the stock system font, so a usable QFont always comes
    // back. The scale of 1.0 leaves out any context's mapping.
    if (!fo)
        fo = object(kStockBase + SYSTEM_FONT);
    return qtFont(*fo, fontPixelHeight(fo->font, 1.0));
}

// Spare pens and brushes are not included, since removeObject has already counted them off.
int GdiLiveObjectCount() { return table().live; }
