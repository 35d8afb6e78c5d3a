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
    if (std::FILE* datei = std::fopen("abbruch.err", "wb")) {
        std::fprintf(datei, "exit: %s\r\n", meldung.c_str());
        std::fclose(datei);
    }
    // exit flushes and closes the report and the result files as far as they were written.
    std::exit(status);
}
