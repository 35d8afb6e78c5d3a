// The paint pipeline: one drawing run to the window, the printer or a disk metafile, the layout
// of the drawing into eight areas, the series loop, the aligned text and the scale-value text.
#pragma once

#include <optional>
#include <string>

#include "chart/tgraph.h"

// The layout of a run: aWndAreas from the drawing rectangle (top and left 0).
void GET_WNDARE(TGraph& oGraph, const WndArea& aRect);
// Band width of value axis i (rounded): labels of kind 1 by the longest STR2 of the values it
// labels, kind 2 two characters; 0 for the other kinds.
int AxisBandWidth(const YAchse& a);
// Height of the category band and of the percentile band.
int CategoryBandHeight(const TGraph& g);
int PercentileBandHeight(const TGraph& g);

// The page geometry of a printer run: margins, output extent and its top offset (device units),
// and the logical drawing rectangle (a whole page is 700 logical units high).
struct PrintGeometry {
    int nMarginX = 0, nMarginY = 0;
    int nExtX = 0, nExtY = 0;
    int nTop = 0;
    int nLogHeight = 0, nLogWidth = 0;
};
PrintGeometry PrinterGeometry(int nPageHeight, int nPageWidth, int nPrintMode);

// The series and the legend.
void SHOW_GRAFI(TGraph& oGraph);
// Graph element of the series at sheet index k: k - 1 for k = 2 .. 11, else 0 (no element).
int ElementOfSeries(int k);

// Aligned transparent text in the run's context: its bottom edge at nRow + the font's height;
// nAlign 0 left at nCol, 1 centred in nWidth, 2 right at nCol + nWidth, other values centred
// at nCol. A missing width is the text's width in the font, measured on hDCSCR.
void WDRAWTEXT2(TGraph& oGraph, double nRow, double nCol, const std::string& cText, COLORREF nRGB,
                std::optional<double> nWidth, HFONT oFont, int nAlign);
// The nominal height of a font: the absolute value of its height.
int FontHeight(HFONT oFont);

// The scale-value text: 20 characters with 7 decimals, trimmed, trailing zeros and point removed.
std::string STR2(double n);

// The drawing rectangle of a screen run: the window's outer height less 27, width less 8.
WndArea ScreenRect(HWND hwnd);

// A number picture that holds three sample values: each formatted with "9999999999.999999",
// merged position by position (GET_PIC2), trimmed, trailing zeros and point removed, every
// digit place a "9", and one "9" more in front. Nothing in the program calls it.
std::string GET_PIC(double a, double b, double c);
// The merge of three texts of equal length: a blank where all three have one, the point where
// the first has it, "9" where any has a character other than "0", else "0".
std::string GET_PIC2(const std::string& a, const std::string& b, const std::string& c);
