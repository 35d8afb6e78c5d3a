// The chart on the clipboard and on the printer: CopyBitMap, CopyMeta, Druck.
#include "chart/tgraph.h"

#include <algorithm>

#include "chart/gdiscope.h"

#include "platform/fw/dialog.h"
#include "platform/fw/msgbox.h"
#include "platform/fw/printerext.h"
#include "platform/win/clipboard.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"

namespace {

const char* const kCopyFailed = "Das Diagramm konnte nicht in die Zwischenablage kopiert werden";

// The window's client area as a new bitmap (the chart's own form of the native helper that
// copies a window to the clipboard).
HBITMAP WindowBitmap(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    WindowDC scr(hwnd);
    if (!scr)
        return 0;
    MemoryDC mem(scr);
    HBITMAP bmp = CreateCompatibleBitmap(scr, r.right - r.left, r.bottom - r.top);
    SelectScope drawn(mem, bmp);
    BitBlt(mem, 0, 0, r.right - r.left, r.bottom - r.top, scr, 0, 0, SRCCOPY);
    return bmp;
}

// A metafile picture block for the clipboard: {MM_ANISOTROPIC, 12800, 9600, the metafile}.
HGLOBAL MetaPictBlock(HMETAFILE mf)
{
    HGLOBAL h = GlobalAlloc(0x2042, sizeof(METAFILEPICT));
    auto* p = static_cast<METAFILEPICT*>(GlobalLock(h));
    if (!p)
        return 0;
    *p = METAFILEPICT{MM_ANISOTROPIC, 12800, 9600, mf};
    GlobalUnlock(h);
    return h;
}

}  // namespace

bool TGraph::CopyBitMap()
{
    Refresh();
    SysRefresh();
    bool ok = false;
    if (OpenClipboard(hWnd_)) {
        EmptyClipboard();
        HBITMAP bmp = WindowBitmap(hWnd_);
        ok = bmp && SetClipboardData(CF_BITMAP, bmp) != 0;
        if (bmp && !ok)
            DeleteObject(bmp);
        CloseClipboard();
    }
    if (!ok)
        MsgAlert(kCopyFailed, "Achtung!");
    return ok;
}

bool TGraph::CopyMeta()
{
    lMeta = true;
    Refresh();
    SysRefresh();
    bool ok = false;
    if (OpenClipboard(hWnd_)) {
        EmptyClipboard();
        if (hMetaFile) {
            HGLOBAL pict = MetaPictBlock(hMetaFile);
            ok = pict && SetClipboardData(CF_METAFILEPICT, pict) != 0;
            if (ok)
                hMetaFile = 0;  // the clipboard owns the metafile now
            else if (pict)
                GlobalFree(pict);
        }
        CloseClipboard();
    }
    if (!ok)
        MsgAlert(kCopyFailed, "Achtung!");
    return ok;
}

void TGraph::Druck()
{
    int option = 1;
    {
        TDialog dlg("druckformat");
        dlg.radio({101, 102, 103, 104, 105, 106}, option);
        dlg.button(110).ends(IDOK);
        dlg.button(111).ends(IDCANCEL).cancel();
        if (dlg.Activate(true) != IDOK)
            return;
    }
    // 101 .. 106: portrait and landscape of the whole page, the upper half, the lower half.
    option = std::clamp(option, 1, 6);
    lLandscape = option % 2 == 0;
    nPrintMode = (option + 1) / 2;
    // The printer of the print dialog, in the chosen orientation; the job "zupgraf" is started
    // with it. A cancelled dialog has said "Printer not ready!" and prints nothing.
    auto printer = fw::TPrinterExt::New("zupgraf", true, false, lLandscape, PD_NOPAGENUMS | PD_NOSELECTION, hWnd_);
    if (!printer || !printer->hDC)
        return;
    if (printer->lJobStarted) {
        oPrint = printer->hDC;
        lPrint = true;
        Refresh();  // prints the page and ends the job
        lPrint = false;
    }
    oPrint = 0;
    printer->End();
}
