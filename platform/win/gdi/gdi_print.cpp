// Print jobs on a printer context: documents and pages over the printer's painter.
#include "platform/win/gdi/gdi_draw.h"
#include "platform/win/gdi/gdi_qt.h"

#include <QPrinter>

using namespace gdi;

// Runs a print job as a small state machine held in the context's docStarted, pageStarted and
// pageDone. StartDoc opens a painter on the printer, StartPage and EndPage mark off pages, and
// EndDoc or AbortDoc ends the painter and clears docStarted. The page and end calls return
// SP_ERROR while no job is open, and ResetDC changes the orientation only before StartDoc.
HDC ResetDC(HDC hdc, const DEVMODE* dm)
{
    ZUP_DC_OR(0)
    if (dc->type != DCType::Printer || !dm || dc->docStarted)
        return 0;
    if (dm->dmFields & 0x0001)
        dc->printer->setPageOrientation(dm->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
    return hdc;
}

int StartDoc(HDC hdc, const DOCINFO* info)
{
    ZUP_DC_OR(SP_ERROR)
    if (dc->type != DCType::Printer || dc->docStarted)
        return SP_ERROR;
    if (info && info->lpszDocName)
        dc->printer->setDocName(QString::fromUtf8(info->lpszDocName));
    if (info && info->lpszOutput && *info->lpszOutput)
        dc->printer->setOutputFileName(QString::fromUtf8(info->lpszOutput));
    dc->printPainter = std::make_unique<QPainter>();
    if (!dc->printPainter->begin(dc->printer)) {
        // Dropped again with docStarted still false, so a later StartDoc can try afresh.
        dc->printPainter.reset();
        return SP_ERROR;
    }
    dc->printPainter->setRenderHint(QPainter::Antialiasing, false);
    dc->docStarted = true;
    dc->pageStarted = false;
    // EndDoc leaves pageDone set; a second job on this context would otherwise begin with an extra
    // page.
    dc->pageDone = false;
    return 1;
}

int StartPage(HDC hdc)
{
    ZUP_DC_OR(SP_ERROR)
    if (!dc->docStarted || dc->pageStarted)
        return SP_ERROR;
    // The painter's begin already supplies page one, so three StartPage and EndPage pairs call
    // newPage twice.
    if (dc->pageDone)
        dc->printer->newPage();
    dc->pageStarted = true;
    return 1;
}

int EndPage(HDC hdc)
{
    ZUP_DC_OR(SP_ERROR)
    if (!dc->docStarted)
        return SP_ERROR;
    dc->pageStarted = false;
    dc->pageDone = true;
    return 1;
}

int EndDoc(HDC hdc)
{
    ZUP_DC_OR(SP_ERROR)
    if (!dc->docStarted)
        return SP_ERROR;
    dc->printPainter->end();
    dc->printPainter.reset();
    dc->docStarted = false;
    return 1;
}
