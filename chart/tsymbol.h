// TSymbol: the marker of one series, drawn at each point of it.
//
//   TSymbol oSym(oWnd, e.nMarkStyle, e.nMarkColor, e.nMarkFill, true, 0, e.nMarkWidth, e.lMarks != 0);
//   for (...) oSym.Draw(nRow, nCol);
//   oSym.Release();
//
// Styles: 1 plus, 2 cross, 3 circle, 4 triangle (point up), 5 square, 6 vertical bar,
// 7 horizontal bar; any other style draws nothing. A fill colour index below 0 means no fill.
#pragma once

#include "platform/win/gdi/gdi.h"

namespace fw {
class TWindow;
}

class TSymbol {
public:
    // New: takes a context reference of oWnd (lGetDC), makes the outline pen and, for a fill
    // colour >= 0, the solid fill brush.
    TSymbol(fw::TWindow* oWnd, int nStyle, int nVCol, int nBCol, bool lGetDC = true, int nLStyle = PS_SOLID,
            int nLWidth = 1, bool lVisible = true);
    // A marker not released gives its objects back when it goes.
    ~TSymbol();
    TSymbol(const TSymbol&) = delete;
    TSymbol& operator=(const TSymbol&) = delete;

    // Gives back the pen, the brush and the context reference.
    void Release();
    // The shape centred on (nRow, nCol).
    void Draw(double nRow, double nCol);

    bool lVisible = true;
    fw::TWindow* oWnd = nullptr;
    int nStyle = 5;
    int nVCol = 0;
    int nBCol = -1;
    int nLStyle = PS_SOLID;
    int nLWidth = 1;
    bool lGetDC = true;
    HPEN hPen = 0;
    bool lBrush = false;
    HBRUSH oBrush = 0;

private:
    bool released_ = false;
};
