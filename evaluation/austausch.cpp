// vk_e7: the result file "vornek.erg" that the charting program reads (74 lines in the normal
// model, 79 in the log-normal model; the point file "vornek.pkt" is written by vornek during its
// point loop), and the output routine that every file of the program is written with: lines end
// with CR LF on disk, as the charting program and DOS editors expect.
#include "evaluation/auswertung.h"
#include "evaluation/vk_e7.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

void dos_printf(std::FILE* aus, const char* format, ...)
{
    if (aus == nullptr)
        return;
    char puffer[512];
    std::va_list args;
    va_start(args, format);
    std::va_list kopie;
    va_copy(kopie, args);
    const int laenge = std::vsnprintf(puffer, sizeof puffer, format, args);
    va_end(args);
    if (laenge < 0) {
        va_end(kopie);
        return;
    }
    std::vector<char> gross;
    const char* text = puffer;
    if (static_cast<size_t>(laenge) >= sizeof puffer) {
        gross.resize(static_cast<size_t>(laenge) + 1);
        std::vsnprintf(gross.data(), gross.size(), format, kopie);
        text = gross.data();
    }
    va_end(kopie);
    dos_schreiben(aus, text, static_cast<size_t>(laenge));
}

void dos_schreiben(std::FILE* aus, const char* text, size_t laenge)
{
    if (aus == nullptr)
        return;
    size_t anfang = 0;
    for (size_t i = 0; i < laenge; ++i) {
        if (text[i] == '\n') {
            std::fwrite(text + anfang, 1, i - anfang, aus);
            std::fwrite("\r\n", 1, 2, aus);
            anfang = i + 1;
        }
    }
    std::fwrite(text + anfang, 1, laenge - anfang, aus);
}

namespace {

constexpr double kZehnHoch[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// wert * 10^nachkomma rounded to the nearest integer, ties to even, exactly as printf rounds the
// exact binary value; false where the fast way cannot be sure (the caller then formats exactly).
// The product p is rounded, but fma gives its exact error e, so wert * 10^k = p + e exactly. For
// |p| < 2^52 the fraction r = p - trunc(p) is exact, and only r = +-0.5 (p on a tie) lets e
// decide: any other r lies at least one unit of p's last place from the tie, more than |e| can
// move it.
bool skaliert_runden(double wert, int nachkomma, uint64_t& betrag)
{
    const double faktor = kZehnHoch[nachkomma];
    const double p = std::fabs(wert * faktor);
    if (!(p < 4503599627370496.0)) // 2^52; also refuses NaN
        return false;
    // The error of |wert * faktor|, with the sign of the magnitude.
    const double e = std::signbit(wert) ? -std::fma(wert, faktor, -(wert * faktor))
                                        : std::fma(wert, faktor, -(wert * faktor));
    uint64_t q = static_cast<uint64_t>(p);
    const double r = p - static_cast<double>(q);
    if (r > 0.5 || (r == 0.5 && (e > 0.0 || (e == 0.0 && (q & 1) != 0))))
        ++q;
    betrag = q;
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

// The number of decimal digits of v (1 for 0).
int stellen(uint64_t v)
{
    int n = 1;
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

} // namespace

char* fest(char* ziel, char* ende, double wert, int nachkomma)
{
    uint64_t betrag = 0;
    if (nachkomma >= 0 && nachkomma <= 9 && ende - ziel >= 32 && skaliert_runden(wert, nachkomma, betrag)) {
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
        return p;
    }
    const std::to_chars_result r = std::to_chars(ziel, ende, wert, std::chars_format::fixed, nachkomma);
    return r.ec == std::errc() ? r.ptr : ziel;
}

void punkt_schreiben(std::FILE* aus, int i, const double werte[6])
{
    if (aus == nullptr)
        return;
    char zeile[512];
    char* const ende = zeile + sizeof zeile - 4;
    // "%5d": right-aligned in five places, wider where it needs more.
    const bool negativ = i < 0;
    const uint64_t betrag = static_cast<uint64_t>(negativ ? -static_cast<int64_t>(i) : i);
    const int n = stellen(betrag);
    char* p = zeile;
    for (int frei = 5 - n - (negativ ? 1 : 0); frei > 0; --frei)
        *p++ = ' ';
    if (negativ)
        *p++ = '-';
    p += n;
    ziffern_vor(p, betrag, n);
    for (int k = 0; k < 6; ++k) {
        *p++ = ' ';
        p = fest(p, ende, werte[k], 6);
    }
    *p++ = ' ';
    *p++ = '\r';
    *p++ = '\n';
    std::fwrite(zeile, 1, static_cast<size_t>(p - zeile), aus);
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
