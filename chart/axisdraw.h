// Drawing pieces that the value axes and the category axis share: a pen and a font held for
// the drawing of one axis, lines in (row, column) coordinates on the run's context, text
// widths measured on the screen context, and the conversion of a computed pixel row to a
// whole row.
//
// The axes draw straight into the run's context (TGraph::hDC: the window, the printer or the
// metafile), so they work the same on a chart with or without a window object.
#pragma once

#include <cmath>
#include <string>

#include "chart/gdiscope.h"
#include "platform/win/gdi/gdi.h"

class TGraph;

// A pen selected into the run's context for one scope: style 0 solid, 1 dashed, 2 dotted, width
// in logical units (0 or less: a null pen), colour by colour index. The pen it replaced comes back
// and the pen is deleted on every way out.
class AxisPen {
public:
    AxisPen(TGraph& g, double nStyle, double nWidth, double nColorIndex);
    ~AxisPen();
    AxisPen(const AxisPen&) = delete;
    AxisPen& operator=(const AxisPen&) = delete;

private:
    GdiObject<HPEN> pen_;
    SelectScope selected_;
};

// A label font: face, height made negative (a character height), style bits 1 bold (weight 700),
// 2 italic, 4 underline. Deleted with the holder.
class AxisFont {
public:
    AxisFont(const std::string& cFace, double nSize, double nStyle);
    ~AxisFont();
    AxisFont(const AxisFont&) = delete;
    AxisFont& operator=(const AxisFont&) = delete;
    HFONT handle() const { return font_; }
    // The nominal height that label spacing uses: the absolute value of the size.
    int height() const { return height_; }

private:
    HFONT font_;
    int height_;
};

// A line from (nRow1, nCol1) to (nRow2, nCol2) in the current pen; the end point is left out.
void AxisLine(TGraph& g, double nRow1, double nCol1, double nRow2, double nCol2);

// The width of a text in a font on the screen context (the run's context when there is none).
int AxisTextWidth(TGraph& g, HFONT hFont, const std::string& cText);

// A computed row or column cut towards zero, kept inside the 16-bit coordinate range; a value
// that is not a number (the logarithm of a negative value) gives nFallback. Inline: the value
// axes map every point of every series through it.
inline double AxisTrunc(double n, double nFallback)
{
    if (std::isnan(n))
        return nFallback;
    if (n > 32767)
        return 32767;
    if (n < -32768)
        return -32768;
    return std::trunc(n);
}

// How many steps of nStep go from nFrom up to nTo: the scale's marks are nFrom + i × nStep for
// i = 0 .. the answer, counted rather than summed, so that a mark the floating point puts a hair
// beyond nTo (0.1 + 0.1 + 0.1 against 0.3) still counts as on it. -1 when nTo lies below nFrom or
// the step is not above 0; at most nLimit.
int StepsUpTo(double nFrom, double nTo, double nStep, int nLimit);

// The two tick ends of a tick mode (1 one way, 2 the other, 3 across, others none) around nAt
// with length nLen: false for no tick.
bool TickEnds(double nMode, double nAt, double nLen, double& nFrom, double& nTo);
