#include "chart/tsymbol.h"

#include "chart/draw.h"
#include "chart/gdiscope.h"
#include "platform/fw/twindow.h"

TSymbol::TSymbol(fw::TWindow* wnd, int style, int vcol, int bcol, bool getDC, int lstyle, int lwidth, bool visible)
    : lVisible(visible), oWnd(wnd), nStyle(style), nVCol(vcol), nBCol(bcol), nLStyle(lstyle), nLWidth(lwidth),
      lGetDC(getDC)
{
    if (lGetDC)
        INITDRAW(oWnd);
    hPen = CreatePen(nLStyle, nLWidth, COLORTORGB(nVCol));
    if (nBCol >= 0) {
        oBrush = CreateSolidBrush(COLORTORGB(nBCol));
        lBrush = true;
    }
}

TSymbol::~TSymbol() { Release(); }

void TSymbol::Release()
{
    if (released_)
        return;
    released_ = true;
    DeleteObject(hPen);
    hPen = 0;
    if (lBrush)
        DeleteObject(oBrush);
    oBrush = 0;
    lBrush = false;
    if (lGetDC)
        RELEASEDRA(oWnd);
}

void TSymbol::Draw(double nRow, double nCol)
{
    if (!lVisible || !oWnd)
        return;
    HDC dc = oWnd->hDC;
    SelectScope pen(dc, hPen);
    auto fill = [&] {
        if (lBrush)
            FILLREC(oWnd, nRow - 5, nCol - 5, nRow + 5, nCol + 5, oBrush);
    };
    auto line = [&](double r1, double c1, double r2, double c2) { DRAWLINE(oWnd, r1, c1, r2, c2); };
    switch (nStyle) {
    case 1:
        fill();
        line(nRow, nCol - 5, nRow, nCol + 5);
        line(nRow - 5, nCol, nRow + 5, nCol);
        break;
    case 2:
        fill();
        line(nRow - 5, nCol - 5, nRow + 5, nCol + 5);
        line(nRow + 5, nCol - 5, nRow - 5, nCol + 5);
        break;
    case 3: {
        // an unfilled circle is drawn hollow, whatever brush the context holds
        SelectScope brush(dc, lBrush ? HGDIOBJ(oBrush) : GetStockObject(NULL_BRUSH));
        Ellipse(dc, ToCoord(nCol - 5), ToCoord(nRow - 5), ToCoord(nCol + 4), ToCoord(nRow + 4));
        break;
    }
    case 4:
        if (lBrush) {
            SelectScope brush(dc, oBrush);
            DREIECK(dc, nRow + 5, nCol - 5, nRow - 5, nCol, nRow + 5, nCol + 5);
        } else {
            line(nRow + 5, nCol - 5, nRow - 5, nCol);
            line(nRow - 5, nCol, nRow + 5, nCol + 5);
            line(nRow + 5, nCol + 5, nRow + 5, nCol - 5);
        }
        break;
    case 5:
        if (lBrush)
            DRAWREC(oWnd, nRow - 5, nCol - 5, nRow + 5, nCol + 5, oBrush);
        else
            DRAWREC2(oWnd, nRow - 5, nCol - 5, nRow + 5, nCol + 5);
        break;
    case 6:
        fill();
        line(nRow - 5, nCol, nRow + 5, nCol);
        break;
    case 7:
        fill();
        line(nRow, nCol - 5, nRow, nCol + 5);
        break;
    default: break;
    }
}
