// The program's native helpers that sit directly on the Windows interfaces: text output into
// a window, character height, rectangles, triangles and polygons, the colour index, window and
// metafile to the clipboard, cursor and coordinate conversion, and the viewport origin.
// app/native.h carries these together with the menu, printer, file and module helpers.
//
// Positions are (row = y, column = x) in the logical units of the device context; rectangles
// are (top, left, bottom, right); point lists are two parallel arrays of rows and columns.
// Coordinates may carry fractions: the conversion to whole device-context units is ToCoord.
// A colour left out is std::nullopt; a colour given but empty reads as 0.
#pragma once

#include "platform/rt/toint.h"
#include "platform/rt/value.h"
#include "platform/win/gdi/gdi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

// A fractional coordinate as the whole unit the drawing calls take: to the nearest, halves
// away from zero. A value that is no number counts as 0, and one far beyond any surface is held
// at +-2^24 units, so a computed point of a degenerate scale can neither overflow nor make a
// line drawer walk billions of units.
constexpr double kFarCoord = 16777216.0;
// Within the hold the whole part and the rest are exact, so the rest decides the halves without
// a library call (the markers and lines of a chart convert tens of thousands per drawing).
inline int ToCoord(double v)
{
    if (std::isnan(v))
        return 0;
    const double held = std::clamp(v, -kFarCoord, kFarCoord);
    const int whole = int(held);  // toward zero
    const double rest = held - whole;
    return whole + (rest >= 0.5) - (rest <= -0.5);
}
// The same hold for the drawers that cut their coordinates toward zero.
inline int CutCoord(double v) { return rt::toInt(std::clamp(v, -kFarCoord, kFarCoord)); }
// A number argument that may be empty (nothing) as the helpers read it: 0.
double NumArg(const rt::Value& v);

// ---- Text output and font metrics ----

// Text at a pixel position (lPixel) or at a character cell (nRow x character height,
// nCol x average character width of the font the context held before hFont is selected).
// hDC 0: the window's own context, taken and given back. Text colour left out: black;
// background left out: white. The background mode is not touched.
void WSAY(HWND hWnd, HDC hDC, double nRow, double nCol, const std::string& cText,
          std::optional<COLORREF> nClrText = std::nullopt, std::optional<COLORREF> nClrBack = std::nullopt,
          HFONT hFont = 0, bool lPixel = false);
// Text clipped to the one-line rectangle nLeft .. nLeft + nWidth, nTop .. nTop + character
// height + 2 (pixels), not opaque.
void WSAYRECT(HWND hWnd, HDC hDC, double nTop, double nLeft, const std::string& cText,
              std::optional<COLORREF> nClrText = std::nullopt, std::optional<COLORREF> nClrBack = std::nullopt,
              double nWidth = 0, HFONT hFont = 0);
// Text in character cell row nRow with an opaque background nWidth pixels wide.
void WSAYCELL(HWND hWnd, HDC hDC, double nRow, double nCol, const std::string& cText,
              std::optional<COLORREF> nClrText = std::nullopt, std::optional<COLORREF> nClrBack = std::nullopt,
              double nWidth = 0);
// The character height of hFont (0: the font of a fresh context of the window).
int NWNDCHRHEI(HWND hWnd, HFONT hFont = 0);

// ---- Shapes (with the pen and brush selected in hDC) ----

// Rectangle (nLeft, nTop, nRight, nBottom) with hObject (a pen or a brush; 0: the current
// ones) selected for the call.
void RECTANGLE(HDC hDC, double nTop, double nLeft, double nBottom, double nRight, HGDIOBJ hObject = 0);
bool DREIECK(HDC hDC, double nRow1, double nCol1, double nRow2, double nCol2, double nRow3, double nCol3);
// The closed polygon through (aCols[i], aRows[i]), at most 100 points; false when nothing was
// drawn (no points).
bool POLYGON(HDC hDC, const std::vector<double>& aRows, const std::vector<double>& aCols);
bool POLYGON(HDC hDC, const rt::Value& aRows, const rt::Value& aCols);
bool DRAWARC(HDC hDC, double nTop, double nLeft, double nBottom, double nRight, double nRowStart,
             double nColStart, double nRowEnd, double nColEnd);
// Colour index (only the low four bits count) to colour value.
COLORREF COLORTORGB(int nIndex);

// ---- Clipboard (the caller opens, empties and closes the clipboard) ----

// The window's client area as a bitmap (CF_BITMAP); the bitmap is the clipboard's after.
bool WNDTOCLPB(HWND hWnd);
// The metafile as a metafile picture (CF_METAFILEPICT: MM_ANISOTROPIC, 12800 x 9600 in 0.01 mm).
// The handle is used up in every outcome: the caller must neither use nor delete it again.
bool MTFTOCLIP(HMETAFILE hMetaFile);
bool CLIPHASFMT(UINT nFormat);

// ---- Coordinates ----

// OffsetViewportOrg by (nX, nY); answers the previous origin {x, y}.
std::array<int, 2> OFFVIEWPOR(HDC hDC, double nX, double nY);
// The mouse cursor in screen coordinates, y first: {row, column}.
std::array<int, 2> GETCURSORP();
// Both points {row1, col1, row2, col2} from screen to hWnd's client coordinates; missing
// elements read as 0.
std::vector<int> SCR2CLIENT(HWND hWnd, const std::vector<int>& aPoints);
