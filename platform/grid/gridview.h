// What the grid library asks of the widget that shows a grid (implemented in gridwidget.cpp).
// No Qt here, so the library and its users stay free of it.
#pragma once

#include <string>

namespace grid {

class GridWidget;

// The model has changed: repaint (and update the scroll ranges) soon.
void gridViewChanged(GridWidget* w);
// Scroll so that the cell is visible.
void gridViewShowCell(GridWidget* w, int row, int col);
// The grid is going away: the widget stops drawing it.
void gridViewDetach(GridWidget* w);
// Puts text into the open editor at its cursor, in place of its selection.
void gridViewInsertText(GridWidget* w, const std::string& text);
// The text selected in the open editor; with cut, the selection leaves the editor.
std::string gridViewTakeSelection(GridWidget* w, bool cut);

}  // namespace grid
