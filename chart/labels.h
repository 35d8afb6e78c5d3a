// Free labels: one-line texts that the user places anywhere in the chart. Each is a record of
// aBeschrift (label i, from 1, registers hot spot 1000 + i - 1): its text, font and colour, an
// anchor in percent of the plot (so it follows the plot when the window changes size), its
// alignment to the anchor, an optional frame and fill with margins around the text, and the
// size of the text at the last drawing.
#pragma once

#include "chart/tgraph.h"

// The frame's command for a new label (menu item 603 "Beschriftungen in das Diagramm
// einsetzen" and the button "btn_beschriftung"): a label with the defaults in the middle of the
// plot, appended to the chart's labels; marks the chart changed and redraws it.
void NEU_BESCHR(TGraph& oGraph);

// The box of a label around its text, margins included, for text width w and height h with the
// anchor at (nRow, nCol): {top, left, bottom, right}.
struct LabelBox {
    double nTop = 0, nLeft = 0, nBottom = 0, nRight = 0;
};
LabelBox LabelBoxOf(const Beschriftung& b, double nRow, double nCol, double w, double h);

// Draws every label (after the series and the legend); stores each text's width and height in
// its record and registers its hot spot.
void SHOW_BESCH(TGraph& oGraph);

// The drag of the selected label while the left button is down: the box follows the mouse and
// where it is let go the label's anchor is taken back from it (percentages of the plot, not
// limited to 0 .. 100). Marks the chart changed and redraws.
void MOVE_BESCH(TGraph& oGraph, int nRow, int nCol, HotSpot& aSpot);

// The property dialog "edit_beschrift" of label nLabel (from 1): text, frame, fill, margins,
// font, and the delete button. An empty text deletes the label.
void EDIT_BESCH(TGraph& oGraph, int nLabel);
