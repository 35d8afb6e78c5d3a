// vk_e7: the evaluation of one sample after the probit method, under the normal or the
// log-normal model.
//
// The sample is sorted; two sets of plotting positions (i/n and Tukey's (3i - 1)/(3N + 1)) are
// turned into probits (normal_quantil + 5) and a least-squares probit line is fitted to each
// (i/n: the first N - 1 points, Tukey: all N). Each line gives mu and sigma of the fitted normal
// distribution, with t- and chi-square confidence bounds; from each pair follow the 80 % quantile
// and the values of the "4 von 5" rule (the 80 % sample quantile of nprobe values is nearly normal
// with variance 0.8 * 0.2 / (nprobe f^2), f the density at the 80 % quantile). A distribution-free
// 80 % quantile with its order-statistic interval and a one-sided tolerance limit complete it.
//
// Every named quantity is stored in single precision, as the outputs have always been computed;
// the formulas are evaluated in double precision from the stored values.
#include "evaluation/auswertung.h"
#include "evaluation/vk_e7.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// 0.8 * (1 - 0.8) as double arithmetic gives it: one unit in the last place below 0.16.
constexpr double kVarianz80 = 0.8 * (1.0 - 0.8);
static_assert(kVarianz80 == 0.15999999999999998);
constexpr double kZ80 = 0.841621;
constexpr double kKleinsteSteigung = 1e-5;

float narrow(double w)
{
    return static_cast<float>(w);
}

struct Freigabe {
    void operator()(float* feld) const { std::free(feld); }
};
using Feld = std::unique_ptr<float[], Freigabe>;

// A zeroed work array of n floats; ends the run with meldung if no memory is left.
Feld arbeitsfeld(int16_t n, const char* meldung)
{
    Feld feld(static_cast<float*>(std::malloc(static_cast<size_t>(n > 0 ? n : 1) * sizeof(float))));
    if (feld == nullptr)
        abbruch(meldung);
    for (int i = 0; i < n; ++i)
        feld[i] = 0.0f;
    return feld;
}

// A line with a slope too small (or none at all) gives no distribution.
void steigung_pruefen(const Spalte& c, const char* meldung)
{
    if (!(std::fabs(c.b) > kKleinsteSteigung) || !std::isfinite(c.b) || !std::isfinite(c.a))
        abbruch(meldung);
}

// A distribution with no spread, or with values beyond the number range, cannot be evaluated
// beyond its line: sigma becomes "not computed" (so is everything formed from it), and the
// message says why. Empty if the distribution is whole.
std::string verteilung_pruefen(Spalte& c, const char* praefix, const char* spalte)
{
    std::string grund;
    if (!std::isfinite(c.mu[MITTE]) || !std::isfinite(c.sigma[MITTE]) || !std::isfinite(c.mean)
        || !std::isfinite(c.sd))
        grund = "ausserhalb des Zahlenbereichs";
    else if (!(c.sigma[MITTE] > 0.0f))
        grund = "ohne Streuung (sigma 0)";
    else
        return std::string();
    c.sigma[MITTE] = std::numeric_limits<float>::quiet_NaN();
    return std::string(praefix) + ": Verteilung (" + spalte + ") " + grund
           + ", die davon abhaengigen Werte sind nicht berechenbar (" + kNichtBerechenbar + ")";
}

// Step 3: x ascending, by a radix sort of the values' bit patterns, turned so that their
// unsigned order is the order of the numbers (the sign bit set for positive values, every bit
// inverted for negative ones). The values are finite and none is zero, so every order of them
// that the comparison allows is this one, bit for bit.
void aufsteigend(float* x, int16_t n)
{
    if (n < 2)
        return;
    std::vector<uint32_t> schluessel(static_cast<size_t>(n));
    std::vector<uint32_t> neu(static_cast<size_t>(n));
    uint32_t anzahl[4][256] = {};
    for (int i = 0; i < n; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &x[i], sizeof bits);
        bits = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
        schluessel[static_cast<size_t>(i)] = bits;
        for (int stelle = 0; stelle < 4; ++stelle)
            ++anzahl[stelle][(bits >> (8 * stelle)) & 0xFF];
    }
    for (int stelle = 0; stelle < 4; ++stelle) {
        uint32_t* const zaehler = anzahl[stelle];
        if (zaehler[(schluessel[0] >> (8 * stelle)) & 0xFF] == static_cast<uint32_t>(n))
            continue; // every value has the same byte here
        uint32_t summe = 0;
        for (int b = 0; b < 256; ++b) {
            const uint32_t k = zaehler[b];
            zaehler[b] = summe;
            summe += k;
        }
        for (const uint32_t bits : schluessel)
            neu[zaehler[(bits >> (8 * stelle)) & 0xFF]++] = bits;
        schluessel.swap(neu);
    }
    for (int i = 0; i < n; ++i) {
        uint32_t bits = schluessel[static_cast<size_t>(i)];
        bits = (bits & 0x80000000u) != 0 ? bits & 0x7FFFFFFFu : ~bits;
        std::memcpy(&x[i], &bits, sizeof bits);
    }
}

// Step 9, normal model: mu and sigma of x from the line.
void normal_parameter(Spalte& c)
{
    c.mu[MITTE] = narrow((5.0 - c.a) / c.b);
    c.sigma[MITTE] = narrow((6.0 - c.a) / c.b - c.mu[MITTE]);
}

// Step 10: the parameters of the fitted distribution of x.
void verteilung(Spalte& c, bool lognormal)
{
    if (!lognormal) {
        c.median = c.mode = c.mean = c.mu[MITTE];
        c.sd = c.sigma[MITTE];
        // A mean of 0 has no coefficient of variation; 0 stands for it.
        c.cv = c.mu[MITTE] == 0.0f ? 0.0f : narrow(static_cast<double>(c.sigma[MITTE]) / c.mu[MITTE]);
        c.spread = c.sigma[MITTE];
        return;
    }
    const double sf_roh = static_cast<double>(c.m84) / c.m50;
    const float sf = narrow(sf_roh);
    c.mean = narrow(std::exp(std::log(sf_roh) * std::log(static_cast<double>(sf)) * 0.5
                             + std::log(static_cast<double>(c.m50))));
    c.sd = narrow((sf - 1.0) * c.m50);
    c.mode = narrow(std::exp(std::log(static_cast<double>(c.m50))
                             - std::log(static_cast<double>(sf)) * std::log(static_cast<double>(sf))));
    c.cv = narrow(sf - 1.0);
    // ln(1 + v) as log1p: formed as ln of the rounded sum it would be 0 for every v below 1e-16,
    // as for a wide spread factor (a zero in the sample), and sigma with it.
    const float w = narrow(std::log1p(static_cast<double>(c.sd) * c.sd
                                      / (static_cast<double>(c.mean) * c.mean)));
    c.mu[MITTE] = narrow(std::log(static_cast<double>(c.mean)) - w * 0.5);
    c.sigma[MITTE] = narrow(std::sqrt(static_cast<double>(w)));
    c.median = c.m50;
    c.spread = sf;
}

// Step 11: confidence bounds of mu and sigma, N - 1 degrees of freedom for both columns.
void grenzen(Spalte& c, int16_t n, float t, float c1, float c2)
{
    const double wurzel_n = std::sqrt(static_cast<double>(n));
    const double mu = c.mu[MITTE];
    const double sigma = c.sigma[MITTE];
    c.mu[UNTEN] = narrow(mu - t * sigma / wurzel_n);
    c.mu[OBEN] = narrow(t * sigma / wurzel_n + mu);
    c.sigma[UNTEN] = narrow(std::sqrt((n - 1) * sigma * sigma / c1));
    c.sigma[OBEN] = narrow(std::sqrt((n - 1) * sigma * sigma / c2));
}

// Step 13: 80 % quantile and the "4 von 5" values of one column; G is the limit on the model's
// scale.
void vier_von_fuenf(Spalte& c, bool lognormal, double G, double nprobe)
{
    const double streuung = std::sqrt(kVarianz80 / nprobe);
    for (int j = UNTEN; j <= OBEN; ++j) {
        const double mu = c.mu[j];
        const double sigma = c.sigma[j];
        c.x80[j] = narrow(sigma * kZ80 + mu);
        // A pair without a spread has no density (its values stay not computed).
        const float f = sigma > 0.0 && std::isfinite(sigma) && std::isfinite(mu)
                            ? narrow(normal_dichte(c.x80[j], mu, sigma))
                            : std::numeric_limits<float>::quiet_NaN();
        c.med[j] = c.mu[j];
        c.t80e[j] = narrow(streuung * 5.0 / f + c.x80[j]);
        for (int g = 0; g < 4; ++g)
            c.t80n[j][g] = narrow(std::sqrt(kVarianz80 / kStichprobenGroessen[g]) * kZ80 / f + c.x80[j]);
        std_normal_vert(narrow((G - c.x80[j]) * f / streuung), &c.P[j]);
        if (lognormal)
            for (int g = 0; g < 4; ++g)
                c.t80n[j][g] = narrow(std::exp(static_cast<double>(c.t80n[j][g])));
    }
}

// Step 14, log-normal model: back to the scale of the measured values.
void zurueck_skalieren(Spalte& c)
{
    for (int j = UNTEN; j <= OBEN; ++j) {
        c.x80[j] = narrow(std::exp(static_cast<double>(c.x80[j])));
        c.med[j] = narrow(std::exp(static_cast<double>(c.med[j])));
        c.t80e[j] = narrow(std::exp(static_cast<double>(c.t80e[j])));
    }
}

} // namespace

void vornek(float* x, int16_t n, double TGRENZ, double nprobe)
{
    Auswertung e;
    e.vert = vert;
    e.n = n;
    e.x = x;
    e.TGRENZ = static_cast<float>(TGRENZ);
    e.nprobe = static_cast<float>(nprobe);
    const bool lognormal = e.lognormal();

    // 1. Tolerance factor for confidence 95 %, coverage 85 %.
    const double k = tolgrenz(n, 0.05, 0.15);
    e.tp = narrow(k + 5.0);
    std_normal_vert(e.tp - 5.0, &e.Pk);

    // 2. The result files. The point file (about 140 kB in full) is formed in blocks here and
    // written a block at a time, past the stream's own buffer.
    // The charting program cannot do without them, unlike the report.
    std::FILE* pkt = ergebnis_anlegen("vornek.pkt");
    std::setvbuf(pkt, nullptr, _IONBF, 0);
    std::FILE* erg = ergebnis_anlegen("vornek.erg");

    // 3. Sort ascending.
    aufsteigend(x, n);

    // 4. Work arrays.
    const Feld tukey = arbeitsfeld(n, "vornek1: kein Speicherplatz in Malloc frei");
    const Feld ueblich = arbeitsfeld(n, "vornek1a: kein Speicherplatz in Malloc frei");
    const Feld punkte = arbeitsfeld(n, "vornek2: kein Speicherplatz in Malloc frei");
    const Feld kopie = arbeitsfeld(n, "vornek3: kein Speicherplatz in Malloc frei");
    float* const PT = tukey.get();
    float* const PI = ueblich.get();
    float* const PP = punkte.get();
    float* const XC = kopie.get();

    // 5. Sample mean and standard deviation.
    const double xquer = mittelwert(x, n);
    e.xquer = narrow(xquer);
    e.s = narrow(sigma_wert(x, n, xquer));

    // 6. Plotting positions and the point file.
    const double nf = static_cast<float>(n);
    char block[1 << 14];
    char* zeile = block;
    for (int i = 1; i <= n; ++i) {
        const double fi = static_cast<float>(i);
        const float xi = x[i - 1];
        PT[i - 1] = narrow((fi * 3.0 - 1.0) * 100.0 / (nf * 3.0 + 1.0));
        PI[i - 1] = narrow(fi * 100.0 / nf);
        PP[i - 1] = narrow(normal_quantil(PT[i - 1] * 0.01) + 5.0);
        const double punkt[6] = {xi, lognormal ? std::log(static_cast<double>(xi)) : static_cast<double>(xi),
                                 PT[i - 1], PP[i - 1], fi * 100.0 / nf, normal_quantil(fi / nf) + 5.0};
        if (block + sizeof block - zeile < PUNKT_ZEILE_MAX) {
            ergebnis_schreiben_roh(pkt, block, static_cast<size_t>(zeile - block));
            zeile = block;
        }
        zeile = punkt_zeile(zeile, i, punkt);
    }
    ergebnis_schreiben_roh(pkt, block, static_cast<size_t>(zeile - block));

    // 7. Quantiles of t, chi-square and the normal distribution at alpha/2 and 1 - alpha/2.
    const double halb = static_cast<double>(alpha) / 2.0;
    const float t = narrow(t_quantil(n - 1, 1.0 - halb));
    const float c1 = narrow(chi_quantil(n - 1, 1.0 - halb));
    const float c2 = narrow(chi_quantil(n - 1, halb));
    const float z = narrow(normal_quantil(1.0 - halb));

    // 8. Probits of the fits; Tukey's are the point file's (the same formula on the same
    // positions).
    for (int i = 0; i < n - 1; ++i) {
        XC[i] = x[i];
        PT[i] = PP[i];
        PI[i] = narrow(normal_quantil(PI[i] * 0.01) + 5.0);
    }
    XC[n - 1] = x[n - 1];
    PT[n - 1] = PP[n - 1];

    // 9. The lines, Tukey first.
    if (!lognormal) {
        kurve_normal(XC, PT, n, &e.T.a, &e.T.b);
        steigung_pruefen(e.T, "vornek1: Ausgleichsgerade nicht berechenbar");
        normal_parameter(e.T);
        kurve_normal(XC, PI, n - 1, &e.I.a, &e.I.b);
        steigung_pruefen(e.I, "vornek1a: Ausgleichsgerade nicht berechenbar");
        normal_parameter(e.I);
    } else {
        kurve_ln(XC, PT, n, &e.T.a, &e.T.b);
        steigung_pruefen(e.T, "vornek2: Ausgleichsgerade nicht berechenbar");
        e.T.m50 = narrow(std::exp((5.0 - e.T.a) / e.T.b));
        e.T.m84 = narrow(std::exp((6.0 - e.T.a) / e.T.b));
        kurve_ln(XC, PI, n - 1, &e.I.a, &e.I.b);
        steigung_pruefen(e.I, "vornek2a: Ausgleichsgerade nicht berechenbar");
        e.I.m50 = narrow(std::exp((5.0 - e.I.a) / e.I.b));
        e.I.m84 = narrow(std::exp((6.0 - e.I.a) / e.I.b));
    }

    // 10. Parameters of each column, Tukey first. A distribution without spread, or one beyond
    // the number range, cannot be evaluated any further than its line: the line and the points are
    // written, the values that cannot be computed are marked, and the end message names the fault.
    std::string fehler;
    const auto melden = [&fehler](const std::string& meldung) {
        if (!meldung.empty())
            fehler += (fehler.empty() ? "" : "; ") + meldung;
    };
    verteilung(e.T, lognormal);
    if (!std::isfinite(e.s))
        melden("vornek: Stichprobenstandardabweichung ausserhalb des Zahlenbereichs");
    melden(verteilung_pruefen(e.T, lognormal ? "vornek2" : "vornek1", "Tukey"));
    verteilung(e.I, lognormal);
    melden(verteilung_pruefen(e.I, lognormal ? "vornek2a" : "vornek1a", "i/n"));

    // 11. Confidence bounds, i/n first.
    grenzen(e.I, n, t, c1, c2);
    grenzen(e.T, n, t, c1, c2);

    // 12. Distribution-free 80 % quantile with its interval [x_r, x_u].
    const double breite = z * std::sqrt(kVarianz80 * n);
    const auto r = static_cast<int16_t>(0.8 * n - breite + 0.5);
    const auto u = static_cast<int16_t>(breite + 0.8 * n + 0.5);
    const auto k80 = static_cast<int16_t>(0.8 * n);
    e.q80 = narrow((static_cast<double>(x[k80 - 1]) + x[k80]) * 0.5);
    e.xr = x[r - 1];
    e.xu = x[u - 1];

    // 13. The "4 von 5" values, i/n first; P on the model's scale.
    const double G = lognormal ? narrow(std::log(static_cast<double>(e.TGRENZ))) : e.TGRENZ;
    vier_von_fuenf(e.I, lognormal, G, nprobe);
    vier_von_fuenf(e.T, lognormal, G, nprobe);

    // 14. Log-normal: quantiles and limits back on the scale of the measured values.
    if (lognormal) {
        zurueck_skalieren(e.I);
        zurueck_skalieren(e.T);
    }

    // 15. The tolerance limit's quantile: normal_quantil(Phi(k)), close to k.
    e.kq = narrow(normal_quantil(e.Pk));

    // 16. The report body, then the result file.
    bericht_schreiben(protokoll, e);
    ergebnis_schreiben(erg, e);
    ergebnis_schliessen(pkt);
    ergebnis_schliessen(erg);
    if (!fehler.empty()) {
        ergebnis_schliessen(protokoll);
        protokoll = nullptr;
        abbruch(fehler, 0);
    }
}
