#include "app/start.h"

#include "platform/rt/files.h"
#include "platform/rt/rterror.h"
#include "platform/rt/text.h"
#include "platform/fw/tini.h"
#include "platform/win/window.h"

#include <unistd.h>

std::string CEXEPATH;
std::string CUSERID;

namespace app {

std::string exePathOf(const std::string& moduleFile)
{
    auto cut = moduleFile.find_last_of("/\\");
    if (cut == std::string::npos)
        return ".";
    std::string dir = moduleFile.substr(0, cut + 1);
    dir.pop_back();
    // The root of a drive or of the file system keeps its separator.
    if (dir.empty())
        return moduleFile.substr(0, 1);
    if (dir.back() == ':')
        dir += moduleFile[cut];
    return dir;
}

std::string iniFileName()
{
    return rt::windowsDir() + "/zupgraf.ini";
}

bool recordFirstRun(const std::string& iniFile, const std::string& exePath, const std::string& programFile)
{
    TIni ini(iniFile);
    std::string neustart = ini.Get("Konfig", "Neustart", "Ja");
    if (rt::Upper(rt::AllTrim(neustart)) != "JA")
        return false;
    // What is stored is shown in upper case; the path the program uses keeps its case.
    ini.Set("Konfig", "Verzeichnis", rt::Upper(exePath));
    ini.Set("Konfig", "Name", rt::Upper(rt::baseName(programFile)));
    ini.Set("Konfig", "Neustart", "Nein");
    return true;
}

int MAIN(const std::function<void()>& runApplication)
{
    CUSERID = "0";
    SetHandleCount(50);

    // The program directory is $ZUPGRAF_HOME when set, else the folder of the program file.
    std::string dir = rt::programDir();
    CEXEPATH = dir.empty() ? exePathOf(rt::programFile()) : dir;
    if (chdir(CEXEPATH.c_str()) != 0) {
        rt::messageBox("Hauptprogramm konnte nicht gefunden werden.", "Attention", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }

    // The run time's program-wide settings (German dates "dd.mm.yy", exact comparison, shared
    // opens, deleted records hidden) are the run time's fixed behaviour here.
    SetCursor(0);

    recordFirstRun(iniFileName(), CEXEPATH, rt::programFile());
    runApplication();
    return 0;
}

}  // namespace app
