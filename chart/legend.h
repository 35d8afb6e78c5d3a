// The chart's legend: a box that lists, for every drawn series (for pies every slice), a sample
// of its line, marker or fill and its name from the sheet. Its look and its place are the legend
// record aLegende; the place is the centre of the box in percent of the plot, so it follows
// the plot when the window changes size. It is drawn at the end of the series when lShowLeg is
// set, registers hot spot 1500, is dragged with the mouse and edited by a double click.
#pragma once

#include <vector>

#include "chart/tgraph.h"

// A fresh legend record with the defaults.
void NEU_LEGEND(TGraph& oGraph);

// The sizes of the legend box for entries of these text widths in a font of nominal height h:
// below each other (nOrient 1) or side by side.
struct LegendSize {
    double nWidth = 0;
    double nHeight = 0;
};
LegendSize LegendBoxSize(const std::vector<double>& aWidths, double h, int nOrient);

// Draws the legend for the entries of the series loop: nSeries entries from the sheet line
// nFirstSeries on, lines left out by the series filter skipped, each named by the cell of point
// index 1 of its line and drawn with graph element (line - 1). A line that has no graph element
// (beyond the tenth) ends the list. Registers the box as hot spot 1500.
void SHOW_LEGEN(TGraph& oGraph, SeriesArgs& aArgs);

// The drag of the legend (hot spot 1500) while the left button is down: the box follows the
// mouse, and where it is let go its centre becomes the legend's place (percentages of the plot,
// not limited to 0 .. 100). Marks the chart changed and redraws.
void MOVE_LEGEN(TGraph& oGraph, int nRow, int nCol, HotSpot& aSpot);

// The legend's property dialog "edit_legende": frame, fill, orientation, font.
void EDIT_LEGEN(TGraph& oGraph);
