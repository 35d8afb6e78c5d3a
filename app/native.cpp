/*
 * Gives menu, print dialog and temporary-file calls the program's own names and passes their
 * arguments on, while the module lookup and the file copy do their work here. No state is kept
 * between calls.
 */
#include "app/native.h"

#include "platform/fw/printer.h"
#include "platform/rt/files.h"
#include "platform/win/menu.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>

HMENU GETSUBMENU(HMENU hMenu, int nPos) { return GetSubMenu(hMenu, nPos); }

bool DELETEMENU(HMENU hMenu, int nPos, UINT nFlags) { return DeleteMenu(hMenu, UINT(nPos), nFlags) != FALSE; }

bool INSMENUITM(HMENU hMenu, int nPos, UINT nFlags, UINT nId, const std::variant<std::string, long>& item)
{
    if (const auto* text = std::get_if<std::string>(&item))
        return InsertMenu(hMenu, UINT(nPos), nFlags, nId, *text) != FALSE;
    return false;
}

HDC GETPRINTDC(HWND hWndOwner, bool lLandscape, DWORD nFlags) { return PrintDialogDC(hWndOwner, lLandscape, nFlags); }

std::string GETTMPF() { return rt::GETTMPF(); }

std::string GETMODPATH(const std::string& cModule)
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    // Only the running program can match: folder, extension and case are ignored, so "ZUPGRAF.EXE"
    // finds a program file named "zupgraf". An empty name also answers the program's own path.
    std::string want = lower(std::filesystem::path(cModule).stem().string());
    if (!want.empty() && want != lower(self.stem().string()))
        return {};
    return self.string();
}

long LZCOPYFILE(const std::string& cSource, const std::string& cTarget)
{
    // The source is opened first, so a missing one leaves an existing target untouched by the
    // truncation below.
    std::ifstream in(cSource, std::ios::binary);
    if (!in)
        return -1;
    std::ofstream out(cTarget, std::ios::binary | std::ios::trunc);
    if (!out)
        return -1;
    long n = 0;
    char buf[4096];
    while (in) {
        in.read(buf, sizeof buf);
        // A short last read sets the stream's fail state yet still delivers bytes, so the count
        // decides: 5000 bytes arrive as 4096 and 904.
        std::streamsize got = in.gcount();
        if (got <= 0)
            break;
        out.write(buf, got);
        if (!out)
            return -4;  // the expand service's write error
        n += long(got);
    }
    return n;
}
