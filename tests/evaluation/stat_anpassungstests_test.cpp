// Critical values of the goodness-of-fit tests (d_krit, nd_krit, r_dat) and the chi-square class
// counts (klassen_zaehlung, klassen_pruefung).
#include "evaluation/stat_tests.h"
#include "tests/evaluation/stat_test_hilfe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ld = long double;

// Exact distribution function P(D_n < d) of the two-sided one-sample Kolmogorov statistic
// (Marsaglia, Tsang and Wang 2003, J. Statist. Software 8(18)), in long double: a matrix power
// without the rescaling that the original needs for large n, which n <= 35 does not.
ld kolmogorov(int n, ld d)
{
    const int k = static_cast<int>(n * d) + 1;
    const int m = 2 * k - 1;
    const ld h = k - n * d;
    std::vector<ld> H(m * m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            H[i * m + j] = i - j + 1 < 0 ? 0.0L : 1.0L;
    for (int i = 0; i < m; ++i) {
        H[i * m] -= std::pow(h, i + 1);
        H[(m - 1) * m + i] -= std::pow(h, m - i);
    }
    H[(m - 1) * m] += 2 * h - 1 > 0 ? std::pow(2 * h - 1, m) : 0.0L;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            for (int g = 1; g <= i - j + 1; ++g)
                H[i * m + j] /= g;
    auto mal = [m](const std::vector<ld>& a, const std::vector<ld>& b) {
        std::vector<ld> c(m * m, 0.0L);
        for (int i = 0; i < m; ++i)
            for (int l = 0; l < m; ++l)
                for (int j = 0; j < m; ++j)
                    c[i * m + j] += a[i * m + l] * b[l * m + j];
        return c;
    };
    std::vector<ld> Q(m * m, 0.0L);
    for (int i = 0; i < m; ++i)
        Q[i * m + i] = 1.0L;
    for (int i = 0; i < n; ++i)
        Q = mal(Q, H);
    ld s = Q[(k - 1) * m + k - 1];
    for (int i = 1; i <= n; ++i)
        s *= static_cast<ld>(i) / n;
    return s;
}

class KritischeWerte : public stat_test::ImVerzeichnis {};

// Every row of the Kolmogorov-Smirnov table is the critical value to five significant digits:
// P(D_n >= d) = alpha lies between d - 6e-6 and d + 6e-6.
TEST(DKrit, TabelleIstDerExakteKritischeWert)
{
    for (int n = 1; n <= 35; ++n) {
        for (const double alpha : {0.10, 0.05}) {
            const ld d = d_krit(static_cast<int16_t>(n), alpha);
            EXPECT_LT(kolmogorov(n, d - 6e-6L), 1.0L - alpha) << "n " << n << ", alpha " << alpha;
            EXPECT_GT(kolmogorov(n, d + 6e-6L), 1.0L - alpha) << "n " << n << ", alpha " << alpha;
        }
    }
}

TEST(DKrit, TabellenzeilenUndFenster)
{
    struct Fall {
        int16_t n;
        double alpha;
        float wert;
    };
    const Fall faelle[] = {
        {1, 0.10, 0.95f},     {1, 0.05, 0.975f},     {2, 0.10, 0.77639f},  {2, 0.05, 0.84189f},
        {3, 0.10, 0.63604f},  {3, 0.05, 0.7076f},    {10, 0.05, 0.40925f}, {10, 0.1, 0.36866f},
        {20, 0.10, 0.26473f}, {20, 0.05, 0.29408f},  {35, 0.10, 0.20185f}, {35, 0.05, 0.22425f},
        // both ends belong to the windows
        {10, 0.09, 0.36866f}, {10, 0.11, 0.36866f},  {10, 0.049, 0.40925f}, {10, 0.051, 0.40925f},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(d_krit(f.n, f.alpha), f.wert) << "n " << f.n << ", alpha " << f.alpha;
}

TEST(DKrit, UeberFuenfunddreissigDieAsymptotischeFormel)
{
    EXPECT_NEAR(d_krit(40, 0.05), 0.2147347, 1e-7);
    EXPECT_DOUBLE_EQ(d_krit(40, 0.05), std::sqrt(-0.5 * std::log(0.025) / 40));
    // No window test above 35: any level up to 2.
    EXPECT_DOUBLE_EQ(d_krit(100, 0.01), std::sqrt(-0.5 * std::log(0.005) / 100));
    EXPECT_EQ(d_krit(36, 2.0), 0.0);
    // The limit as it should: about 1.36/sqrt(n) for alpha 0.05.
    EXPECT_NEAR(d_krit(10000, 0.05) * 100, 1.3581, 1e-4);
    // Conservative: above the exact critical value, by at most 2.5 % from n = 36 on.
    for (const int n : {36, 40, 60, 100}) {
        for (const double alpha : {0.10, 0.05}) {
            const ld d = d_krit(static_cast<int16_t>(n), alpha);
            EXPECT_GT(kolmogorov(n, d), 1.0L - alpha) << n;
            EXPECT_LT(kolmogorov(n, d / 1.025L), 1.0L - alpha) << n;
        }
    }
}

TEST_F(KritischeWerte, DKritFehler)
{
    EXPECT_ABBRUCH(d_krit(10, 0.01), "d_krit: Signifikanzniveau nicht korrekt");
    EXPECT_ABBRUCH(d_krit(10, 0.0899), "d_krit: Signifikanzniveau nicht korrekt");
    EXPECT_ABBRUCH(d_krit(10, 0.0511), "d_krit: Signifikanzniveau nicht korrekt");
    EXPECT_ABBRUCH(d_krit(40, 2.5), "d_krit: negative Q-Wurzel");
    // No row below n = 1, no logarithm for alpha <= 0.
    EXPECT_ABBRUCH(d_krit(0, 0.05), "d_krit: kein kritischer Wert fuer n");
    EXPECT_ABBRUCH(d_krit(-3, 0.05), "d_krit: kein kritischer Wert fuer n");
    EXPECT_ABBRUCH(d_krit(40, 0.0), "d_krit: Signifikanzniveau nicht korrekt");
    EXPECT_ABBRUCH(d_krit(40, -0.05), "d_krit: Signifikanzniveau nicht korrekt");
}

TEST(NdKrit, TabelleUndAsymptote)
{
    EXPECT_EQ(nd_krit(4, 0.05), 0.381f);
    EXPECT_EQ(nd_krit(4, 0.10), 0.352f);
    EXPECT_EQ(nd_krit(10, 0.1), 0.239f);
    EXPECT_EQ(nd_krit(20, 0.05), 0.190f);
    EXPECT_EQ(nd_krit(25, 0.10), 0.158f);
    EXPECT_EQ(nd_krit(30, 0.05), 0.161f);
    EXPECT_EQ(nd_krit(30, 0.11), 0.144f);
    EXPECT_NEAR(nd_krit(31, 0.05), 0.1591303, 1e-7);
    EXPECT_DOUBLE_EQ(nd_krit(31, 0.05), 0.886 / std::sqrt(31.0));
    EXPECT_DOUBLE_EQ(nd_krit(100, 0.10), 0.0805);
    // The rows 21-24 and 26-29 lie on the straight lines between 20, 25 and 30.
    for (int i = 1; i < 5; ++i) {
        for (const int s : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "n " << 20 + i << ", alpha " << (s == 0 ? 0.10 : 0.05));
            const double alpha = s == 0 ? 0.10 : 0.05;
            const double a20 = nd_krit(20, alpha), a25 = nd_krit(25, alpha), a30 = nd_krit(30, alpha);
            EXPECT_NEAR(nd_krit(static_cast<int16_t>(20 + i), alpha), a20 + (a25 - a20) * i / 5, 1e-7);
            EXPECT_NEAR(nd_krit(static_cast<int16_t>(25 + i), alpha), a25 + (a30 - a25) * i / 5, 1e-7);
        }
    }
    // The critical values fall with n.
    for (int n = 5; n <= 40; ++n)
        EXPECT_LT(nd_krit(static_cast<int16_t>(n), 0.05), nd_krit(static_cast<int16_t>(n - 1), 0.05)) << n;
}

TEST_F(KritischeWerte, NdKritFehler)
{
    EXPECT_ABBRUCH(nd_krit(3, 0.05), "nd_krit: kein kritischer Wert fuer n");
    EXPECT_ABBRUCH(nd_krit(3, 0.01), "nd_krit: kein kritischer Wert fuer n"); // n before alpha
    EXPECT_ABBRUCH(nd_krit(10, 0.01), "nd_krit1: Signifikanzniveau nicht korrekt");
    EXPECT_ABBRUCH(nd_krit(40, 0.01), "nd_krit2: Signifikanzniveau nicht korrekt");
}

TEST(RDat, ZeilenZwischenwerteUndVerlaengerung)
{
    EXPECT_EQ(r_dat(3, 0.05), 2.122953f);
    EXPECT_EQ(r_dat(3, 0.10), 1.819563f);
    EXPECT_EQ(r_dat(25, 0.10), 2.637815f);
    EXPECT_EQ(r_dat(60, 0.05), 3.140120f);
    EXPECT_EQ(r_dat(1000, 0.1), 3.706783f);
    EXPECT_NEAR(r_dat(27, 0.05), 2.896050, 1e-6);
    EXPECT_NEAR(r_dat(1100, 0.05), 3.910298, 1e-6);
    // Between 100 and 200: the straight line.
    EXPECT_NEAR(r_dat(150, 0.10), (3.077319 + 3.278434) / 2, 1e-6);
    // Far beyond the table, the count is formed in a wide type.
    EXPECT_NEAR(r_dat(32767, 0.10), 3.681608 + (3.706783 - 3.681608) * (32767 - 900) / 100.0, 1e-4);
}

TEST_F(KritischeWerte, RDatFehler)
{
    EXPECT_ABBRUCH(r_dat(10, 0.2), "r_dat1: a_lpha-Wert nicht korrekt");
    EXPECT_ABBRUCH(r_dat(1000, 0.2), "r_dat1: a_lpha-Wert nicht korrekt");
    EXPECT_ABBRUCH(r_dat(27, 0.2), "r_dat2: a_lpha-Wert nicht korrekt");
    EXPECT_ABBRUCH(r_dat(1100, 0.2), "r_dat3: a_lpha-Wert nicht korrekt");
    // The table starts at three values.
    EXPECT_ABBRUCH(r_dat(2, 0.05), "r_dat: kein kritischer Wert fuer n");
    EXPECT_ABBRUCH(r_dat(0, 0.05), "r_dat: kein kritischer Wert fuer n");
    EXPECT_ABBRUCH(r_dat(-7, 0.05), "r_dat: kein kritischer Wert fuer n");
}

TEST(KlassenZaehlung, GroessterWertInDerGeschlossenenLetztenKlasse)
{
    const float x[] = {0, 1, 2, 3, 4};
    int16_t zaehler[2] = {0, 0};
    float breite = 0;
    klassen_zaehlung(x, 5, zaehler, 2, &breite);
    EXPECT_EQ(breite, 2.0f);
    EXPECT_EQ(zaehler[0], 2);
    EXPECT_EQ(zaehler[1], 3);

    // The counters are incremented, not cleared.
    klassen_zaehlung(x, 5, zaehler, 2, &breite);
    EXPECT_EQ(zaehler[0], 4);
    EXPECT_EQ(zaehler[1], 6);
}

TEST(KlassenZaehlung, SummierteGrenzenUnterDemGroesstenWert)
{
    // Ten additions of 0.01f end at 0.0999999866f, below the largest value 0.1f.
    const float x[] = {0.0f, 0.1f};
    int16_t zaehler[10] = {};
    float breite = 0;
    klassen_zaehlung(x, 2, zaehler, 10, &breite);
    EXPECT_EQ(breite, 0.01f);
    EXPECT_EQ(zaehler[0], 1);
    EXPECT_EQ(zaehler[9], 1);
    int summe = 0;
    for (const int16_t z : zaehler)
        summe += z;
    EXPECT_EQ(summe, 2);
}

TEST(KlassenZaehlung, JederWertGenauEinmal)
{
    std::vector<float> x;
    for (int i = 0; i < 1000; ++i)
        x.push_back(0.3f + 0.0137f * i);
    for (const int16_t k : {3, 7, 10, 12, 25}) {
        std::vector<int16_t> zaehler(k, 0);
        float breite = 0;
        klassen_zaehlung(x.data(), 1000, zaehler.data(), k, &breite);
        int summe = 0;
        for (const int16_t z : zaehler)
            summe += z;
        EXPECT_EQ(summe, 1000) << "k " << k;
    }
}

TEST(KlassenPruefung, Zulassungsregel)
{
    struct Fall {
        std::vector<int16_t> zaehler;
        int16_t ergebnis;
    };
    const Fall faelle[] = {
        {{5, 6, 7, 8, 9}, 1},
        {{4, 6, 7, 8, 9}, 1},  // one small count of five classes is allowed
        {{4, 4, 7, 8, 9}, 0},  // two are not
        {{5, 0, 7, 8, 9}, 0},  // an empty class
        {{0, 1}, 0},
        {{3, 3, 9, 9, 9, 9, 9, 9, 9, 9}, 1}, // two of ten
        {{3, 3, 3, 9, 9, 9, 9, 9, 9, 9}, 0},
        {{12}, 2},             // a single class
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(klassen_pruefung(f.zaehler.data(), static_cast<int16_t>(f.zaehler.size())), f.ergebnis)
            << testing::PrintToString(f.zaehler);
}

} // namespace
