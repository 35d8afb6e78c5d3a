// What the chart's property dialogs share: the lists of their combo boxes, the position of a
// stored field in such a list, the pen controls with their rules, and the line-and-marker
// controls of "linien_optik" and "summenh_optik".
#pragma once

#include "chart/records.h"

#include <string>
#include <vector>

class TDialog;
namespace fw {
class Radio;
class Combo;
}  // namespace fw

const std::vector<std::string>& PenStyleItems();    // "durchgezogen", "gestrichelt", "gepunktet"
const std::vector<std::string>& PenWidthItems();    // "1-Punkt", "2-Punkt", "3-Punkt"
const std::vector<std::string>& MarkShapeItems();   // "Kreuz" .. "Linie-Horiz." (styles 1 .. 7)
const std::vector<std::string>& FillPatternItems(); // "Glatte Fläche" .. "Diag.Kreuz" (patterns 0 .. 6)
const std::vector<std::string>& ColourItems();      // the 16 colour names, index 0 first

// A stored field as a list position: value + offset, kept within 1 .. count (nothing valid: 1).
int ListPosition(double v, int offset, int count);

// The pen part of a dialog: radio "line on/off" and the style, colour and width combos.
struct PenControls {
    fw::Radio* on;
    fw::Combo* style;
    fw::Combo* colour;
    fw::Combo* width;
};
// A choice in a combo switches the line on; a pen wider than one point is always solid.
void BindPenRules(const PenControls& c);
// The defaults button: line on, solid, black, one point.
void PenDefaults(const PenControls& c);

// The line and marker controls (ids 101 to 106 and 201 to 207) on copies of element n's fields.
struct LineLook {
    int lLine = 1, nStyle = 1, nColour = 1, nWidth = 1;
    int lMarks = 1, nShape = 1, nMarkColour = 1, nMarkFill = 1, nMarkWidth = 1;

    static LineLook Of(const GraphElement& el);
    // Redefines the controls of the dialog; the look must outlive the dialog's run.
    void Bind(TDialog& dlg, int nElement);
    // Writes the copies back into the element.
    void Store(GraphElement& el) const;
};
