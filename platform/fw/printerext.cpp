#include "platform/fw/printerext.h"

#include "platform/fw/msgbox.h"
#include "platform/win/ini.h"
#include "platform/win/window.h"

#include <cstdlib>
#include <unistd.h>

namespace fw {

namespace {

// "device,driver,port" of WIN.INI, parts missing as empty texts.
void splitDevice(const std::string& text, std::string& device, std::string& driver, std::string& port)
{
    // The pointer table lets one loop fill the three outputs in order. "Laser,drv,LPT1:" gives
    // "Laser", "drv" and "LPT1:"; for "Laser" alone the other two are cleared; text after a third
    // comma is dropped.
    std::string* parts[3] = {&device, &driver, &port};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t comma = text.find(',', start);
        *parts[i] = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (comma == std::string::npos) {
            for (int j = i + 1; j < 3; ++j)
                parts[j]->clear();
            return;
        }
        start = comma + 1;
    }
}

}  // namespace

std::shared_ptr<TPrinterExt> TPrinterExt::New(std::string cDocument, bool lUser, bool lMeta, bool lLandscape,
                                              DWORD nFlags, HWND owner)
{
    HDC hDC = 0;
    std::string device, driver, port;
    if (lUser) {
        hDC = PrintDialogDC(owner ? owner : GetActiveWindow(), lLandscape, nFlags);
    } else {
        splitDevice(GetProfileString("windows", "device", ",,,"), device, driver, port);
        hDC = CreateDC(driver.c_str(), device.c_str(), port.c_str(), nullptr);
    }
    auto p = std::make_shared<TPrinterExt>(cDocument, hDC);
    p->lLandscape = lLandscape;
    p->cDevice = device;
    p->cDriver = driver;
    p->cPort = port;
    if (hDC && !lMeta) {
        DOCINFO di;
        di.lpszDocName = p->cDocument.c_str();
        p->lJobStarted = StartDoc(hDC, &di) > 0;
    }
    // A cancelled print dialog is the user's choice, not a fault: it is not reported. A
    // printer without a context or a job that cannot start is.
    const bool lCancelled = !hDC && lUser && CommDlgExtendedError() == 0;
    if (!lCancelled && (!hDC || (!lMeta && !p->lJobStarted))) {
        const std::string file = p->OutputFile();
        if (!hDC || file.empty())
            MessageBox(owner, "Printer not ready!", "Attention", MB_OK | MB_ICONEXCLAMATION);
        else
            MessageBox(owner, "Die Datei kann nicht geschrieben werden.\r\n" + file, "Achtung!",
                       MB_OK | MB_ICONEXCLAMATION);
    }
    p->nPage = 0;
    p->lMeta = lMeta;
    if (lMeta) {
        const char* temp = std::getenv("TEMP");
        if (temp && *temp) {
            p->cDir = temp;
        } else {
            char buf[4096];
            p->cDir = getcwd(buf, sizeof buf) ? buf : ".";
        }
        while (p->cDir.size() > 1 && (p->cDir.back() == '/' || p->cDir.back() == '\\'))
            p->cDir.pop_back();
    }
    return p;
}

}  // namespace fw
