/*
 * Wraps GDI drawing for the chart code, taking coordinates as row before column and turning them
 * into x and y through ToCoord. Window-based helpers look up the window's hDC at each call, so
 * they follow a context swapped in during a paint. SETPEN and DELPEN share one file-wide stack and
 * must be called in pairs, last in first out, with the drawing in between. The hourglass keeps its
 * own file-wide state, and the colour helpers all work from one table of 16 values.
 */
#include "chart/draw.h"

#include "platform/fw/twindow.h"
#include "platform/rt/rterror.h"
#include "platform/win/window.h"

#include <algorithm>

namespace {

HDC dcOf(fw::TWindow* oWnd) { return oWnd ? oWnd->hDC : 0; }

// One SETPEN call: the window drawn on, the pen that was selected before, and the new pen that
// DELPEN has to delete.
struct PenEntry {
    fw::TWindow* oWnd = nullptr;
    HGDIOBJ previous = 0;
    HPEN made = 0;
};
std::array<PenEntry, 10> aPens;
int nDepth = 0;

HCURSOR hSavedCursor = 0;
bool lCursorSaved = false;  // an "on" call kept a cursor (which may be 0: the windows' own)

// COLORREF holds blue in the high byte and red in the low one, so 0x800000 is navy. The order must
// match ColorNames, and COLORRED relies on entries 1 to 6 being the dark forms of 9 to 14.
constexpr std::array<COLORREF, 16> kColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

}  // namespace

void INITDRAW(fw::TWindow* oWnd)
{
    if (oWnd)
        oWnd->GetDC();
}

void RELEASEDRA(fw::TWindow* oWnd)
{
    if (oWnd)
        oWnd->ReleaseDC();
}

void SETPEN(fw::TWindow* oWnd, int nStyle, double nWidth, COLORREF nColor)
{
    // Checked before the pen is created, so a full stack throws without leaving a pen behind or
    // changing the context.
    if (nDepth >= int(aPens.size()))
        throw rt::RtError(rt::EG_LIMIT, "pen stack full", "SETPEN");
    // A width of 0 or less still pushes an entry, with an invisible pen, so that callers can pair
    // it with DELPEN like any other.
    HPEN pen = nWidth > 0 ? CreatePen(nStyle, ToCoord(nWidth), nColor) : CreatePen(PS_NULL, 0, 0);
    HGDIOBJ previous = SelectObject(dcOf(oWnd), pen);
    aPens[std::size_t(nDepth++)] = PenEntry{oWnd, previous, pen};
}

void DELPEN()
{
    if (nDepth <= 0)
        throw rt::RtError(rt::EG_BOUND, "pen stack empty", "DELPEN");
    PenEntry e = aPens[std::size_t(--nDepth)];
    aPens[std::size_t(nDepth)] = PenEntry{};
    // GDI does not delete a pen that is still selected, so the previous one goes back first. It
    // goes into the context the window holds now, which should therefore be the one SETPEN used.
    if (e.previous)
        SelectObject(dcOf(e.oWnd), e.previous);
    DeleteObject(e.made);  // refused only while some context still holds it
}

int PenDepth() { return nDepth; }

void DRAWLINE(fw::TWindow* oWnd, double nRow1, double nCol1, double nRow2, double nCol2)
{
    HDC dc = dcOf(oWnd);
    MoveTo(dc, ToCoord(nCol1), ToCoord(nRow1));
    // LineTo leaves out the end point itself.
    LineTo(dc, ToCoord(nCol2), ToCoord(nRow2));
}

void DRAWREC(fw::TWindow* oWnd, double nTop, double nLeft, double nBottom, double nRight, HBRUSH oBrush)
{
    if (oBrush)
        RECTANGLE(dcOf(oWnd), nTop, nLeft, nBottom, nRight, oBrush);
    else
        DRAWREC2(oWnd, nTop, nLeft, nBottom, nRight);
}

void DRAWREC2(fw::TWindow* oWnd, double nTop, double nLeft, double nBottom, double nRight)
{
    HDC dc = dcOf(oWnd);
    int t = ToCoord(nTop), l = ToCoord(nLeft), b = ToCoord(nBottom), r = ToCoord(nRight);
    // Each side starts on the point the one before left out, so the closed path has all four
    // corners. Unlike FILLREC, the outline includes the bottom row and the right column.
    MoveTo(dc, l, t);
    LineTo(dc, l, b);
    LineTo(dc, r, b);
    LineTo(dc, r, t);
    LineTo(dc, l, t);
}

void FILLREC(fw::TWindow* oWnd, double nTop, double nLeft, double nBottom, double nRight, HBRUSH oBrush)
{
    RECT rc{ToCoord(nLeft), ToCoord(nTop), ToCoord(nRight), ToCoord(nBottom)};
    FillRect(dcOf(oWnd), &rc, oBrush);
}

const std::array<const char*, 16>& ColorNames()
{
    static const std::array<const char*, 16> names = {
        "Schwarz", "Marineblau", "Grün", "Seegrün", "Kastanienbraun", "Purpurrot", "Beige", "Silber",
        "Grau",    "Blau",       "Hellgrün", "Hellblau", "Hellrot", "Pink",      "Gelb",  "Weiß",
    };
    return names;
}

int RGBTOCOLOR(COLORREF nColor)
{
    // Drops the high byte, which is not part of the colour, before comparing.
    nColor &= 0x00FFFFFF;
    for (std::size_t i = 0; i < kColours.size(); ++i)
        if (kColours[i] == nColor)
            return int(i);
    // An unknown colour gives the same index as black, so the result cannot tell the two apart.
    return 0;
}

COLORREF COLORRED(COLORREF nColor, int)
{
    nColor &= 0x00FFFFFF;
    // White and silver step down through the greys. Bright colours move eight entries back, for
    // example 0xFF0000 at index 9 to 0x800000 at index 1. Everything else, the dark colours and
    // grey included, becomes black.
    if (nColor == 0xFFFFFF)
        return 0xC0C0C0;
    if (nColor == 0xC0C0C0)
        return 0x808080;
    for (int i = 9; i <= 14; ++i)
        if (kColours[std::size_t(i)] == nColor)
            return kColours[std::size_t(i - 8)];
    return 0x000000;
}

HBRUSH DefBrush(int nStyle, COLORREF nRGB)
{
    // GDI numbers its hatches from 0, so style 1 becomes HS_HORIZONTAL and style 6 HS_DIAGCROSS. A
    // style outside 1 to 6 gives a solid brush.
    if (nStyle >= 1 && nStyle <= 6)
        return CreateHatchBrush(nStyle - 1, nRGB);
    return CreateSolidBrush(nRGB);
}

void CURSORHOUR(HWND hWnd, bool lOn)
{
    if (lOn) {
        SetCapture(hWnd);
        // There is room for one cursor only, so "on" calls must not be nested: a second one would
        // keep the hourglass as the cursor to restore.
        hSavedCursor = SetCursor(LoadCursor(0, IDC_WAIT));
        lCursorSaved = true;
        return;
    }
    // The flag decides, not the handle, because a kept cursor of 0 is valid and has to be restored
    // too. The capture is released even without an earlier "on" call.
    if (lCursorSaved)
        SetCursor(hSavedCursor);
    hSavedCursor = 0;
    lCursorSaved = false;
    ReleaseCapture();
}

HRGN CRRECTRGN(double nTop, double nLeft, double nBottom, double nRight)
{
    return CreateRectRgn(ToCoord(nLeft), ToCoord(nTop), ToCoord(nRight), ToCoord(nBottom));
}

HRGN CRELLRGN(double nTop, double nLeft, double nBottom, double nRight)
{
    return CreateEllipticRgn(ToCoord(nLeft), ToCoord(nTop), ToCoord(nRight), ToCoord(nBottom));
}

HRGN CRPOLYRGN(const std::vector<double>& aRows, const std::vector<double>& aCols)
{
    // Points beyond the shorter list or beyond the fiftieth are dropped.
    std::size_t n = std::min<std::size_t>({aRows.size(), aCols.size(), 50});
    std::vector<POINT> p(n);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = POINT{ToCoord(aCols[i]), ToCoord(aRows[i])};
    return CreatePolygonRgn(p.data(), int(n), ALTERNATE);
}

int COMBINERGN(HRGN hDest, HRGN hSrc1, HRGN hSrc2, int nMode) { return CombineRgn(hDest, hSrc1, hSrc2, nMode); }

bool INVERTRGN(HDC hDC, HRGN hRgn) { return InvertRgn(hDC, hRgn) != FALSE; }

// GDI expects x before y, so the column offset is passed first; PNTINRGN swaps its pair in the
// same way.
void OFFSETRGN(HRGN hRgn, double nRow, double nCol) { OffsetRgn(hRgn, ToCoord(nCol), ToCoord(nRow)); }

bool PNTINRGN(HRGN hRgn, double nRow, double nCol) { return PtInRegion(hRgn, ToCoord(nCol), ToCoord(nRow)) != FALSE; }

bool FILLREGION(HDC hDC, HRGN hRgn, HBRUSH hBrush) { return FillRgn(hDC, hRgn, hBrush) != FALSE; }

bool FRAMEREGN(HDC hDC, HRGN hRgn, HBRUSH hBrush, int nWidth, int nHeight)
{
    return FrameRgn(hDC, hRgn, hBrush, nWidth, nHeight) != FALSE;
}
