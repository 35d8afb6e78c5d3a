// TPrinterExt: the printer object with the orientation and the print dialog's flags. With the
// user asked it takes its context from the print dialog (turned to landscape when asked),
// otherwise from the default printer of WIN.INI ("device" of "windows"). Without a context it
// says "Printer not ready!"; with one, outside metafile mode, it starts the print job.
#pragma once

#include "platform/fw/printer.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

class TPrinterExt : public TPrinter {
public:
    static std::shared_ptr<TPrinterExt> New(std::string cDocument, bool lUser = false, bool lMeta = false,
                                            bool lLandscape = false, DWORD nFlags = 0, HWND owner = 0);
    TPrinterExt(std::string cDocument, HDC hDC) : TPrinter(std::move(cDocument), hDC) {}

    bool lLandscape = false;
    bool lMeta = false;
    int nPage = 0;
    std::string cDevice, cDriver, cPort;  // the default printer, when it was used
    std::vector<HMETAFILE> aMeta;         // metafile mode: the pages
    std::string cDir;                     // metafile mode: where they go
    bool lJobStarted = false;             // the print job was started under cDocument
};

}  // namespace fw
