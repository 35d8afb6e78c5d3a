// vk_e7: the driver main, the command-line checks and the usage box, and the reading of the sample.
#include "evaluation/vk_e7.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

float stichprobe[MAX_ELEMENTE];
int16_t anzahl = 0;
int16_t vert = 0;
float alpha = 0.05f;
std::FILE* protokoll = nullptr;

namespace {

constexpr int kEndeDerDaten = 0x1A;
// A larger count does not fit the 16-bit sample sizes of the outputs.
constexpr double kNprobeMax = 32767.0;
constexpr double kKleinsterWert = 1e-6;

// Reads the next white-space separated token; false at the end of the data (end of file or 0x1A).
bool naechstes_wort(std::FILE* ein, std::string& wort)
{
    wort.clear();
    int c = std::fgetc(ein);
    while (c != EOF && c != kEndeDerDaten && std::isspace(static_cast<unsigned char>(c)))
        c = std::fgetc(ein);
    if (c == EOF || c == kEndeDerDaten)
        return false;
    while (c != EOF && c != kEndeDerDaten && !std::isspace(static_cast<unsigned char>(c))) {
        wort.push_back(static_cast<char>(c));
        c = std::fgetc(ein);
    }
    if (c == kEndeDerDaten)
        std::ungetc(c, ein); // the end mark stays for the next call
    return true;
}

// The token as a finite single-precision number; ends the run with a message naming the value's
// position and text otherwise.
float als_zahl(const std::string& wort, int nummer)
{
    const std::string zitat = wort.size() > 40 ? wort.substr(0, 40) + "..." : wort;
    char* ende = nullptr;
    const float wert = std::strtof(wort.c_str(), &ende);
    if (ende == wort.c_str() || *ende != '\0')
        abbruch("main: Eingabewert Nr. " + std::to_string(nummer) + " ist keine Zahl: \"" + zitat
                + "\"");
    if (!std::isfinite(wert))
        abbruch("main: Eingabewert Nr. " + std::to_string(nummer)
                + " ist keine endliche Zahl: \"" + zitat + "\"");
    return wert;
}

} // namespace

void eingabe_hilfe()
{
    static const char* const zeilen[] = {
        " ****************************************************************************",
        "******************************************************************************",
        "**      eingabeparameter     1)0     2)von    3)vert   4) grenzwert TGRENZ  **",
        "**                                                                          **",
        "**                           5) nprobe                                      **",
        "**                                                                          **",
        "**      uebereinkuenfte :                                                   **",
        "**      von    : von dieser datei wird der vektor eingelesen                **",
        "**                                                                          **",
        "**      vert   : 1=normalverteilung                                         **",
        "**               2=lognormalverteilung (transformation nach ln)             **",
        "**                                                                          **",
        "**      TGRENZ : zulaessiger grenzwert fuer T_80 der stichprobe             **",
        "**               in der gleichen einheit der uebrigen messwerte             **",
        "**                                                                          **",
        "**      nprobe : anzahl der proben, die von der behoerde                    **",
        "**               gezogen werden (>=5)                                       **",
        "**                                                                          **",
        "******************************************************************************",
        " ****************************************************************************",
    };
    std::printf("\n");
    for (const char* zeile : zeilen)
        std::printf("%s\n", zeile);
    std::fflush(stdout);
}

bool probe_lesen(std::FILE* ein)
{
    bool negativ = false;
    anzahl = 0;
    std::string wort;
    while (anzahl < MAX_ELEMENTE && naechstes_wort(ein, wort)) {
        float wert = als_zahl(wort, anzahl + 1);
        // Zero and tiny values of either sign become 1e-6, so that ln stays defined.
        if (std::fabs(wert) < kKleinsterWert)
            wert = static_cast<float>(kKleinsterWert);
        if (wert < -kKleinsterWert)
            negativ = true;
        stichprobe[anzahl] = wert;
        ++anzahl;
    }
    if (anzahl == MAX_ELEMENTE && naechstes_wort(ein, wort)) {
        als_zahl(wort, MAX_ELEMENTE + 1);
        abbruch("main: bitte MAX_ELEMENTE in header file erhoehen!");
    }
    return negativ;
}

int vk_e7_main(int argc, char** argv)
{
    if (argc < 6) {
        eingabe_hilfe();
        abbruch("main: zuwenig Eingabeparameter!");
    }
    if (argc > 6) {
        eingabe_hilfe();
        abbruch("main: zuviele Eingabeparameter!");
    }
    const char modell = argv[3][0];
    if (modell != '1' && modell != '2') {
        eingabe_hilfe();
        abbruch("main: Test-Eingabeparameter 1, 2!");
    }

    // A limit that is no number, zero or negative becomes 1e-6 without a message. One beyond the
    // single-precision range (1e39, inf) would put "inf" into every result: refused.
    const double grenze = std::atof(argv[4]);
    float TGRENZ = static_cast<float>(grenze);
    if (!(grenze > kKleinsterWert))
        TGRENZ = static_cast<float>(kKleinsterWert);
    if (!std::isfinite(TGRENZ)) {
        eingabe_hilfe();
        abbruch("main: Grenzwert TGRENZ zu gross: \"" + std::string(argv[4]).substr(0, 40) + "\"");
    }

    // A count that is no number reads as 0 and is refused as too small.
    const double proben = std::atof(argv[5]);
    if (!(proben >= 5.0)) {
        eingabe_hilfe();
        abbruch("main: Anzahl der Proben >= 5!!");
    }
    if (proben > kNprobeMax) {
        eingabe_hilfe();
        abbruch("main: Anzahl der Proben zu gross (hoechstens 32767)!");
    }
    const float nprobe = static_cast<float>(proben);

    alpha = 0.05f;

    protokoll = std::fopen("Protokol", "wb");
    std::FILE* ein = std::fopen(argv[2], "rb");
    if (ein == nullptr)
        abbruch("main: Eingabedatei kann nicht geoeffnet werden");
    const bool negativ = probe_lesen(ein);
    // A file that opens but cannot be read (a directory, a device fault) is no empty file.
    if (std::ferror(ein))
        abbruch("main: Eingabedatei kann nicht geoeffnet werden");
    std::fclose(ein);
    if (anzahl == 0)
        abbruch("main: die Einlesedatei ist leer!");

    vert = modell == '1' ? 1 : 2;
    if (vert == 1) {
        dos_printf(protokoll, "=> Vornek-Auswertung fuer Normalverteilung\n");
    } else {
        if (negativ)
            abbruch("main: negative Werte => logarithmische Transformation nicht sinnvoll!");
        dos_printf(protokoll, "=> Vornek-Auswertung fuer Lognormalverteilung ln\n");
    }
    dos_printf(protokoll, "\n   Dateiname                   = %s \n", argv[2]);
    if (vert == 1)
        dos_printf(protokoll, "\n   Ausgleichsgerade der Form y = a + b * x \n");
    else
        dos_printf(protokoll, "\n   Ausgleichsgerade der Form y = a + b * ln x\n");
    dos_printf(protokoll, "\n   Siginifikanzniveau alpha    =  %12.4f \n", alpha);
    dos_printf(protokoll, "\n   Anzahl N der Stichprobe     =  %d \n", anzahl);

    vornek(stichprobe, anzahl, TGRENZ, nprobe);

    if (protokoll != nullptr)
        std::fclose(protokoll);
    protokoll = nullptr;
    abbruch("main: exit: hopefully without errors.", 0);
}
