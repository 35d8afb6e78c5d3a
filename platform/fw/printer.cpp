// The print dialog (QPrintDialog in the program, a scripted answer in tests) and the printer
// object.
#include "platform/fw/printer.h"

#include "platform/fw/modal.h"
#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/globalmem.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstring>

namespace {

HGLOBAL devModeBlock(const QPrinter& printer)
{
    DEVMODE dm;
    std::string name = printer.printerName().toStdString();
    std::strncpy(dm.dmDeviceName, name.c_str(), sizeof dm.dmDeviceName - 1);
    dm.dmOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE
                                                                                    : DMORIENT_PORTRAIT;
    dm.dmCopies = int16_t(printer.copyCount());
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVMODE));
    if (void* p = GlobalLock(g)) {
        std::memcpy(p, &dm, sizeof dm);
        GlobalUnlock(g);
    }
    return g;
}

// The button a scripted print or set-up dialog was answered with: true for OK. The record
// notes the button or the close.
bool scriptedButton(const fw::ModalTicket& t, fw::ModalRecord& r, const char* what)
{
    for (const auto& step : t.answer.steps()) {
        switch (step.op) {
        case fw::ModalStep::Op::Call: step.call(); break;
        case fw::ModalStep::Op::Close: r.closed = true; return false;
        case fw::ModalStep::Op::Press: r.result = step.id; return step.id == IDOK;
        default: throw fw::ModalScriptError(std::string("the ") + what + " takes OK, Cancel or a close");
        }
    }
    throw fw::ModalScriptError(std::string("the answer for the ") + what + " presses no button");
}

// The printer set-up's choice for the whole run: the print dialog starts from it. Without any
// printer installed it is a PDF file, which the dialogs offer then too.
QPrinter& setupPrinter()
{
    static QPrinter* setup = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(QDir::home().filePath(QStringLiteral("zupgraf.pdf")));
        }
        return p;
    }();
    return *setup;
}

// The user has confirmed the set-up at least once.
bool g_setupChosen = false;

// A new printer of the set-up's choice.
void takeSetup(QPrinter& printer)
{
    const QPrinter& setup = setupPrinter();
    if (setup.outputFormat() == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(setup.outputFileName());
    } else {
        printer.setPrinterName(setup.printerName());
    }
    printer.setPageLayout(setup.pageLayout());
}

bool scripted(PRINTDLG* pd, QPrinter& printer)
{
    fw::ModalTicket t = fw::TakeModalAnswer(fw::ModalKind::PrintDialog, {}, "Drucken");
    fw::ModalRecord r;
    r.kind = fw::ModalKind::PrintDialog;
    r.title = "Drucken";
    r.flags = pd->Flags;
    r.buttons = {"OK", "Abbrechen"};
    bool ok = scriptedButton(t, r, "print dialog");
    // The answer's file, else the file the set-up chose, else one in the temporary directory.
    bool setupFile = g_setupChosen && printer.outputFormat() == QPrinter::PdfFormat;
    QString file = t.answer.hasFile() ? QString::fromStdString(t.answer.fileName())
                   : setupFile        ? printer.outputFileName()
                                      : QDir::temp().filePath(QStringLiteral("zupgraf.pdf"));
    if (ok) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        r.answer = file.toStdString();
    }
    fw::RecordModal(t.slot, std::move(r));
    return ok;
}

}  // namespace

namespace {
DWORD g_printDlgError = 0;
}  // namespace

DWORD CommDlgExtendedError() { return g_printDlgError; }

BOOL PrintDlg(PRINTDLG* pd)
{
    g_printDlgError = 0;
    if (!pd)
        return FALSE;
    fw::ModalScope scope;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    takeSetup(*printer);
    printer->setFullPage(false);
    bool ok;
    if (fw::ModalScripted()) {
        ok = scripted(pd, *printer);
    } else {
        QPrintDialog dlg(printer.get(), QApplication::activeWindow());
        QPrintDialog::PrintDialogOptions opts = QPrintDialog::PrintToFile | QPrintDialog::PrintShowPageSize;
        if (!(pd->Flags & PD_NOSELECTION))
            opts |= QPrintDialog::PrintSelection;
        if (!(pd->Flags & PD_NOPAGENUMS))
            opts |= QPrintDialog::PrintPageRange;
        dlg.setOptions(opts);
        ok = dlg.exec() == QDialog::Accepted;
    }
    if (!ok)
        return FALSE;
    pd->hDevMode = devModeBlock(*printer);
    pd->hDevNames = 0;
    pd->nCopies = WORD(printer->copyCount());
    if (pd->Flags & PD_RETURNDC) {
        pd->hDC = CreatePrinterDC(printer.release(), true);
        if (!pd->hDC) {
            GlobalFree(pd->hDevMode);
            pd->hDevMode = 0;
            g_printDlgError = PDERR_CREATEICFAILURE;
            return FALSE;
        }
    }
    return TRUE;
}

BOOL PrintSetupDlg(HWND owner)
{
    (void)owner;
    fw::ModalScope scope;
    // One printer for the whole run: the dialog opens with the last choice, printing uses it.
    QPrinter& setup = setupPrinter();
    if (fw::ModalScripted()) {
        fw::ModalTicket t = fw::TakeModalAnswer(fw::ModalKind::PrintSetup, {}, "Drucker einrichten");
        fw::ModalRecord r;
        r.kind = fw::ModalKind::PrintSetup;
        r.title = "Drucker einrichten";
        r.flags = PD_PRINTSETUP | PD_USEDEVMODECOPIES;
        r.buttons = {"OK", "Abbrechen"};
        bool ok = scriptedButton(t, r, "printer set-up");
        // An answer with a file chooses printing to that PDF file.
        if (ok && t.answer.hasFile()) {
            setup.setOutputFormat(QPrinter::PdfFormat);
            setup.setOutputFileName(QString::fromStdString(t.answer.fileName()));
            r.answer = t.answer.fileName();
        }
        fw::RecordModal(t.slot, std::move(r));
        g_setupChosen = g_setupChosen || ok;
        return ok ? TRUE : FALSE;
    }
    // Printing to a PDF file is one of the choices, the only one without an installed printer.
    QPrintDialog dlg(&setup, QApplication::activeWindow());
    dlg.setWindowTitle(QStringLiteral("Drucker einrichten"));
    dlg.setOptions(QPrintDialog::PrintShowPageSize | QPrintDialog::PrintToFile);
    bool ok = dlg.exec() == QDialog::Accepted;
    g_setupChosen = g_setupChosen || ok;
    return ok ? TRUE : FALSE;
}

HDC PrintDialogDC(HWND owner, bool landscape, DWORD flags)
{
    PRINTDLG pd;
    pd.lStructSize = 52;
    pd.hwndOwner = owner;
    pd.Flags = flags | PD_RETURNDC | PD_USEDEVMODECOPIES;
    HDC hdc = PrintDlg(&pd) ? pd.hDC : 0;
    if (hdc && landscape && pd.hDevMode) {
        // the orientation field at byte 44 of the device mode
        if (auto* bytes = static_cast<uint8_t*>(GlobalLock(pd.hDevMode))) {
            bytes[44] = DMORIENT_LANDSCAPE;
            bytes[45] = 0;
            ResetDC(hdc, reinterpret_cast<const DEVMODE*>(bytes));
            GlobalUnlock(pd.hDevMode);
        }
    }
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    return hdc;
}

namespace fw {

std::shared_ptr<TPrinter> TPrinter::New(std::string cDocument, HWND owner, bool landscape, DWORD flags)
{
    return std::make_shared<TPrinter>(std::move(cDocument), PrintDialogDC(owner, landscape, flags));
}

TPrinter::TPrinter(std::string doc, HDC dc) : cDocument(std::move(doc)), hDC(dc) {}

TPrinter::~TPrinter() { End(); }

bool TPrinter::StartPage()
{
    if (!hDC)
        return false;
    if (!lDocStarted_) {
        DOCINFO di;
        di.lpszDocName = cDocument.c_str();
        if (StartDoc(hDC, &di) <= 0)
            return false;
        lDocStarted_ = true;
    }
    return ::StartPage(hDC) > 0;
}

bool TPrinter::EndPage() { return hDC && ::EndPage(hDC) > 0; }

void TPrinter::End()
{
    if (!hDC)
        return;
    if (lDocStarted_)
        EndDoc(hDC);
    lDocStarted_ = false;
    DeleteDC(hDC);
    hDC = 0;
}

std::string TPrinter::OutputFile() const
{
    QPrinter* p = PrinterOfDC(hDC);
    if (!p || p->outputFormat() != QPrinter::PdfFormat)
        return {};
    return p->outputFileName().toStdString();
}

int TPrinter::nHorzRes() const { return hDC ? GetDeviceCaps(hDC, HORZRES) : 0; }
int TPrinter::nVertRes() const { return hDC ? GetDeviceCaps(hDC, VERTRES) : 0; }

}  // namespace fw
