// Print jobs on a printer context: documents and pages over the printer's painter.
#include "platform/win/gdi/gdi_draw.h"
#include "platform/win/gdi/gdi_qt.h"

#include <QPrinter>

#include <cstdlib>

#include "platform/rt/files.h"

using namespace gdi;

namespace {

// A PDF file is whole when it ends with its trailer and the trailer's "startxref" names the
// offset of the cross-reference table: a file cut short (a full disk) has no trailer, and one
// with a piece missing has the table elsewhere.
bool pdfComplete(const std::string& path)
{
    auto bytes = rt::readFile(path);
    if (!bytes)
        return false;
    const std::string& b = *bytes;
    const auto eof = b.rfind("%%EOF");
    if (eof == std::string::npos || b.size() - eof > 8)
        return false;
    const auto sx = b.rfind("startxref", eof);
    if (sx == std::string::npos)
        return false;
    const long long at = std::strtoll(b.c_str() + sx + 9, nullptr, 10);
    return at > 0 && std::size_t(at) < sx && b.compare(std::size_t(at), 4, "xref") == 0;
}

// The PDF file of the job: its output name gives way to a work file beside it.
bool beginPdf(DCData& dc)
{
    if (dc.printer->outputFormat() != QPrinter::PdfFormat || dc.printer->outputFileName().isEmpty())
        return true;
    dc.pdfOut = std::make_unique<rt::SafeReplace>(dc.printer->outputFileName().toStdString());
    if (!dc.pdfOut->begin()) {
        dc.pdfOut.reset();
        return false;
    }
    dc.printer->setOutputFileName(QString::fromStdString(dc.pdfOut->work()));
    return true;
}

// The job's end: a complete work file replaces the PDF file, any other is dropped.
bool endPdf(DCData& dc, bool commit)
{
    if (!dc.pdfOut)
        return true;
    std::unique_ptr<rt::SafeReplace> out = std::move(dc.pdfOut);
    dc.printer->setOutputFileName(QString::fromStdString(out->resolved()));
    if (commit && pdfComplete(out->work()) && out->commit())
        return true;
    out->abandon();
    return false;
}

}  // namespace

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
    if (!beginPdf(*dc))
        return SP_ERROR;
    dc->printPainter = std::make_unique<QPainter>();
    if (!dc->printPainter->begin(dc->printer)) {
        dc->printPainter.reset();
        endPdf(*dc, false);
        return SP_ERROR;
    }
    dc->printPainter->setRenderHint(QPainter::Antialiasing, false);
    dc->docStarted = true;
    dc->pageStarted = false;
    dc->pageDone = false;
    return 1;
}

int StartPage(HDC hdc)
{
    ZUP_DC_OR(SP_ERROR)
    if (!dc->docStarted || dc->pageStarted)
        return SP_ERROR;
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
    const bool ended = dc->printPainter->end();
    dc->printPainter.reset();
    dc->docStarted = false;
    // The job has ended only when its output is whole where it belongs.
    return endPdf(*dc, ended) && ended ? 1 : SP_ERROR;
}
