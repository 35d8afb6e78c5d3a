// vk_e7: the one exit routine. Every end of the program, the normal one and every fault, writes
// its message to "abbruch.err" and ends here; a fault ends with a non-zero exit status.
#include "evaluation/vk_e7.h"

#include <cstdio>
#include <cstdlib>

void abbruch(const std::string& meldung)
{
    abbruch(meldung, VK_STATUS_FEHLER);
}

void abbruch(const std::string& meldung, int status)
{
    // The report and the result files keep what was written of them.
    ergebnisse_schliessen();
    if (std::FILE* datei = ergebnis_oeffnen("abbruch.err")) {
        std::fprintf(datei, "exit: %s\r\n", meldung.c_str());
        ergebnis_schliessen(datei);
    }
    std::exit(status);
}
