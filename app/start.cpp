#include "app/start.h"

#include "platform/rt/files.h"
#include "platform/rt/rterror.h"
#include "platform/rt/text.h"
#include "platform/fw/application.h"
#include "platform/fw/tini.h"
#include "platform/res/resource.h"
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

namespace {

// Everything the program loads from its resource library.
const res::Needs& programNeeds()
{
    static const res::Needs needs{
        .menus = {"haupt_menu"},
        .dialogs = {"info", "zahlenformat", "Loeschen", "choose_zeile_spalte", "y_achse_zuweisen",
                    "druckformat", "edit_yachse", "y_skalierung", "edit_xachse", "edit_zeitraum",
                    "x_skalierung", "edit_legende", "edit_beschrift", "ch_grafiktyp", "linien_optik",
                    "flaechenmuster", "summenh_optik", "percentil", "berechnung_summenh"},
        .bitmaps = {"btn_neu", "btn_oeffnen", "btn_speichern", "btn_drucker", "btn_ausschneiden",
                    "btn_kopieren", "btn_einfuegen", "btn_entfernen", "btn_linien", "btn_2dbalken",
                    "btn_flaechen", "btn_2dkuchen", "btn_3dkuchen", "btn_summenh", "btn_beschriftung",
                    "btn_tabelle", "btn_diagramm", "btn_horizontal", "btn_vertikal",
                    "btn_extern_disabled", "btn_extern_enabled", "linien_0", "flaechen_0",
                    "2d_balken_0", "2d_balken_1", "2d_balken_2", "2d_balken_3", "2d_balken_4",
                    "2dkuchen_0", "2dkuchen_1", "3dkuchen_0", "3dkuchen_1", "summenh_0", "summenh_1"},
        .icons = {"titel_icon", "grid_icon", "graph_icon"},
    };
    return needs;
}

const char* const kStartTitle = "Attention";

}  // namespace

std::string openResourceLibrary(const std::string& rccPath)
{
    if (!res::LoadLibrary(rccPath))
        return res::LastError() + " Das Programm wird beendet.";
    std::string lack = res::FirstMissing(programNeeds());
    if (lack.empty())
        return {};
    res::FreeLibrary();
    return "In der Ressourcendatei \"" + rccPath + "\" fehlt " + lack + ". Das Programm wird beendet.";
}

int MAIN(const std::function<void()>& runApplication)
{
    // GCC 12 at -O2 reports an impossible overlap in the inlined string copy of this
    // assignment (a -Wrestrict false positive of its string headers).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    CUSERID = "0";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    SetHandleCount(50);

    // The program directory is $ZUPGRAF_HOME when set, else the folder of the program file.
    std::string dir = rt::programDir();
    CEXEPATH = dir.empty() ? exePathOf(rt::programFile()) : dir;
    if (chdir(CEXEPATH.c_str()) != 0) {
        fw::StartFailure("Hauptprogramm konnte nicht gefunden werden.", kStartTitle);
        return 1;
    }

    // The run time's program-wide settings (German dates "dd.mm.yy", exact comparison, shared
    // opens, deleted records hidden) are the run time's fixed behaviour here.
    SetCursor(0);

    recordFirstRun(iniFileName(), CEXEPATH, rt::programFile());
    try {
        runApplication();
    } catch (const StartFailure& e) {
        fw::StartFailure(e.what(), kStartTitle);
        return 1;
    }
    return 0;
}

}  // namespace app
