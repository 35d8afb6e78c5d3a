/*
 * Supplies the pens, fonts, lines, text widths and step counts from which an axis is drawn. A pen
 * is selected into the run's context as soon as its holder is built, whereas a font is merely
 * created and has to be selected through its handle. Lines use whatever pen is current, so the pen
 * holder must stay alive around them.
 */
#include "chart/axisdraw.h"

#include <cmath>

#include "chart/drawnative.h"
#include "chart/tgraph.h"
#include "platform/rt/toint.h"

namespace {

HPEN AxisPenOf(double nStyle, double nWidth, double nColorIndex)
{
    return nWidth > 0 ? CreatePen(rt::toInt(nStyle), ToCoord(nWidth), COLORTORGB(rt::toInt(nColorIndex)))
                      : CreatePen(PS_NULL, 0, 0);
}

}  // namespace

// The pen member is declared before the selection, so destruction deselects the pen first and
// deletes it afterwards, as GDI requires.
AxisPen::AxisPen(TGraph& g, double nStyle, double nWidth, double nColorIndex)
    : pen_(AxisPenOf(nStyle, nWidth, nColorIndex)), selected_(g.hDC, pen_)
{
}

AxisPen::~AxisPen() = default;

AxisFont::AxisFont(const std::string& cFace, double nSize, double nStyle)
    : height_(rt::toInt(std::fabs(nSize)))
{
    const int bits = rt::toInt(nStyle);
    font_ = CreateFont(-height_, 0, 0, 0, (bits & 1) ? 700 : 400, BYTE((bits & 2) != 0), BYTE((bits & 4) != 0), 0,
                       0, 0, 0, 0, 0, cFace.c_str());
}

AxisFont::~AxisFont()
{
    if (font_)
        DeleteObject(font_);
}

void AxisLine(TGraph& g, double nRow1, double nCol1, double nRow2, double nCol2)
{
    MoveTo(g.hDC, ToCoord(nCol1), ToCoord(nRow1));
    LineTo(g.hDC, ToCoord(nCol2), ToCoord(nRow2));
}

int AxisTextWidth(TGraph& g, HFONT hFont, const std::string& cText)
{
    HDC dc = g.hDCSCR ? g.hDCSCR : g.hDC;
    if (!dc)
        return 0;
    SelectScope font(dc, hFont);
    return LOWORD(GetTextExtent(dc, cText.c_str()));
}

int StepsUpTo(double nFrom, double nTo, double nStep, int nLimit)
{
    if (!(nStep > 0) || !std::isfinite(nFrom) || !std::isfinite(nTo))
        return -1;
    // The small addition lifts a quotient that falls just short of a whole number, such as
    // 2.9999999999, back to 3 before floor cuts it.
    const double n = std::floor((nTo - nFrom) / nStep + 1e-9);
    if (!(n >= 0))
        return -1;
    return n > nLimit ? nLimit : int(n);
}

bool TickEnds(double nMode, double nAt, double nLen, double& nFrom, double& nTo)
{
    if (nMode == 1) {
        nFrom = nAt;
        nTo = nAt + nLen;
    } else if (nMode == 2) {
        nFrom = nAt;
        nTo = nAt - nLen;
    } else if (nMode == 3) {
        nFrom = nAt - nLen;
        nTo = nAt + nLen;
    } else {
        return false;
    }
    return true;
}
