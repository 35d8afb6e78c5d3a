// vk_e7: the driver main, the command-line checks and the usage box, and the reading of the sample.
#include "evaluation/vk_e7.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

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

// The bytes of the sample file by their part in it: white space as isspace gives it in the C
// locale, the end mark, and every other byte, which belongs to a value.
enum Art : unsigned char { WERT = 0, LEER = 1, ENDE = 2 };
constexpr std::array<unsigned char, 256> kArt = [] {
    std::array<unsigned char, 256> art{};
    for (const unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        art[c] = LEER;
    art[kEndeDerDaten] = ENDE;
    return art;
}();

// Eight bytes at p, all decimal digits: their value (the bytes in memory order, most significant
// digit first). The digits are combined in pairs, then in fours, then in all eight, each step one
// multiplication of the whole word.
bool acht_ziffern(const char* p, uint64_t& wert)
{
    if constexpr (std::endian::native != std::endian::little)
        return false;
    uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    // A byte outside '0' to '9' carries into its top bit in one of the two sums.
    if (((v + 0x4646464646464646u) | (v - 0x3030303030303030u)) & 0x8080808080808080u)
        return false;
    v -= 0x3030303030303030u;
    v = v * 10 + (v >> 8); // each pair of digits in the lower byte of its pair of bytes
    constexpr uint64_t kMaske = 0x000000FF000000FFu;
    constexpr uint64_t kHundert = 100 + (uint64_t{1000000} << 32);
    constexpr uint64_t kEins = 1 + (uint64_t{10000} << 32);
    wert = (((v & kMaske) * kHundert) + (((v >> 16) & kMaske) * kEins)) >> 32;
    return true;
}

constexpr double kZehnHoch[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The plain decimal form "[-]digits[.digits]" at p (up to ende), read correctly rounded to
// single precision as strtof reads it: the end of its text, or null where this way cannot be
// sure. With at most 15 digits the digits m and 10^k are exact doubles, so m / 10^k is the
// correctly rounded double d of the value. Rounding d to float gives the float nearest the value
// unless d is itself a midpoint between two floats (no midpoint can lie strictly between the
// value and d, it would be a nearer double); that case, and values outside the normal range of
// float, are left to the exact reading.
const char* dezimal_lesen(const char* p, const char* const ende, float& wert)
{
    const bool negativ = p < ende && *p == '-';
    if (negativ)
        ++p;
    uint64_t m = 0;
    int ziffern = 0;
    int nachkomma = 0;
    for (; p < ende && static_cast<unsigned>(*p - '0') < 10; ++p, ++ziffern)
        m = m * 10 + static_cast<unsigned>(*p - '0');
    if (p < ende && *p == '.') {
        const char* const komma = ++p;
        // The sample file's eight decimals in one step.
        uint64_t acht = 0;
        if (ende - p >= 8 && acht_ziffern(p, acht)) {
            m = m * 100000000 + acht;
            p += 8;
            ziffern += 8;
        }
        for (; p < ende && static_cast<unsigned>(*p - '0') < 10; ++p, ++ziffern)
            m = m * 10 + static_cast<unsigned>(*p - '0');
        nachkomma = static_cast<int>(p - komma);
    }
    if (ziffern == 0 || ziffern > 15)
        return nullptr;
    if (m == 0) {
        wert = negativ ? -0.0f : 0.0f;
        return p;
    }
    const double d = static_cast<double>(m) / kZehnHoch[nachkomma];
    if (!(d >= static_cast<double>(std::numeric_limits<float>::min())
          && d <= static_cast<double>(std::numeric_limits<float>::max())))
        return nullptr;
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    // The 29 bits of d below the float's 24: exactly one half of the float's last place.
    constexpr uint64_t kUnten = (uint64_t{1} << 29) - 1;
    if ((bits & kUnten) == (uint64_t{1} << 28))
        return nullptr;
    const float f = static_cast<float>(d);
    wert = negativ ? -f : f;
    return p;
}

// The token as a finite single-precision number; ends the run with a message naming the value's
// position and text otherwise.
float als_zahl(std::string_view wort, int nummer)
{
    // The plain decimal forms of the sample file take the fast correctly rounded reading, which
    // gives strtof's result; every other form (a sign "+", hexadecimal, "inf", out of range)
    // goes through strtof itself.
    float wert = 0.0f;
    if (dezimal_lesen(wort.data(), wort.data() + wort.size(), wert) == wort.data() + wort.size())
        return wert;
    const char* const anfang = wort.data();
    const char* const ende_wort = anfang + wort.size();
    const std::from_chars_result schnell = std::from_chars(anfang, ende_wort, wert);
    if (schnell.ec == std::errc() && schnell.ptr == ende_wort && std::isfinite(wert))
        return wert;

    const std::string text(wort);
    // The token as the message quotes it: at most 40 bytes, control bytes (a NUL among them) as
    // \xNN.
    const auto zitat = [&] {
        std::string z;
        for (const char c : std::string_view(text).substr(0, 40)) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x7F) {
                static constexpr char kHex[] = "0123456789ABCDEF";
                z += "\\x";
                z += kHex[b >> 4];
                z += kHex[b & 0xF];
            } else {
                z += c;
            }
        }
        return text.size() > 40 ? z + "..." : z;
    };
    char* ende = nullptr;
    wert = std::strtof(text.c_str(), &ende);
    // strtof stops at a NUL inside the token: that token is no number either.
    if (ende == text.c_str() || ende != text.c_str() + text.size())
        abbruch("main: Eingabewert Nr. " + std::to_string(nummer) + " ist keine Zahl: \"" + zitat()
                + "\"");
    if (!std::isfinite(wert))
        abbruch("main: Eingabewert Nr. " + std::to_string(nummer)
                + " ist keine endliche Zahl: \"" + zitat() + "\"");
    return wert;
}

// The sample file read in blocks, its tokens taken from the buffer where they lie rather than
// through a call into the C library per byte.
class Leser {
public:
    explicit Leser(std::FILE* ein) : ein_(ein) {}

    // Reads the next white-space separated token as a number (als_zahl, nummer its position);
    // false at the end of the data (end of file, a read fault, which ferror tells, or the end
    // mark 0x1A, which stays for the next call). A plain decimal is read where it lies.
    bool naechster_wert(float& wert, int nummer)
    {
        if (!wortanfang())
            return false;
        const char* const anfang = puffer_ + pos_;
        const char* const ende = puffer_ + ende_;
        const char* const schluss = dezimal_lesen(anfang, ende, wert);
        if (schluss != nullptr && schluss < ende && kArt[static_cast<unsigned char>(*schluss)] != WERT) {
            pos_ = static_cast<size_t>(schluss - puffer_);
            return true;
        }
        std::string_view wort;
        wort_lesen(wort);
        wert = als_zahl(wort, nummer);
        return true;
    }

private:
    // Goes to the start of the next token; false at the end of the data.
    bool wortanfang()
    {
        // The scans run on locals: the buffer's bytes could alias the members.
        const auto* const b = reinterpret_cast<const unsigned char*>(puffer_);
        size_t pos = pos_;
        for (;;) { // the byte after the block stops the scan
            puffer_[ende_] = 'x';
            while (kArt[b[pos]] == LEER)
                ++pos;
            if (pos < ende_)
                break;
            if (!nachfuellen())
                return false;
            pos = 0;
        }
        pos_ = pos;
        return b[pos] != kEndeDerDaten;
    }

    // The token from its start on; the text stays valid up to the next call.
    void wort_lesen(std::string_view& wort)
    {
        const auto* const b = reinterpret_cast<const unsigned char*>(puffer_);
        size_t pos = pos_;
        puffer_[ende_] = ' ';
        const size_t anfang = pos;
        while (kArt[b[pos]] == WERT)
            ++pos;
        pos_ = pos;
        if (pos < ende_) { // the whole token in the block
            wort = std::string_view(puffer_ + anfang, pos - anfang);
            return;
        }
        // The token runs on into the next blocks.
        lang_.assign(puffer_ + anfang, pos - anfang);
        while (nachfuellen()) {
            puffer_[ende_] = ' ';
            pos = 0;
            while (kArt[b[pos]] == WERT)
                ++pos;
            pos_ = pos;
            lang_.append(puffer_, pos);
            if (pos < ende_)
                break;
        }
        wort = lang_;
    }

    bool nachfuellen()
    {
        pos_ = 0;
        ende_ = std::fread(puffer_, 1, kBlock, ein_);
        return ende_ != 0;
    }

    static constexpr size_t kBlock = size_t{1} << 14;
    std::FILE* ein_;
    char puffer_[kBlock + 1]; // one byte more, for the mark that ends a scan
    size_t pos_ = 0;
    size_t ende_ = 0;
    std::string lang_;
};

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

bool probe_lesen(std::FILE* datei)
{
    bool negativ = false;
    anzahl = 0;
    Leser ein(datei);
    float wert = 0.0f;
    while (anzahl < MAX_ELEMENTE && ein.naechster_wert(wert, anzahl + 1)) {
        // Zero and tiny values of either sign become 1e-6, so that ln stays defined.
        if (std::fabs(wert) < kKleinsterWert)
            wert = static_cast<float>(kKleinsterWert);
        if (wert < -kKleinsterWert)
            negativ = true;
        stichprobe[anzahl] = wert;
        ++anzahl;
    }
    if (anzahl == MAX_ELEMENTE && ein.naechster_wert(wert, MAX_ELEMENTE + 1))
        abbruch("main: bitte MAX_ELEMENTE in header file erhoehen!");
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

    ergebnisse_vergessen();
    protokoll = ergebnis_oeffnen("Protokol");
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

    ergebnis_schliessen(protokoll);
    protokoll = nullptr;
    abbruch("main: exit: hopefully without errors.", 0);
}
