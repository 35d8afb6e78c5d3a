// The drawing layer under every chart drawer: device-context references of a window, the pen
// stack, lines and rectangles in (row, column) coordinates, the colour index with its
// conversions and its darker shade, the fill brushes, the hourglass cursor and the region
// helpers of the hot spots.
//
// oWnd's device context is the one the window holds right now (hDC), which the paint run
// may have swapped for a printer or metafile context; every helper draws into that one.
#pragma once

#include "chart/drawnative.h"
#include "platform/win/gdi/gdi.h"

#include <array>
#include <string>
#include <vector>

namespace fw {
class TWindow;
}

// ---- Device-context references ----

// Takes a reference on the window's device context (the first one gets it from the window).
void INITDRAW(fw::TWindow* oWnd);
// Gives one back; the last one releases the context.
void RELEASEDRA(fw::TWindow* oWnd);

// ---- The pen stack (10 entries, shared by all windows) ----

// nWidth > 0: a pen (nStyle, nWidth, nColor); otherwise a null pen. Selected into the
// window's context; the pen it replaced is kept on the stack.
void SETPEN(fw::TWindow* oWnd, int nStyle, double nWidth, COLORREF nColor);
// Selects the kept pen back into that window's current context and deletes SETPEN's pen.
void DELPEN();
// Entries in use (0 after every complete drawing).
int PenDepth();

// ---- Lines and rectangles ----

void DRAWLINE(fw::TWindow* oWnd, double nRow1, double nCol1, double nRow2, double nCol2);
// With a brush: Rectangle with the brush and the current pen; without (0): DRAWREC2.
void DRAWREC(fw::TWindow* oWnd, double nTop, double nLeft, double nBottom, double nRight, HBRUSH oBrush = 0);
// The outline from four lines in the current pen.
void DRAWREC2(fw::TWindow* oWnd, double nTop, double nLeft, double nBottom, double nRight);
// Fills left .. right-1, top .. bottom-1 with the brush, no outline.
void FILLREC(fw::TWindow* oWnd, double nTop, double nLeft, double nBottom, double nRight, HBRUSH oBrush);

// ---- Colours ----

// The 16 names of the colour lists, by index.
const std::array<const char*, 16>& ColorNames();
// Colour value to index: the table row that matches exactly, else 0.
int RGBTOCOLOR(COLORREF nColor);
// The darker shade of the sides of a 3-D pie; nPercent has no effect.
COLORREF COLORRED(COLORREF nColor, int nPercent = 50);
// A new fill brush: style 0 solid, 1..6 the hatches horizontal, vertical, forward diagonal,
// backward diagonal, cross, diagonal cross. The caller deletes it.
HBRUSH DefBrush(int nStyle, COLORREF nRGB);

// ---- Cursor ----

// lOn: captures the mouse for hWnd and shows the hourglass, keeping the cursor it replaced;
// otherwise sets the kept cursor back (if any) and releases the capture.
void CURSORHOUR(HWND hWnd, bool lOn = false);
// The hourglass for one scope: on at construction, off on every way out.
class CursorHourScope {
public:
    explicit CursorHourScope(HWND hWnd) : hWnd_(hWnd) { CURSORHOUR(hWnd_, true); }
    ~CursorHourScope() { CURSORHOUR(hWnd_, false); }
    CursorHourScope(const CursorHourScope&) = delete;
    CursorHourScope& operator=(const CursorHourScope&) = delete;

private:
    HWND hWnd_;
};

// ---- Regions (the caller deletes each region it makes with DeleteObject) ----

HRGN CRRECTRGN(double nTop, double nLeft, double nBottom, double nRight);
HRGN CRELLRGN(double nTop, double nLeft, double nBottom, double nRight);
// At most 50 points, alternate filling.
HRGN CRPOLYRGN(const std::vector<double>& aRows, const std::vector<double>& aCols);
// hDest := hSrc1 combined with hSrc2 (1 and, 2 or, 3 xor, 4 difference, 5 copy); the kind.
int COMBINERGN(HRGN hDest, HRGN hSrc1, HRGN hSrc2, int nMode);
bool INVERTRGN(HDC hDC, HRGN hRgn);
void OFFSETRGN(HRGN hRgn, double nRow, double nCol);
bool PNTINRGN(HRGN hRgn, double nRow, double nCol);
bool FILLREGION(HDC hDC, HRGN hRgn, HBRUSH hBrush);
bool FRAMEREGN(HDC hDC, HRGN hRgn, HBRUSH hBrush, int nWidth, int nHeight);
