#include "platform/grid/gridhost.h"

namespace grid {

void hostRegisterClass() {}

HWND hostCreateWindow(TWindow* parent, int x, int y, int w, int h)
{
    (void)parent;
    (void)x;
    (void)y;
    (void)w;
    (void)h;
    return 0;
}

void hostDestroy(HWND) {}

bool hostParentClientSize(TWindow*, int&, int&) { return false; }

void hostMoveWindow(HWND, int, int, int, int) {}

}  // namespace grid
