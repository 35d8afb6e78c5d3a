// Text: drawing with the selected font, its metrics and measured extents.
#include "platform/win/gdi/gdi_draw.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

using namespace gdi;

namespace {

// Draws text, measures it and reports the metrics of the selected font. Drawing calls copy the
// text into a byte string, then either record it or pass it to drawText. Drawing and extent
// measuring share a table of shaped texts, so a label measured first is not measured again when
// drawn at the same pixel height. Fonts are measured in device pixels, and the metrics and extents
// returned are divided back into logical units. A negative count means that the text ends at its
// zero byte.
QString qtext(const char* text, int count)
{
    if (!text)
        return {};
    if (count < 0)
        return QString::fromUtf8(text);
    return QString::fromUtf8(text, count);
}

// Texts shaped once by font and text, in device pixels: width, ascent and descent, and the
// glyphs to draw. Shaping costs more than drawing a chart's lines, and the axes and the legend
// measure and draw the same labels at every drawing. The key holds what qtFont makes the Qt font
// from and the pixel height.
struct Shaped {
    int width = 0, ascent = 0, descent = 0;
    bool laidOut = false;
    double lineAscent = 0;  // the glyphs' baseline below their origin
    QList<QGlyphRun> runs;
    // The pixels the painter sets for the glyphs, as runs on rows relative to the text's left
    // end on its baseline: taken from the painter's own drawing once (see glyphPixels).
    enum class Pixels : uint8_t { Unknown, Taken, PainterOnly };
    Pixels pixels = Pixels::Unknown;
    struct Span {
        int dy, dx0, dx1;  // dx1 inclusive
    };
    std::vector<Span> spans;
    QRect ink;  // the box of the spans, in the same terms (empty: none)
};

Shaped& shapedText(Object& font, int pixels, const char* text, std::size_t n)
{
    static std::unordered_map<std::string, Shaped> texts;
    static std::string key;  // kept for its room: a text already shaped is found without a new key
    const LOGFONT& lf = font.font;
    key.clear();
    const int numbers[] = {pixels, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfPitchAndFamily};
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    key.push_back('\0');
    if (n)
        key.append(text, n);
    if (auto it = texts.find(key); it != texts.end())
        return it->second;
    QFontMetrics m(qtFont(font, pixels));
    Shaped sh;
    sh.width = m.horizontalAdvance(qtext(text, int(n)));
    sh.ascent = m.ascent();
    sh.descent = m.descent();
    if (texts.size() >= 50000)
        texts.clear();
    return texts.emplace(key, std::move(sh)).first->second;
}

// The glyphs of a shaped text, laid out on first drawing.
void layOut(Shaped& sh, const QFont& f, const std::string& bytes)
{
    if (sh.laidOut)
        return;
    QTextLayout layout(QString::fromStdString(bytes), f);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    sh.lineAscent = line.isValid() ? line.ascent() : 0;
    sh.runs = layout.glyphRuns();
    sh.laidOut = true;
}

// The laid-out glyphs' boxes, relative to the text's left end on its baseline, with room around
// them for what a glyph sets beyond its box.
QRect glyphRoom(const Shaped& sh)
{
    QRectF glyphs;
    for (const QGlyphRun& run : sh.runs)
        glyphs |= run.boundingRect();
    const int margin = 4 + (sh.ascent + sh.descent) / 2;
    return glyphs.translated(0, -sh.lineAscent).toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

// The pixels that the painter sets when it draws the laid-out glyphs of sh with font f and the
// render hints of `like` into an image of the format, its left end on the baseline at a whole
// pixel: the glyphs are drawn once into an image of their own, white on black, at the same
// fractions of a pixel, and read back. A font drawn with anything but whole pixels (smoothed),
// or glyphs reaching the edge of that image, keep to the painter.
void glyphPixels(Shaped& sh, const QFont& f, const QPainter& like, QImage::Format format)
{
    sh.pixels = Shaped::Pixels::PainterOnly;
    const QRect area = glyphRoom(sh);
    if (area.isEmpty() || int64_t(area.width()) * area.height() > (int64_t(1) << 22))
        return;
    constexpr QRgb kOff = 0xFF000000, kOn = 0xFFFFFFFF;
    QImage scratch(area.size(), format);
    scratch.fill(kOff);
    {
        QPainter p(&scratch);
        p.setRenderHints(like.renderHints());
        p.setFont(f);
        p.setPen(QColor(255, 255, 255));
        p.setBrush(Qt::NoBrush);
        const QPointF origin(-area.left(), -area.top() - sh.lineAscent);
        for (const QGlyphRun& run : sh.runs)
            p.drawGlyphRun(origin, run);
    }
    std::vector<Shaped::Span> spans;
    for (int sy = 0; sy < scratch.height(); ++sy) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(sy));
        for (int sx = 0; sx < scratch.width(); ++sx) {
            if (row[sx] == kOff)
                continue;
            if (row[sx] != kOn)
                return;  // smoothed
            const int from = sx;
            while (sx + 1 < scratch.width() && row[sx + 1] == kOn)
                ++sx;
            if (sy == 0 || sy + 1 == scratch.height() || from == 0 || sx + 1 == scratch.width())
                return;  // may reach beyond
            spans.push_back(Shaped::Span{sy + area.top(), from + area.left(), sx + area.left()});
        }
    }
    for (const Shaped::Span& span : spans)
        sh.ink |= QRect(QPoint(span.dx0, span.dy), QPoint(span.dx1, span.dy));
    sh.spans = std::move(spans);
    sh.pixels = Shaped::Pixels::Taken;
}

// The glyphs of sh written straight into the pixels of dc's image, left end at x on the
// baseline y, as the painter p would draw them there in the text colour: where nothing clips,
// the painter draws plainly and the image has 32-bit pixels. False leaves them to the painter.
bool directGlyphs(DCData& dc, const QPainter& p, Shaped& sh, const QFont& f, int x, int y)
{
    if ((dc.type != DCType::Image && dc.type != DCType::Memory) || !dc.image || !dc.surface ||
        !dc.surface->raster.bits || dc.st.hasClip || !dc.deviceClip.isEmpty() || p.hasClipping() ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1.0 ||
        !p.deviceTransform().isIdentity())
        return false;
    if (sh.pixels == Shaped::Pixels::Unknown)
        glyphPixels(sh, f, p, dc.image->format());
    if (sh.pixels != Shaped::Pixels::Taken)
        return false;
    const Raster& r = dc.surface->raster;
    const uint32_t v = qcolor(dc.st.text).rgba();
    for (const Shaped::Span& s : sh.spans) {
        const int64_t row = int64_t(y) + s.dy;
        if (row < 0 || row >= r.height)
            continue;
        const int64_t from = std::max<int64_t>(int64_t(x) + s.dx0, 0);
        const int64_t to = std::min<int64_t>(int64_t(x) + s.dx1, r.width - 1);
        if (from <= to)
            std::fill_n(r.bits + row * r.stride + from, to - from + 1, v);
    }
    return true;
}

// The lines that wait by themselves on dc's image (their box is kept as they come), or none.
const HeldShapes* linesAlone(const DCData& dc)
{
    const Surface* s = dc.surface;
    if (!s || !s->pending.empty() || s->held.count != 0 || s->held.lines.empty())
        return nullptr;
    return &s->held;
}

BOOL drawText(DCData& dc, int x, int y, UINT options, const RECT* rc, const std::string& bytes, const int* dx)
{
    if (dc.type == DCType::Info)
        return TRUE;
    Object* fo = object(dc.st.font, Kind::Font);
    if (!fo)
        fo = object(kStockBase + SYSTEM_FONT);
    const int pixels = fontPixelHeight(fo->font, dc.type == DCType::Meta ? 1.0 : scaleY(dc.st));
    const QFont f = qtFont(*fo, pixels);
    Shaped& sh = shapedText(*fo, pixels, bytes.data(), bytes.size());
    const QString s = dx ? QString::fromStdString(bytes) : QString();  // drawn character by character
    int width = 0;
    if (dx) {
        for (int i = 0; i < s.size(); ++i)
            width += lenX(dc.st, dx[i]);
    } else {
        width = sh.width;
    }
    const int ascent = sh.ascent;
    int height = sh.ascent + sh.descent;
    bool useCP = (dc.st.align & TA_UPDATECP) != 0;
    QPoint org = useCP ? mapPt(dc.st, dc.st.pos.x, dc.st.pos.y) : mapPt(dc.st, x, y);
    int left = org.x();
    switch (dc.st.align & 6) {
    case TA_RIGHT: left -= width; break;
    case TA_CENTER: left -= width / 2; break;
    default: break;
    }
    int top = org.y();
    switch (dc.st.align & 24) {
    case TA_BOTTOM: top -= height; break;
    case TA_BASELINE: top -= ascent; break;
    default: break;
    }
    QRect box = rc ? devRect(dc.st, rc->left, rc->top, rc->right, rc->bottom) : QRect();
    if (!dx)
        layOut(sh, f, bytes);
    // Lines waiting by themselves need not be written first where the text cannot touch them:
    // the glyphs' own pixels where an earlier drawing took them, else their boxes with room
    // around them, or for text drawn character by character the cell and a font height around
    // it; and the boxes the text fills.
    QPainter* p = nullptr;
    if (const HeldShapes* lines = linesAlone(dc)) {
        QRect touched;
        if (dx)
            touched = QRect(left, top, std::max(width, 0), height).adjusted(-pixels, -pixels, pixels, pixels);
        else
            touched = (sh.pixels == Shaped::Pixels::Taken ? sh.ink : glyphRoom(sh)).translated(left, top + ascent);
        if (dc.st.bkMode == OPAQUE && width > 0)
            touched |= QRect(left, top, width, height);
        if ((options & ETO_OPAQUE) && rc)
            touched |= box;
        const bool clear = touched.right() < lines->left || touched.left() > lines->right ||
                           touched.bottom() < lines->top || touched.top() > lines->bottom;
        if (clear)
            p = beginPainter(dc);
    }
    if (!p)
        p = painterOf(dc);
    if (!p)
        return FALSE;
    if (useCP && (dc.st.align & 6) == TA_LEFT)
        dc.st.pos.x = unmapX(dc.st, left + width);

    bool clipped = (options & ETO_CLIPPED) && rc;
    if (clipped) {
        p->save();
        p->setClipRect(box, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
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
            p->drawText(QPoint(cx, top + ascent), QString(s[i]));
            cx += lenX(dc.st, dx[i]);
        }
    } else {
        if (!directGlyphs(dc, *p, sh, f, left, top + ascent)) {
            const QPointF origin(left, top + ascent - sh.lineAscent);
            for (const QGlyphRun& run : sh.runs)
                p->drawGlyphRun(origin, run);
        }
    }
    if (clipped)
        p->restore();
    drawn(dc);
    return TRUE;
}

// The context's font, or the system font where none is selected.
Object* selectedFont(const DCData& dc)
{
    Object* fo = object(dc.st.font, Kind::Font);
    return fo ? fo : object(kStockBase + SYSTEM_FONT);
}

// Device units per logical unit for text measures; a metafile records logical units as they are.
double textScale(const DCData& dc, double scale)
{
    // A mapping with y upwards has a negative scale; sizes must stay positive.
    return dc.type == DCType::Meta ? 1.0 : std::abs(scale);
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count)
{
    ZUP_DC_OR(FALSE)
    if (!text)
        return FALSE;
    std::string bytes = count < 0 ? std::string(text) : std::string(text, size_t(count));
    if (dc->rec) {
        recordText(*dc, x, y, 0, nullptr, bytes, nullptr);
        return TRUE;
    }
    return drawText(*dc, x, y, 0, nullptr, bytes, nullptr);
}

// Unlike TextOut this accepts a null text, which lets a caller fill or clip a rectangle without
// writing anything.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rc, const char* text, int count, const int* dx)
{
    ZUP_DC_OR(FALSE)
    std::string bytes = !text ? std::string() : count < 0 ? std::string(text) : std::string(text, size_t(count));
    if (dc->rec) {
        recordText(*dc, x, y, options, rc, bytes, dx);
        return TRUE;
    }
    return drawText(*dc, x, y, options, rc, bytes, dx);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm)
{
    ZUP_DC_OR(FALSE)
    if (!tm)
        return FALSE;
    Object* fo = selectedFont(*dc);
    const double sy = textScale(*dc, scaleY(dc->st));
    const double sx = textScale(*dc, scaleX(dc->st));
    int px = fontPixelHeight(fo->font, sy);
    QFont f = qtFont(*fo, px);
    QFontMetrics m(f);
    // Converts pixels to logical units, rounding halves away from zero: 15 pixels at scale 2 give
    // 8. A scale of 0 is taken as 1 to avoid dividing by it.
    auto ly = [&](int v) { return int(std::lround(v / (sy ? sy : 1))); };
    auto lx = [&](int v) { return int(std::lround(v / (sx ? sx : 1))); };
    *tm = TEXTMETRIC{};
    tm->tmAscent = ly(m.ascent());
    tm->tmDescent = ly(m.descent());
    // Summed after rounding so that the parts add up: at scale 2, ascent 15 and descent 5 give 8 +
    // 3 = 11, though 20 pixels alone would give 10.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = std::max(0, tm->tmHeight - ly(px));
    tm->tmExternalLeading = std::max(0, ly(m.leading()));
    tm->tmAveCharWidth = lx(m.averageCharWidth());
    tm->tmMaxCharWidth = lx(m.maxWidth());
    // A weight of 0 in the font means no preference and is reported as normal.
    tm->tmWeight = fo->font.lfWeight ? fo->font.lfWeight : FW_NORMAL;
    tm->tmItalic = fo->font.lfItalic;
    tm->tmUnderlined = fo->font.lfUnderline;
    tm->tmStruckOut = fo->font.lfStrikeOut;
    tm->tmPitchAndFamily = fo->font.lfPitchAndFamily;
    tm->tmCharSet = fo->font.lfCharSet;
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size)
{
    ZUP_DC_OR(FALSE)
    if (!size)
        return FALSE;
    Object* fo = selectedFont(*dc);
    const double sy = textScale(*dc, scaleY(dc->st));
    const double sx = textScale(*dc, scaleX(dc->st));
    // A null text counts as empty: its width is 0, but the height is still that of the font.
    const std::size_t n = !text ? 0 : count < 0 ? std::strlen(text) : std::size_t(count);
    const Shaped& sh = shapedText(*fo, fontPixelHeight(fo->font, sy), text, n);
    const int w = sh.width, h = sh.ascent + sh.descent;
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
