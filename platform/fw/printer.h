// Printing: the print dialog through the modal driver, printer device contexts, and the
// library's printer object.
//
// The print dialog answers a printer device context (PD_RETURNDC) over a QPrinter and the
// device mode of the chosen printer in a global block. Under a ModalScript the answer decides:
// press(IDOK) confirms (the job goes to a PDF file: the answer's file() name, else
// "zupgraf.pdf" in the temporary directory), press(IDCANCEL) or close() cancels. So tests
// print without a printer.
#pragma once

#include "platform/rt/value.h"
#include "platform/win/gdi/gdi.h"

#include <memory>
#include <string>

enum : DWORD {
    PD_ALLPAGES = 0x00000000,
    PD_SELECTION = 0x00000001,
    PD_PAGENUMS = 0x00000002,
    PD_NOSELECTION = 0x00000004,
    PD_NOPAGENUMS = 0x00000008,
    PD_COLLATE = 0x00000010,
    PD_PRINTTOFILE = 0x00000020,
    PD_PRINTSETUP = 0x00000040,
    PD_NOWARNING = 0x00000080,
    PD_RETURNDC = 0x00000100,
    PD_RETURNIC = 0x00000200,
    PD_RETURNDEFAULT = 0x00000400,
    PD_USEDEVMODECOPIES = 0x00040000,
};

// The print dialog's set-up and answer (Windows PRINTDLG, 52 bytes in the 16-bit layout;
// here the fields by name).
struct PRINTDLG {
    DWORD lStructSize = 52;
    HWND hwndOwner = 0;
    HGLOBAL hDevMode = 0;   // answered: a DEVMODE block (the caller frees it)
    HGLOBAL hDevNames = 0;  // answered: 0 here
    HDC hDC = 0;            // answered with PD_RETURNDC: the printer context (the caller deletes it)
    DWORD Flags = 0;
    WORD nFromPage = 0, nToPage = 0, nMinPage = 0, nMaxPage = 0;
    WORD nCopies = 1;
};

// Runs the print dialog; TRUE when the user confirmed.
BOOL PrintDlg(PRINTDLG* pd);

// Why the last print dialog answered FALSE: 0 when the user cancelled it, else an error code
// (PDERR_CREATEICFAILURE: no printer context could be made for the choice).
enum : DWORD { PDERR_CREATEICFAILURE = 0x100A };
DWORD CommDlgExtendedError();

// The print dialog with the owner and flags given (ORed with PD_RETURNDC and
// PD_USEDEVMODECOPIES), and the printer context it answers, turned to landscape when asked
// (the device mode's orientation set to 2 and the context reset with it). 0 when the dialog
// was cancelled.
HDC PrintDialogDC(HWND owner, bool landscape, DWORD flags);

// The printer set-up dialog: the print dialog in set-up mode, with device-mode copies. It keeps
// the last choice for its next opening (printing asks with a print dialog of its own). TRUE when
// the user confirmed. Under a ModalScript it is the request titled "Drucker einrichten",
// answered with press(IDOK), press(IDCANCEL) or close().
BOOL PrintSetupDlg(HWND owner = 0);

namespace fw {

// The library's printer object: a print job on one printer context.
class TPrinter : public rt::Object {
public:
    // Through the print dialog of owner (hDC stays 0 when it is cancelled).
    static std::shared_ptr<TPrinter> New(std::string cDocument, HWND owner = 0, bool landscape = false,
                                         DWORD flags = 0);
    // Over a printer context made elsewhere; the object owns it from now on.
    TPrinter(std::string cDocument, HDC hDC);
    ~TPrinter() override;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    std::string cDocument;
    HDC hDC = 0;

    // The file the job writes when it prints to a PDF file, "" for a printer.
    std::string OutputFile() const;

    // The first page starts the job under cDocument.
    bool StartPage();
    bool EndPage();
    // Ends the job (if one runs) and gives the context back.
    void End();
    int nHorzRes() const;  // page width in device pixels
    int nVertRes() const;  // page height

private:
    bool lDocStarted_ = false;
};

}  // namespace fw
