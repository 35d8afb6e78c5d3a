// The grid's ties to the window layer: the window class "CKTBL16", its windows and the widget
// inside them. Qt-free; gridhost.cpp does the work.
#pragma once

#include "platform/win/wintypes.h"

namespace fw {
class TWindow;
}
using fw::TWindow;

namespace grid {

// The window class of every grid window.
constexpr const char* kGridClassName = "CKTBL16";

// Registers the window class "CKTBL16" with the window layer (once per run).
void hostRegisterClass();
// Creates a grid window as a child of the parent's window at (x, y), w x h pixels, with its
// grid (FromHwnd answers it) and the widget that draws it. 0 when the parent has no window.
HWND hostCreateWindow(TWindow* parent, int x, int y, int w, int h);
// Destroys the grid window (not the grid itself).
void hostDestroy(HWND h);
// "CKTBL16" for a grid window made here, nullptr for any other window.
const char* GridClassName(HWND h);
// The parent's client size; false without a parent window.
bool hostParentClientSize(TWindow* parent, int& w, int& h);
// Moves and sizes the grid window, keeping its Z order.
void hostMoveWindow(HWND h, int x, int y, int w, int ht);

}  // namespace grid
