// vk_e7: the one exit routine. Every end of the program, the normal one and every fault, writes
// its message to "abbruch.err" and ends here; a fault ends with a non-zero exit status.
#include "evaluation/vk_e7.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

void abbruch(const std::string& meldung)
{
    abbruch(meldung, VK_STATUS_FEHLER);
}

void abbruch(const std::string& meldung, int status)
{
    std::string text = meldung;
    {
        // The report and the result files keep what was written of them. One that could not be
        // written to its end makes a normal end a fault.
        const std::string fehler = ergebnisse_schliessen();
        if (!fehler.empty() && status == 0) {
            text = fehler;
            status = VK_STATUS_FEHLER;
        }
        int fehler_nr = 0;
        std::FILE* datei = ergebnis_oeffnen("abbruch.err");
        if (datei == nullptr) {
            fehler_nr = errno != 0 ? errno : EIO;
        } else {
            const std::string zeile = "exit: " + text + "\r\n";
            errno = 0;
            if (std::fwrite(zeile.data(), 1, zeile.size(), datei) != zeile.size())
                fehler_nr = errno != 0 ? errno : EIO;
            const int beim_schliessen = ergebnis_zu(datei);
            if (fehler_nr == 0)
                fehler_nr = beim_schliessen;
        }
        // The exit file cannot be written: the message goes to the error output.
        if (fehler_nr != 0) {
            std::fprintf(stderr, "vk_e7: %s\nexit: %s\n",
                         schreibfehler_meldung("abbruch.err", fehler_nr).c_str(), text.c_str());
            status = VK_STATUS_FEHLER;
        }
    }
    std::exit(status);
}
