// vk_e7: opening and closing the files the program writes ("Protokol", "vornek.pkt",
// "vornek.erg", "abbruch.err").
//
// The charting program runs vk_e7 once per series in the same directory, so the files are there
// from the run before. Emptying such a file when it is opened costs more than the whole
// evaluation on ext4 (the blocks are freed, and the file is written back at its close, as for
// every file replaced by truncation). So an existing file is written over in place and cut to
// the length written when it is closed; it ends holding exactly what was written, as if it had
// been emptied first.
#include "evaluation/vk_e7.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

// The length is cut with POSIX ftruncate: standard C++ cuts a file only by its name, through
// std::filesystem, which would double the size of the program and the time it takes to start.

namespace {

struct OffeneDatei {
    std::FILE* datei = nullptr;
    off_t alte_laenge = 0; // the length of the file before it was opened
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

void abschliessen(OffeneDatei& o)
{
    std::fflush(o.datei);
    const long laenge = std::ftell(o.datei);
    if (laenge >= 0 && o.alte_laenge > laenge)
        (void)!ftruncate(fileno(o.datei), laenge);
    std::fclose(o.datei);
    o = OffeneDatei{};
}

} // namespace

std::FILE* ergebnis_oeffnen(const char* name)
{
    // A regular file that is there is written over; anything else (none, a directory, a device)
    // is opened as before, emptied.
    std::FILE* datei = std::fopen(name, "r+b");
    off_t alte_laenge = 0;
    if (datei != nullptr) {
        struct stat status {};
        if (fstat(fileno(datei), &status) == 0 && S_ISREG(status.st_mode)) {
            alte_laenge = status.st_size;
        } else {
            std::fclose(datei);
            datei = nullptr;
        }
    }
    if (datei == nullptr)
        datei = std::fopen(name, "wb");
    if (datei == nullptr)
        return nullptr;
    if (OffeneDatei* frei = eintrag(nullptr)) {
        frei->datei = datei;
        frei->alte_laenge = alte_laenge;
    } else if (alte_laenge > 0) {
        // No place to remember the length to cut to (more files open than a run opens): empty
        // the file now.
        std::fclose(datei);
        datei = std::fopen(name, "wb");
    }
    return datei;
}

void ergebnis_schliessen(std::FILE* datei)
{
    if (datei == nullptr)
        return;
    if (OffeneDatei* o = eintrag(datei))
        abschliessen(*o);
    else
        std::fclose(datei);
}

void ergebnisse_schliessen()
{
    for (OffeneDatei& o : g_offen)
        if (o.datei != nullptr)
            abschliessen(o);
}

void ergebnisse_vergessen()
{
    for (OffeneDatei& o : g_offen)
        o = OffeneDatei{};
}
