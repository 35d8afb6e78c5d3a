// vk_e7: creating, writing and closing the files the program writes ("Protokol", "vornek.pkt",
// "vornek.erg", "abbruch.err").
//
// Each file is emptied when it is created, so a run that dies leaves no earlier run's contents
// looking like its own. Every write, flush and close is checked: a file that cannot be written
// ends the run through abbruch with a message naming it, and status 1.
//
// The charting program runs vk_e7 once per series in the same directory, so the files are there
// from the run before. On ext4 a file emptied by truncation is written back at its close (the
// "replace via truncate" guard of auto_da_alloc), which costs more than the whole evaluation. The
// truncation arms the guard and the next close of the file fires it; so the file is opened a
// second time for the writing and the first opening is closed at once, while the file has nothing
// to write back yet.
#include "evaluation/vk_e7.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct OffeneDatei {
    std::FILE* datei = nullptr;
    const char* name = nullptr;
};

// The files open at once in a run: the report, the point file and the result file, and the
// exit file at the end.
OffeneDatei g_offen[4];

OffeneDatei* eintrag(std::FILE* datei)
{
    for (OffeneDatei& o : g_offen)
        if (o.datei == datei)
            return &o;
    return nullptr;
}

// Flushes and closes the file; false if any of it failed, with the cause in fehler_nr.
bool abschliessen(std::FILE* datei, int& fehler_nr)
{
    // An error flag left by a write that was not checked counts as a failed write.
    bool gut = std::ferror(datei) == 0;
    fehler_nr = EIO;
    if (std::fflush(datei) != 0 && gut) {
        gut = false;
        fehler_nr = errno;
    }
    if (std::fclose(datei) != 0 && gut) {
        gut = false;
        fehler_nr = errno;
    }
    return gut;
}

} // namespace

std::string schreibfehler_meldung(const char* name, int fehler_nr)
{
    return std::string("schreiben: Datei \"") + (name != nullptr ? name : "?")
           + "\" kann nicht geschrieben werden (" + std::strerror(fehler_nr) + ")";
}

const char* ergebnis_name(std::FILE* datei)
{
    const OffeneDatei* o = datei != nullptr ? eintrag(datei) : nullptr;
    return o != nullptr ? o->name : nullptr;
}

std::FILE* ergebnis_oeffnen(const char* name)
{
    std::FILE* datei = std::fopen(name, "wb");
    if (datei == nullptr)
        return nullptr;
    // A regular file: the second opening (see above). Anything else (a device, a pipe) is
    // written through the first.
    struct stat status {};
    if (fstat(fileno(datei), &status) == 0 && S_ISREG(status.st_mode)) {
        if (std::FILE* neu = std::fopen(name, "r+b")) {
            std::fclose(datei);
            datei = neu;
        }
    }
    if (OffeneDatei* frei = eintrag(nullptr)) {
        frei->datei = datei;
        frei->name = name;
    }
    return datei;
}

std::FILE* ergebnis_anlegen(const char* name)
{
    std::FILE* datei = ergebnis_oeffnen(name);
    if (datei == nullptr) {
        const int fehler_nr = errno != 0 ? errno : EIO;
        abbruch(std::string("schreiben: Datei \"") + name + "\" kann nicht angelegt werden ("
                + std::strerror(fehler_nr) + ")");
    }
    return datei;
}

void ergebnis_schreiben_roh(std::FILE* aus, const void* daten, size_t laenge)
{
    if (aus == nullptr || laenge == 0)
        return;
    errno = 0;
    if (std::fwrite(daten, 1, laenge, aus) != laenge)
        abbruch(schreibfehler_meldung(ergebnis_name(aus), errno != 0 ? errno : EIO));
}

int ergebnis_zu(std::FILE* datei)
{
    if (datei == nullptr)
        return 0;
    if (OffeneDatei* o = eintrag(datei))
        *o = OffeneDatei{};
    int fehler_nr = 0;
    return abschliessen(datei, fehler_nr) ? 0 : fehler_nr;
}

void ergebnis_schliessen(std::FILE* datei)
{
    const char* const name = ergebnis_name(datei);
    if (const int fehler_nr = ergebnis_zu(datei); fehler_nr != 0)
        abbruch(schreibfehler_meldung(name, fehler_nr));
}

std::string ergebnisse_schliessen()
{
    std::string fehler;
    for (OffeneDatei& o : g_offen) {
        if (o.datei == nullptr)
            continue;
        const OffeneDatei datei = o;
        o = OffeneDatei{};
        int fehler_nr = 0;
        if (!abschliessen(datei.datei, fehler_nr) && fehler.empty())
            fehler = schreibfehler_meldung(datei.name, fehler_nr);
    }
    return fehler;
}

void ergebnisse_vergessen()
{
    for (OffeneDatei& o : g_offen)
        o = OffeneDatei{};
}
