// Text: drawing with the selected font, its metrics and measured extents.
#include "platform/win/gdi/gdi_draw.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstring>
#include <string>

using namespace gdi;

namespace {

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
    Object* f = object(dc.st.font, Kind::Font);
    if (!f)
        f = object(kStockBase + SYSTEM_FONT);
    return qtFont(*f, fontPixelHeight(f->font, dc.type == DCType::Meta ? 1.0 : scaleY(dc.st)));
}

BOOL drawText(DCData& dc, int x, int y, UINT options, const RECT* rc, const QString& s, const int* dx)
{
    QPainter* p = painterOf(dc);
    if (!p)
        return dc.type == DCType::Info;
    QFont f = dcFont(dc);
    QFontMetrics m(f);
    int width = 0;
    if (dx) {
        for (int i = 0; i < s.size(); ++i)
            width += lenX(dc.st, dx[i]);
    } else {
        width = m.horizontalAdvance(s);
    }
    int height = m.ascent() + m.descent();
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
    case TA_BASELINE: top -= m.ascent(); break;
    default: break;
    }
    if (useCP && (dc.st.align & 6) == TA_LEFT)
        dc.st.pos.x = unmapX(dc.st, left + width);

    bool clipped = (options & ETO_CLIPPED) && rc;
    QRect box = rc ? devRect(dc.st, rc->left, rc->top, rc->right, rc->bottom) : QRect();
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
    std::string bytes = count < 0 ? std::string(text) : std::string(text, size_t(count));
    if (dc->rec) {
        recordText(*dc, x, y, 0, nullptr, bytes, nullptr);
        return TRUE;
    }
    return drawText(*dc, x, y, 0, nullptr, QString::fromStdString(bytes), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rc, const char* text, int count, const int* dx)
{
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
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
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
    std::strncpy(face, fo->font.lfFaceName, size_t(count - 1));
    face[count - 1] = 0;
    return int(std::strlen(face));
}
