/*
 * Turns row-first, possibly fractional positions into whole device units and passes them to GDI as
 * text and shapes; other functions put a window or metafile on the clipboard and convert colours
 * and points. The text functions share one course: get a context, read the metrics of the font it
 * holds, set the colours, select the font where one is given, write. Guard objects undo these
 * steps in reverse order on return, so a context passed in gets its colours back. The shape
 * functions use the pen and brush already selected in the context. Nothing is kept between calls.
 */
#include "chart/drawnative.h"

#include "chart/gdiscope.h"
#include "platform/win/clipboard.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"

#include <algorithm>

double NumArg(const rt::Value& v) { return v.isNumber() ? v.num() : 0.0; }

namespace {

// The device context of a text helper: the one given, or the window's own for the call.
class TextDC {
public:
    TextDC(HWND hWnd, HDC hDC) : hWnd_(hWnd), dc_(hDC)
    {
        // Only a context fetched here is marked as own and released later; one passed in stays the
        // caller's. With neither a window nor a context dc() is 0, and the callers return without
        // drawing.
        if (!dc_ && hWnd_) {
            dc_ = GetDC(hWnd_);
            own_ = true;
        }
    }
    // The text functions declare their TextDC first, so it is destroyed last, after font and
    // colours have been put back into the still valid context.
    ~TextDC()
    {
        if (own_ && dc_)
            ReleaseDC(hWnd_, dc_);
    }
    // A copy would release the same context a second time.
    TextDC(const TextDC&) = delete;
    TextDC& operator=(const TextDC&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND hWnd_;
    HDC dc_;
    bool own_ = false;
};

// Text and background colour for one call, put back afterwards so a given context keeps its state.
class TextColours {
public:
    // SetTextColor and SetBkColor answer the colour they replace, so the initialisers set the new
    // colours and keep the old ones in one step.
    TextColours(HDC dc, COLORREF text, COLORREF back)
        : dc_(dc), text_(SetTextColor(dc, text)), back_(SetBkColor(dc, back))
    {
    }
    ~TextColours()
    {
        SetTextColor(dc_, text_);
        SetBkColor(dc_, back_);
    }
    TextColours(const TextColours&) = delete;
    TextColours& operator=(const TextColours&) = delete;

private:
    HDC dc_;
    COLORREF text_, back_;
};

}  // namespace

void WSAY(HWND hWnd, HDC hDC, double nRow, double nCol, const std::string& cText, std::optional<COLORREF> nClrText,
          std::optional<COLORREF> nClrBack, HFONT hFont, bool lPixel)
{
    TextDC t(hWnd, hDC);
    if (!t.dc())
        return;
    TEXTMETRIC tm{};
    GetTextMetrics(t.dc(), &tm);  // the font held before hFont goes in
    TextColours colours(t.dc(), nClrText.value_or(0x000000), nClrBack.value_or(0xFFFFFF));
    SelectScope font(t.dc(), hFont);
    // The product is rounded, not the cell number: column 2.5 at an average width of 7 is 17.5 and
    // becomes pixel 18.
    int x = lPixel ? ToCoord(nCol) : ToCoord(nCol * tm.tmAveCharWidth);
    int y = lPixel ? ToCoord(nRow) : ToCoord(nRow * tm.tmHeight);
    TextOut(t.dc(), x, y, cText.c_str(), int(cText.size()));
}

void WSAYRECT(HWND hWnd, HDC hDC, double nTop, double nLeft, const std::string& cText,
              std::optional<COLORREF> nClrText, std::optional<COLORREF> nClrBack, double nWidth, HFONT hFont)
{
    TextDC t(hWnd, hDC);
    if (!t.dc())
        return;
    TEXTMETRIC tm{};
    GetTextMetrics(t.dc(), &tm);
    TextColours colours(t.dc(), nClrText.value_or(0x000000), nClrBack.value_or(0xFFFFFF));
    SelectScope font(t.dc(), hFont);
    int left = ToCoord(nLeft), top = ToCoord(nTop);
    // The height follows the font the context held before hFont: 16 units from top 10 reach to 28.
    // Left edge and width are rounded separately, so 10.4 and 20.4 end at 30.
    RECT rc{left, top, left + ToCoord(nWidth), top + tm.tmHeight + 2};
    ExtTextOut(t.dc(), left, top, ETO_CLIPPED, &rc, cText.c_str(), int(cText.size()));
}

void WSAYCELL(HWND hWnd, HDC hDC, double nRow, double nCol, const std::string& cText,
              std::optional<COLORREF> nClrText, std::optional<COLORREF> nClrBack, double nWidth)
{
    TextDC t(hWnd, hDC);
    if (!t.dc())
        return;
    TEXTMETRIC tm{};
    GetTextMetrics(t.dc(), &tm);
    TextColours colours(t.dc(), nClrText.value_or(0x000000), nClrBack.value_or(0xFFFFFF));
    // The bottom is computed just as the top of the next row is, so neighbouring rows meet without
    // gap or overlap. At height 16, row 2 covers 32 to 48.
    int top = ToCoord(nRow * tm.tmHeight), bottom = ToCoord((nRow + 1) * tm.tmHeight);
    int left = ToCoord(nCol * tm.tmAveCharWidth);
    RECT rc{left, top, left + ToCoord(nWidth), bottom};
    // ETO_OPAQUE fills the rectangle with the background colour but does not clip, so text wider
    // than nWidth runs on past it.
    ExtTextOut(t.dc(), left, top, ETO_OPAQUE, &rc, cText.c_str(), int(cText.size()));
}

int NWNDCHRHEI(HWND hWnd, HFONT hFont)
{
    TextDC t(hWnd, 0);
    if (!t.dc())
        return 0;
    // Unlike in the output functions above, the font goes in before the metrics are read, because
    // its own height is wanted.
    SelectScope font(t.dc(), hFont);
    TEXTMETRIC tm{};
    GetTextMetrics(t.dc(), &tm);
    return tm.tmHeight;
}

void RECTANGLE(HDC hDC, double nTop, double nLeft, double nBottom, double nRight, HGDIOBJ hObject)
{
    SelectScope obj(hDC, hObject);
    Rectangle(hDC, ToCoord(nLeft), ToCoord(nTop), ToCoord(nRight), ToCoord(nBottom));
}

bool DREIECK(HDC hDC, double nRow1, double nCol1, double nRow2, double nCol2, double nRow3, double nCol3)
{
    POINT p[3] = {{ToCoord(nCol1), ToCoord(nRow1)}, {ToCoord(nCol2), ToCoord(nRow2)}, {ToCoord(nCol3), ToCoord(nRow3)}};
    return Polygon(hDC, p, 3) != FALSE;
}

bool POLYGON(HDC hDC, const std::vector<double>& aRows, const std::vector<double>& aCols)
{
    // The shorter list decides and 100 is the limit: five rows with three columns make three
    // points, and further entries are dropped.
    std::size_t n = std::min<std::size_t>({aRows.size(), aCols.size(), 100});
    if (n == 0)
        return false;
    std::vector<POINT> p(n);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = POINT{ToCoord(aCols[i]), ToCoord(aRows[i])};
    return Polygon(hDC, p.data(), int(n)) != FALSE;
}

bool POLYGON(HDC hDC, const rt::Value& aRows, const rt::Value& aCols)
{
    // Entries that are no number become 0 instead of being skipped, which keeps rows and columns
    // paired by position. A value that is no array gives an empty list, and nothing is drawn.
    auto numbers = [](const rt::Value& a) {
        std::vector<double> v;
        if (a.isArray())
            for (std::size_t i = 1; i <= a.len(); ++i)
                v.push_back(NumArg(a.at(i)));
        return v;
    };
    return POLYGON(hDC, numbers(aRows), numbers(aCols));
}

bool DRAWARC(HDC hDC, double nTop, double nLeft, double nBottom, double nRight, double nRowStart, double nColStart,
             double nRowEnd, double nColEnd)
{
    return Arc(hDC, ToCoord(nLeft), ToCoord(nTop), ToCoord(nRight), ToCoord(nBottom), ToCoord(nColStart),
               ToCoord(nRowStart), ToCoord(nColEnd), ToCoord(nRowEnd)) != FALSE;
}

// Bit 1 is blue, 2 green, 4 red, and 8 raises the level from 0x80 to 0xFF: index 4 is dark red, 12
// bright red. Higher bits are cut off, so 16 is black again.
COLORREF COLORTORGB(int nIndex)
{
    int i = nIndex & 0x0F;
    int level = (i & 8) ? 0xFF : 0x80;
    int b = (i & 1) ? level : 0, g = (i & 2) ? level : 0, r = (i & 4) ? level : 0;
    // Index 8 has no colour bit set and would come out black like 0.
    if ((i & 7) == 0 && (i & 8))
        return RGB(0x80, 0x80, 0x80);  // grey
    // Index 7 would come out as 0x80 in all three parts, the same grey as 8.
    if ((i & 7) == 7 && !(i & 8))
        return RGB(0xC0, 0xC0, 0xC0);  // silver
    return RGB(r, g, b);
}

bool WNDTOCLPB(HWND hWnd)
{
    WindowDC wdc(hWnd);
    if (!wdc)
        return false;
    MemoryDC mem(wdc);
    RECT rc{};
    GetClientRect(hWnd, &rc);
    // Made to match the window's context, because a fresh memory context holds a monochrome bitmap
    // and would yield another one.
    GdiObject<HBITMAP> bm(CreateCompatibleBitmap(wdc, rc.right, rc.bottom));
    if (!mem || !bm)
        return false;
    {
        // The inner block takes the bitmap out of the memory context before the clipboard gets it;
        // a bitmap handed over must not be selected anywhere.
        SelectScope drawn(mem, bm);
        BitBlt(mem, 0, 0, rc.right, rc.bottom, wdc, 0, 0, SRCCOPY);
    }
    if (SetClipboardData(CF_BITMAP, bm) == 0)
        return false;  // not taken: still ours, deleted here
    bm.release();      // the clipboard's now
    return true;
}

// The content passes from hMetaFile to bits, then to mf, and at last to the clipboard. Each
// failure exit frees what is held at that stage, so a new step in between needs its own clean-up.
bool MTFTOCLIP(HMETAFILE hMetaFile)
{
    HGLOBAL bits = GetMetaFileBits(hMetaFile);
    if (!bits) {
        DeleteMetaFile(hMetaFile);
        return false;
    }
    HMETAFILE mf = SetMetaFileBits(bits);
    if (!mf) {
        GlobalFree(bits);
        return false;
    }
    HGLOBAL g = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, sizeof(METAFILEPICT));
    if (!g) {
        DeleteMetaFile(mf);
        return false;
    }
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(g));
    if (!pict) {
        DeleteMetaFile(mf);
        GlobalFree(g);
        return false;
    }
    *pict = METAFILEPICT{MM_ANISOTROPIC, 12800, 9600, mf};
    // The block must be unlocked before the clipboard takes it. Once it is taken, neither the
    // block nor mf may be freed here.
    GlobalUnlock(g);
    if (SetClipboardData(CF_METAFILEPICT, g))
        return true;
    // not taken: the picture and its metafile are still ours to free
    DeleteMetaFile(mf);
    GlobalFree(g);
    return false;
}

bool CLIPHASFMT(UINT nFormat) { return IsClipboardFormatAvailable(nFormat) != FALSE; }

// Offsets add up over calls. Rounding is symmetric about zero, so a call with both amounts negated
// restores the origin exactly.
std::array<int, 2> OFFVIEWPOR(HDC hDC, double nX, double nY)
{
    POINT old{};
    OffsetViewportOrgEx(hDC, ToCoord(nX), ToCoord(nY), &old);
    return {old.x, old.y};
}

std::array<int, 2> GETCURSORP()
{
    POINT p{};
    GetCursorPos(&p);
    return {p.y, p.x};
}

std::vector<int> SCR2CLIENT(HWND hWnd, const std::vector<int>& a)
{
    // Missing numbers are filled in before the conversion, so {10, 20} also converts the screen
    // point 0, 0, and the last two results are generally not 0.
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : 0; };
    POINT p1{at(1), at(0)}, p2{at(3), at(2)};
    ScreenToClient(hWnd, &p1);
    ScreenToClient(hWnd, &p2);
    return {p1.y, p1.x, p2.y, p2.x};
}
