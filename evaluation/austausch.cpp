// vk_e7: the result file "vornek.erg" that the charting program reads (74 lines in the normal
// model, 79 in the log-normal model; the point file "vornek.pkt" is written by vornek during its
// point loop), and the output routine that every file of the program is written with: lines end
// with CR LF on disk, as the charting program and DOS editors expect.
#include "evaluation/auswertung.h"
#include "evaluation/vk_e7.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr double kZehnHoch[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// p = |wert * faktor| lies exactly on the tie q + 0.5: the exact error e of the product decides.
uint64_t auf_gleichstand(double wert, double faktor, uint64_t q)
{
    // The error of |wert * faktor|, with the sign of the magnitude.
    const double e = std::signbit(wert) ? -std::fma(wert, faktor, -(wert * faktor))
                                        : std::fma(wert, faktor, -(wert * faktor));
    return e > 0.0 || (e == 0.0 && (q & 1) != 0) ? q + 1 : q;
}

// wert * 10^nachkomma rounded to the nearest integer, ties to even, exactly as printf rounds the
// exact binary value; false where the fast way cannot be sure (the caller then formats exactly).
// The product p is rounded, but fma gives its exact error e, so wert * 10^k = p + e exactly. For
// |p| < 2^52 the fraction r = p - trunc(p) is exact, and only r = +-0.5 (p on a tie) lets e
// decide: any other r lies at least one unit of p's last place from the tie, more than |e| can
// move it.
inline bool skaliert_runden(double wert, int nachkomma, uint64_t& betrag)
{
    const double faktor = kZehnHoch[nachkomma];
    const double p = std::fabs(wert * faktor);
    if (!(p < 4503599627370496.0)) // 2^52; also refuses NaN
        return false;
    const auto ganz = static_cast<int64_t>(p);
    const double r = p - static_cast<double>(ganz);
    const auto q = static_cast<uint64_t>(ganz);
    // Without a branch on the fraction: its half is as often above as below 0.5.
    betrag = q + static_cast<uint64_t>(r > 0.5);
    if (r == 0.5) [[unlikely]]
        betrag = auf_gleichstand(wert, faktor, q);
    return true;
}

constexpr char kPaare[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                          "8081828384858687888990919293949596979899";
constexpr uint64_t kZehnHochGanz[] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};

// The numbers 0 to 999: their digits from the first byte on, and their count in the fourth.
constexpr std::array<std::array<char, 4>, 1000> kBisTausend = [] {
    std::array<std::array<char, 4>, 1000> tafel{};
    for (int v = 0; v < 1000; ++v) {
        const int n = v < 10 ? 1 : v < 100 ? 2 : 3;
        for (int k = n - 1, w = v; k >= 0; --k, w /= 10)
            tafel[static_cast<size_t>(v)][static_cast<size_t>(k)] = static_cast<char>('0' + w % 10);
        tafel[static_cast<size_t>(v)][3] = static_cast<char>(n);
    }
    return tafel;
}();

// The number of decimal digits of v (1 for 0); the integer parts of the files' numbers have one
// to three.
int stellen(uint64_t v)
{
    if (v < 10)
        return 1;
    if (v < 100)
        return 2;
    int n = 3;
    while (n < 20 && v >= kZehnHochGanz[n])
        ++n;
    return n;
}

// Writes the last n decimal digits of v (with leading zeros) so that they end at ende, two at a
// time from the right.
void ziffern_vor(char* ende, uint64_t v, int n)
{
    for (; n >= 2; n -= 2) {
        ende -= 2;
        std::memcpy(ende, kPaare + 2 * (v % 100), 2);
        v /= 100;
    }
    if (n == 1)
        *--ende = static_cast<char>('0' + v % 10);
}

// Writes the K decimals of rest (below 10^K, K 4, 6 or 8) from p on, with leading zeros, two
// at a time from the left: rest * faktor holds rest / 10^(K-2) as a binary fraction of S bits,
// whose integer part is the first pair; each multiplication of the fraction by 100 moves the
// next pair into the integer part. The factor is 2^S / 10^(K-2) rounded up, which gives every
// pair right for every rest below 10^K (checked for all of them).
template <int K>
void nachkommastellen(char* p, uint32_t rest)
{
    static_assert(K == 4 || K == 6 || K == 8);
    constexpr int S = K <= 6 ? 32 : 48;
    constexpr uint64_t teiler = kZehnHochGanz[K - 2];
    constexpr uint64_t faktor = ((uint64_t{1} << S) + teiler - 1) / teiler;
    constexpr uint64_t maske = (uint64_t{1} << S) - 1;
    uint64_t y = rest * faktor;
#pragma GCC unroll 4
    for (int k = 0; k < K / 2; ++k) {
        std::memcpy(p + 2 * k, kPaare + 2 * (y >> S), 2);
        y = (y & maske) * 100;
    }
}

// fest for a count of decimals known here, so that the divisions become multiplications; null
// where the fast way cannot be sure (fest then formats exactly).
template <int K>
char* fest_mit(char* p, double wert)
{
    uint64_t betrag = 0;
    if (!skaliert_runden(wert, K, betrag))
        return nullptr;
    constexpr uint64_t teiler = kZehnHochGanz[K];
    const uint64_t ganz = betrag / teiler;
    const auto rest = static_cast<uint32_t>(betrag - ganz * teiler);
    // Sign and integer part without a branch on the digits below 1000 (the files' numbers have
    // one to three, in any order): the sign is written and counted or not, and the table entry's
    // four bytes hold the digits and their count.
    *p = '-';
    p += std::signbit(wert) ? 1 : 0;
    if (ganz < 1000) {
        std::memcpy(p, kBisTausend[ganz].data(), 4);
        p += kBisTausend[ganz][3];
    } else {
        const int n = stellen(ganz);
        p += n;
        ziffern_vor(p, ganz, n);
    }
    *p++ = '.';
    nachkommastellen<K>(p, rest);
    return p + K;
}

} // namespace

char* fest(char* ziel, char* ende, double wert, int nachkomma)
{
    uint64_t betrag = 0;
    if (nachkomma >= 0 && nachkomma <= 9 && ende - ziel >= 32) {
        char* schnell = nullptr;
        switch (nachkomma) {
        case 4:
            schnell = fest_mit<4>(ziel, wert);
            break;
        case 6:
            schnell = fest_mit<6>(ziel, wert);
            break;
        case 8:
            schnell = fest_mit<8>(ziel, wert);
            break;
        default:
            if (skaliert_runden(wert, nachkomma, betrag)) {
                const uint64_t teiler = kZehnHochGanz[nachkomma];
                const uint64_t ganz = betrag / teiler;
                char* p = ziel;
                if (std::signbit(wert))
                    *p++ = '-';
                p += stellen(ganz);
                ziffern_vor(p, ganz, stellen(ganz));
                if (nachkomma > 0) {
                    *p++ = '.';
                    p += nachkomma;
                    ziffern_vor(p, betrag % teiler, nachkomma);
                }
                schnell = p;
            }
            break;
        }
        if (schnell != nullptr)
            return schnell;
    }
    const std::to_chars_result r = std::to_chars(ziel, ende, wert, std::chars_format::fixed, nachkomma);
    return r.ec == std::errc() ? r.ptr : ziel;
}

namespace {

// The formats of the program's own texts, without a call into printf: "%%", "%s", "%d", "%<W>d"
// and "%<W>.<P>f" (W and P decimal, no flags), every "\n" written as CR LF. The text goes to
// [ziel, ende); the result is its end, or null for any other conversion or a text that does not
// fit (vsnprintf then forms the text). A number that is not finite is written as
// kNichtBerechenbar.
char* formatieren(char* ziel, char* const ende, const char* format, std::va_list args)
{
    char* p = ziel;
    for (const char* f = format; *f != '\0'; ++f) {
        if (ende - p < 2)
            return nullptr;
        if (*f == '\n') {
            *p++ = '\r';
            *p++ = '\n';
            continue;
        }
        if (*f != '%') {
            *p++ = *f;
            continue;
        }
        ++f;
        if (*f == '%') {
            *p++ = '%';
            continue;
        }
        int breite = 0;
        while (*f >= '0' && *f <= '9' && breite < 1000)
            breite = breite * 10 + (*f++ - '0');
        int genauigkeit = -1;
        if (*f == '.') {
            ++f;
            genauigkeit = 0;
            while (*f >= '0' && *f <= '9' && genauigkeit < 1000)
                genauigkeit = genauigkeit * 10 + (*f++ - '0');
        }
        char* const anfang = p;
        if (*f == 's' && breite == 0 && genauigkeit < 0) {
            const char* t = va_arg(args, const char*);
            if (t == nullptr)
                return nullptr;
            for (; *t != '\0'; ++t) {
                if (ende - p < 2)
                    return nullptr;
                if (*t == '\n')
                    *p++ = '\r';
                *p++ = *t;
            }
            continue;
        }
        if (*f == 'd' && genauigkeit < 0) {
            if (ende - p < 24 + breite)
                return nullptr;
            const int wert = va_arg(args, int);
            const uint64_t betrag = wert < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(wert))
                                             : static_cast<uint64_t>(wert);
            if (wert < 0)
                *p++ = '-';
            const int n = stellen(betrag);
            p += n;
            ziffern_vor(p, betrag, n);
        } else if (*f == 'f') {
            if (ende - p < 64 + breite)
                return nullptr;
            const double wert = va_arg(args, double);
            if (!std::isfinite(wert)) {
                const size_t laenge = std::strlen(kNichtBerechenbar);
                std::memcpy(p, kNichtBerechenbar, laenge);
                p += laenge;
            } else {
                p = fest(p, ende, wert, genauigkeit < 0 ? 6 : genauigkeit);
                if (p == anfang)
                    return nullptr;
            }
        } else {
            return nullptr;
        }
        // Right-aligned in the width.
        const std::ptrdiff_t laenge = p - anfang;
        if (laenge < breite) {
            std::memmove(anfang + (breite - laenge), anfang, static_cast<size_t>(laenge));
            std::memset(anfang, ' ', static_cast<size_t>(breite - laenge));
            p = anfang + breite;
        }
    }
    return p;
}

} // namespace

void dos_printf(std::FILE* aus, const char* format, ...)
{
    if (aus == nullptr)
        return;
    char puffer[1024];
    std::va_list args;
    va_start(args, format);
    std::va_list kopie;
    va_copy(kopie, args);
    const char* const schnell = formatieren(puffer, puffer + sizeof puffer, format, args);
    va_end(args);
    if (schnell != nullptr) {
        va_end(kopie);
        ergebnis_schreiben_roh(aus, puffer, static_cast<size_t>(schnell - puffer));
        return;
    }
    const int laenge = std::vsnprintf(puffer, sizeof puffer, format, kopie);
    va_end(kopie);
    if (laenge < 0)
        return;
    std::vector<char> gross;
    const char* text = puffer;
    if (static_cast<size_t>(laenge) >= sizeof puffer) {
        gross.resize(static_cast<size_t>(laenge) + 1);
        va_start(args, format);
        std::vsnprintf(gross.data(), gross.size(), format, args);
        va_end(args);
        text = gross.data();
    }
    dos_schreiben(aus, text, static_cast<size_t>(laenge));
}

void dos_schreiben(std::FILE* aus, const char* text, size_t laenge)
{
    if (aus == nullptr)
        return;
    size_t anfang = 0;
    for (size_t i = 0; i < laenge; ++i) {
        if (text[i] == '\n') {
            ergebnis_schreiben_roh(aus, text + anfang, i - anfang);
            ergebnis_schreiben_roh(aus, "\r\n", 2);
            anfang = i + 1;
        }
    }
    ergebnis_schreiben_roh(aus, text + anfang, laenge - anfang);
}

char* punkt_zeile(char* ziel, int i, const double werte[6])
{
    // Each number takes at most 318 places (a double's 309 digits, sign, point and 6 decimals).
    char* const ende = ziel + PUNKT_ZEILE_MAX - 4;
    // "%5d": right-aligned in five places, wider where it needs more.
    const bool negativ = i < 0;
    const uint64_t betrag = static_cast<uint64_t>(negativ ? -static_cast<int64_t>(i) : i);
    const int n = stellen(betrag);
    char* p = ziel;
    if (!negativ && n <= 5) {
        std::memcpy(p, "     ", 5);
        p += 5;
    } else {
        for (int frei = 5 - n - (negativ ? 1 : 0); frei > 0; --frei)
            *p++ = ' ';
        if (negativ)
            *p++ = '-';
        p += n;
    }
    ziffern_vor(p, betrag, n);
    for (int k = 0; k < 6; ++k) {
        *p++ = ' ';
        char* const schnell = fest_mit<6>(p, werte[k]);
        p = schnell != nullptr ? schnell : fest(p, ende, werte[k], 6);
    }
    *p++ = ' ';
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

void punkt_schreiben(std::FILE* aus, int i, const double werte[6])
{
    if (aus == nullptr)
        return;
    char zeile[PUNKT_ZEILE_MAX];
    ergebnis_schreiben_roh(aus, zeile, static_cast<size_t>(punkt_zeile(zeile, i, werte) - zeile));
}

namespace {

// Two values of one quantity, column I and column T.
void zwei(std::FILE* aus, double i, double t, bool leerzeile = false)
{
    dos_printf(aus, leerzeile ? " %12.4f              %12.4f \n \n" : " %12.4f              %12.4f \n", i, t);
}

// The bounds of a quantity: lower and upper of column I, then of column T.
void vier(std::FILE* aus, double iu, double io, double tu, double to, const char* schluss = "\n \n")
{
    dos_printf(aus, " %12.4f %12.4f %12.4f %12.4f ", iu, io, tu, to);
    dos_printf(aus, "%s", schluss);
}

} // namespace

void ergebnis_schreiben(std::FILE* aus, const Auswertung& e)
{
    const Spalte& I = e.I;
    const Spalte& T = e.T;
    const float x1 = e.x[0];
    const float xn = e.x[e.n - 1];

    // Lines 1 to 29: the line, the sample, the fitted distribution and its parameters.
    dos_printf(aus, " %12d \n", e.vert);
    dos_printf(aus, " %16.8f              %16.8f \n", I.a, T.a);
    dos_printf(aus, " %16.8f              %16.8f \n \n", I.b, T.b);
    zwei(aus, xn, xn);
    zwei(aus, x1, x1);
    zwei(aus, static_cast<double>(xn) - x1, static_cast<double>(xn) - x1);
    zwei(aus, e.xquer, e.xquer);
    zwei(aus, e.s, e.s, true);
    zwei(aus, e.variationskoeffizient(), e.variationskoeffizient(), true);
    zwei(aus, e.q80, e.q80);
    vier(aus, e.xr, e.xu, e.xr, e.xu);
    zwei(aus, I.median, T.median);
    zwei(aus, I.mode, T.mode);
    zwei(aus, I.mean, T.mean);
    zwei(aus, I.sd, T.sd);
    zwei(aus, e.q84(I, MITTE), e.q84(T, MITTE));
    zwei(aus, I.cv, T.cv);
    zwei(aus, I.spread, T.spread, true);
    zwei(aus, I.mu[MITTE], T.mu[MITTE]);
    vier(aus, I.mu[UNTEN], I.mu[OBEN], T.mu[UNTEN], T.mu[OBEN]);
    zwei(aus, I.sigma[MITTE], T.sigma[MITTE]);
    vier(aus, I.sigma[UNTEN], I.sigma[OBEN], T.sigma[UNTEN], T.sigma[OBEN]);

    // Lines 30 to 32 (log-normal 30 to 37): the values formed again from the parameters.
    if (e.lognormal()) {
        zwei(aus, Auswertung::ln_mittel(I, MITTE), Auswertung::ln_mittel(T, MITTE));
        vier(aus, Auswertung::ln_mittel(I, UNTEN), Auswertung::ln_mittel(I, OBEN),
             Auswertung::ln_mittel(T, UNTEN), Auswertung::ln_mittel(T, OBEN), "\n");
        zwei(aus, Auswertung::ln_sigma(I, MITTE), Auswertung::ln_sigma(T, MITTE));
        vier(aus, Auswertung::ln_sigma(I, UNTEN), Auswertung::ln_sigma(I, OBEN),
             Auswertung::ln_sigma(T, UNTEN), Auswertung::ln_sigma(T, OBEN));
    }
    zwei(aus, e.q84(I, MITTE), e.q84(T, MITTE));
    vier(aus, e.q84(I, UNTEN), e.q84(I, OBEN), e.q84(T, UNTEN), e.q84(T, OBEN));

    // The 80 % quantile, the tolerance limit and the auxiliary points of the band.
    zwei(aus, I.x80[MITTE], T.x80[MITTE]);
    vier(aus, I.x80[UNTEN], I.x80[OBEN], T.x80[UNTEN], T.x80[OBEN], "\n\n\n\n");
    zwei(aus, e.tp, e.tp);
    zwei(aus, e.toleranz(I, MITTE), e.toleranz(T, MITTE));
    vier(aus, e.toleranz(I, UNTEN), e.toleranz(I, OBEN), e.toleranz(T, UNTEN), e.toleranz(T, OBEN),
         "\n\n\n\n");
    for (int p = 3; p <= 7; ++p)
        dos_printf(aus, p < 7 ? " %12.4f %12.4f %12.4f %12.4f %12.4f \n"
                              : " %12.4f %12.4f %12.4f %12.4f %12.4f \n\n\n\n",
                   static_cast<double>(p), e.x_min(I, p), e.x_max(I, p), e.x_min(T, p), e.x_max(T, p));

    // The "4 von 5" rule: P at the limit, t_80 at 0.999 997, t_80 at 80 % per sample size.
    dos_printf(aus, " %12d %12.4f \n", e.proben(), e.TGRENZ);
    for (int j = UNTEN; j <= OBEN; ++j)
        dos_printf(aus, " %12.4f %12.4f %12.4f %12.4f %12.4f %12.4f \n", I.med[j], I.x80[j], I.P[j],
                   T.med[j], T.x80[j], T.P[j]);
    dos_printf(aus, "\n %12d       0.999997 \n", e.proben());
    for (int j = UNTEN; j <= OBEN; ++j)
        dos_printf(aus, " %12.4f %12.4f %12.4f %12.4f %12.4f %12.4f \n", I.med[j], I.x80[j],
                   I.t80e[j], T.med[j], T.x80[j], T.t80e[j]);
    dos_printf(aus, "\n %12d       0.80 \n", e.proben());
    for (int g = 0; g < 4; ++g)
        for (int j = UNTEN; j <= OBEN; ++j)
            dos_printf(aus, " %12.4f %12d %12.4f %12.4f %12d %12.4f \n", I.x80[j],
                       kStichprobenGroessen[g], I.t80n[j][g], T.x80[j], kStichprobenGroessen[g],
                       T.t80n[j][g]);
}
