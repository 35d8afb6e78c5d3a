// What the property dialogs of the axes share: the font choice of their font buttons and the
// pen controls (axis line on or off, style, colour and width of the axis pen).
#pragma once

#include <functional>
#include <string>

#include "platform/win/gdi/gdi.h"

class TDialog;

// A font description as the axis dialogs hold it while they run: face (empty after a cancelled
// font dialog), height (negative for a character height), weight (700 bold), italic, underline,
// and the text colour.
struct AxisFontChoice {
    std::string cFace;
    int nHeight = 0;
    int nWeight = 0;
    bool lItalic = false;
    bool lUnderline = false;
    COLORREF nColor = 0;
};

// The font dialog behind the font buttons (screen fonts, with effects and a colour), preset with
// `held`: true when confirmed, with the choice in `held`.
using AxisFontDialogFn = std::function<bool(AxisFontChoice& held)>;
// Sets the font dialog (an empty function: the default one).
void SetAxisFontDialog(AxisFontDialogFn fn);
// The font button's action: the choice replaces the held description and, when confirmed, its
// colour; a cancelled dialog leaves an empty face name and keeps the colour.
void ChooseAxisFont(AxisFontChoice& held);

// The font description of stored font fields (style bits 1 bold, 2 italic, 4 underline).
AxisFontChoice AxisFontOf(const std::string& cFace, double nSize, double nStyle, double nColorIndex);
// The style bits of a description: 1 when the weight is exactly 700, plus 2 italic, plus 4 underline.
int AxisFontStyle(const AxisFontChoice& f);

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
