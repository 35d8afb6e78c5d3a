// What the property dialogs of the axes share: the font description of their font buttons, the
// pen controls (axis line on or off, style, colour and width of the axis pen) and the rules of a
// manual scale.
#pragma once

#include <string>

#include "platform/fw/fontdlg.h"

class TDialog;

// The font description of stored font fields (style bits 1 bold, 2 italic, 4 underline).
// The font buttons preset the font dialog with it; a cancelled dialog leaves an empty face, and an
// empty face keeps the stored font on OK.
fw::FontChoice AxisFontOf(const std::string& cFace, double nSize, double nStyle, double nColorIndex);
// The style bits of a description: 1 when the weight is exactly 700, plus 2 italic, plus 4 underline.
int AxisFontStyle(const fw::FontChoice& f);

// The positions of the pen controls: line option 1 none, 2 drawn; style 1..3; colour 1..16;
// width 1..3.
struct AxisPenChoice {
    int nLine = 2;
    int nStyle = 1;
    int nColor = 1;
    int nWidth = 1;
};
AxisPenChoice AxisPenOf(double nLine, double nStyle, double nColor, double nWidth);
// Binds radio group 101/102 and combos 103 (style), 104 (colour), 105 (width): any combo choice
// selects 102, and a pen wider than one point is always solid.
void BindAxisPen(TDialog& dlg, AxisPenChoice& p);

// The rules of a manual scale. Linear: a maximum not above the minimum becomes minimum + 10;
// a major interval above the range, or not above 0, becomes a quarter of the range; a minor
// interval not above 0 or below a twentieth of the major one becomes a quarter of it.
// Logarithmic: both bounds taken positive (0 as 0.00001), a maximum below the minimum becomes ten
// times it, both go down to a power of ten (at least one decade apart), the major interval is the
// number of decades and the minor one 1.
void ManualLinearScale(double& nMin, double& nMax, double& nMajor, double& nMinor);
void ManualLogScale(double& nMin, double& nMax, double& nMajor, double& nMinor);
