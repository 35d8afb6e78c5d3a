// Further distributions and the F quantile: normal_vert, logn_vert, logist_vert, sb_dichte,
// f_quantil, f_term1 to f_term3. The F quantile is checked against exact quantiles (the
// regularised incomplete Beta function in long double, inverted by bisection), each branch
// within the error its method allows.
#include "evaluation/stat_verteilungen.h"
#include "evaluation/vk_basis.h"
#include "tests/evaluation/stat_test_hilfe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using ld = long double;

// Continued fraction of the incomplete Beta function (modified Lentz).
ld beta_kettenbruch(ld a, ld b, ld x)
{
    const ld klein = 1e-4000L;
    auto begrenzt = [klein](ld v) { return std::fabs(v) < klein ? klein : v; };
    ld c = 1.0L;
    ld d = 1.0L / begrenzt(1.0L - (a + b) * x / (a + 1.0L));
    ld h = d;
    for (int m = 1; m < 100000; ++m) {
        const ld m2 = 2.0L * m;
        ld aa = m * (b - m) * x / ((a + m2 - 1.0L) * (a + m2));
        d = 1.0L / begrenzt(1.0L + aa * d);
        c = begrenzt(1.0L + aa / c);
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0L));
        d = 1.0L / begrenzt(1.0L + aa * d);
        c = begrenzt(1.0L + aa / c);
        const ld schritt = d * c;
        h *= schritt;
        if (std::fabs(schritt - 1.0L) < 1e-19L)
            break;
    }
    return h;
}

// I_x(a, b), the distribution function of the Beta variable x = nu1 F / (nu1 F + nu2).
ld beta_vert(ld a, ld b, ld x)
{
    if (x <= 0.0L)
        return 0.0L;
    if (x >= 1.0L)
        return 1.0L;
    const ld vorne = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
                              b * std::log(1.0L - x));
    if (x < (a + 1.0L) / (a + b + 2.0L))
        return vorne * beta_kettenbruch(a, b, x) / a;
    return 1.0L - vorne * beta_kettenbruch(b, a, 1.0L - x) / b;
}

ld beta_quantil(ld a, ld b, ld p)
{
    ld lo = 0.0L, hi = 1.0L;
    for (int i = 0; i < 200; ++i) {
        const ld mitte = 0.5L * (lo + hi);
        (beta_vert(a, b, mitte) < p ? lo : hi) = mitte;
    }
    return 0.5L * (lo + hi);
}

ld x_von_f(int nu1, int nu2, ld f)
{
    return nu1 * f / (nu1 * f + nu2);
}

const double kP[] = {0.90, 0.95, 0.975, 0.99};

struct Fall {
    int nu1, nu2;
};

std::string name(const Fall& f, double p)
{
    return "F(" + std::to_string(f.nu1) + ", " + std::to_string(f.nu2) + "; " + std::to_string(p) + ")";
}

// The exact quantiles of well-known tables come out of the reference.
TEST(FReferenz, BekannteTabellenwerte)
{
    auto f = [](int nu1, int nu2, ld p) {
        const ld x = beta_quantil(nu1 / 2.0L, nu2 / 2.0L, p);
        return nu2 * x / (nu1 * (1.0L - x));
    };
    EXPECT_NEAR(static_cast<double>(f(1, 1, 0.95L)), 161.4476, 1e-4);
    EXPECT_NEAR(static_cast<double>(f(2, 10, 0.95L)), 4.1028, 1e-4);
    EXPECT_NEAR(static_cast<double>(f(5, 10, 0.99L)), 5.6363, 1e-4);
    EXPECT_NEAR(static_cast<double>(f(10, 20, 0.95L)), 2.3479, 1e-4);
}

TEST(FQuantil, BeispieleUndNullFreiheitsgrade)
{
    EXPECT_NEAR(f_quantil(1, 1, 0.95), 161.4, 0.1);
    EXPECT_NEAR(f_quantil(1, 4, 0.95), 7.709, 5e-4);
    EXPECT_NEAR(f_quantil(2, 10, 0.95), 4.103, 5e-4);
    EXPECT_NEAR(f_quantil(3, 3, 0.95), 9.277, 5e-4);
    const double t = t_quantil(10, 0.975);
    EXPECT_EQ(f_quantil(1, 10, 0.95), static_cast<float>(t * static_cast<float>(t)));
    EXPECT_NEAR(f_quantil(1, 10, 0.95), 4.96722, 1e-5);
    EXPECT_NEAR(f_quantil(40, 40, 0.95), 1.693, 5e-4);
    // One degree of freedom in the denominator, up to the largest numerator (R's qf).
    const struct {
        int16_t nu1;
        double p, f;
    } eins[] = {{4, 0.90, 55.83296},    {4, 0.99, 5624.583},     {30, 0.90, 62.26497},  {30, 0.99, 6260.649},
                {100, 0.90, 63.00728},  {100, 0.99, 6334.11},    {1000, 0.95, 254.1868}, {1000, 0.99, 6362.682},
                {32767, 0.90, 63.32714}, {32767, 0.99, 6365.767}};
    for (const auto& e : eins)
        EXPECT_NEAR(f_quantil(e.nu1, 1, e.p), e.f, 2e-6 * e.f) << e.nu1 << " " << e.p;
    // Every result is a float value.
    EXPECT_EQ(f_quantil(3, 3, 0.95), static_cast<float>(f_quantil(3, 3, 0.95)));

    EXPECT_EQ(f_quantil(1, 0, 0.95), 0.0);
    EXPECT_EQ(f_quantil(3, -1, 0.95), 0.0);
    // No division by a missing degree of freedom either.
    EXPECT_EQ(f_quantil(0, 1, 0.95), 0.0);
    EXPECT_EQ(f_quantil(-2, 1, 0.95), 0.0);
    EXPECT_EQ(f_quantil(5, 0, 0.95), 0.0);
    EXPECT_EQ(f_quantil(2, -3, 0.95), 0.0);
}

class FQuantilEnde : public stat_test::ImVerzeichnis {};

// At p = 1 the quantile is infinite: every branch ends the run instead of returning its last
// bisection step or 0.
TEST_F(FQuantilEnde, WahrscheinlichkeitAusserhalbDesIntervalls)
{
    const int16_t freiheitsgrade[][2] = {{1, 1}, {1, 10}, {2, 5}, {3, 3}, {3, 40}, {4, 10}, {40, 40}};
    for (const auto& f : freiheitsgrade)
        for (double p : {1.0, 0.0, 1.5, -0.1, std::nan("")}) {
            SCOPED_TRACE(testing::Message() << "df " << f[0] << ", " << f[1] << ", p " << p);
            EXPECT_ABBRUCH(f_quantil(f[0], f[1], p), "f_quantil: falscher Wahrscheinlichkeitswert");
        }
}

// Closed forms of I_x with 20 bisection steps: the Beta quantile within 2^-20 and the float
// rounding of G.
TEST(FQuantil, GeschlosseneFormenAufZwanzigBisektionsschritte)
{
    std::vector<Fall> faelle;
    for (int nu2 = 1; nu2 <= 5; ++nu2)
        faelle.push_back({1, nu2});
    for (int nu2 : {1, 2, 3, 5, 10, 30, 100})
        faelle.push_back({2, nu2});
    for (int nu2 = 1; nu2 <= 3; ++nu2)
        faelle.push_back({3, nu2});
    for (int nu1 : {4, 7, 10, 30, 100})
        faelle.push_back({nu1, 2});
    for (const Fall& f : faelle) {
        for (const double p : kP) {
            const ld x_exakt = beta_quantil(f.nu1 / 2.0L, f.nu2 / 2.0L, p);
            const ld x = x_von_f(f.nu1, f.nu2, f_quantil(f.nu1, f.nu2, p));
            EXPECT_NEAR(static_cast<double>(x), static_cast<double>(x_exakt), 1.2e-6) << name(f, p);
        }
    }
}

// nu1 = 1, nu2 >= 6: the square of the Cornish-Fisher t quantile, within 1e-3 relative.
TEST(FQuantil, QuadratDesTQuantils)
{
    for (int nu2 : {6, 7, 8, 10, 15, 20, 30, 60, 120, 1000}) {
        for (const double p : kP) {
            const ld x = beta_quantil(0.5L, nu2 / 2.0L, p);
            const double exakt = static_cast<double>(nu2 * x / (1.0L - x));
            EXPECT_NEAR(f_quantil(1, static_cast<int16_t>(nu2), p) / exakt, 1.0, 1e-3) << name({1, nu2}, p);
        }
    }
}

// The trapezoidal branches: the probability that the result reaches, I(x), within the error of
// the integrals (and for nu1 = 4 to 30, nu2 = 3 to 30, of the 10 bisection steps).
struct Band {
    const char* zweig;
    std::vector<Fall> faelle;
    double fehler; // |I(x) - p|
};

void band_pruefen(const Band& band)
{
    for (const Fall& f : band.faelle) {
        for (const double p : kP) {
            const ld x = x_von_f(f.nu1, f.nu2, f_quantil(f.nu1, f.nu2, p));
            const ld g = beta_vert(f.nu1 / 2.0L, f.nu2 / 2.0L, x);
            EXPECT_NEAR(static_cast<double>(g), p, band.fehler) << band.zweig << ": " << name(f, p);
        }
    }
}

TEST(FQuantil, TrapezregelZaehlerDrei)
{
    band_pruefen({"f_term3, nu2 <= 10", {{3, 4}, {3, 5}, {3, 7}, {3, 10}}, 2e-3});
    band_pruefen({"f_term3, nu2 <= 30", {{3, 11}, {3, 15}, {3, 20}, {3, 25}, {3, 30}}, 1.25e-2});
}

TEST(FQuantil, TrapezregelNennerEins)
{
    band_pruefen({"f_term2, nu1 <= 30", {{4, 1}, {5, 1}, {8, 1}, {15, 1}, {30, 1}}, 4e-3});
    band_pruefen({"f_term2, nu1 <= 100", {{40, 1}, {60, 1}, {100, 1}}, 1.5e-2});
}

TEST(FQuantil, TrapezregelMitZehnSchritten)
{
    band_pruefen({"f_term1, nu2 = 3", {{4, 3}, {5, 3}, {8, 3}, {12, 3}, {20, 3}, {30, 3}}, 1.5e-2});
    band_pruefen({"f_term1, nu2 >= 4",
                  {{4, 4}, {4, 30}, {5, 10}, {6, 6}, {10, 20}, {12, 5}, {20, 8}, {24, 24}, {30, 4}, {30, 30}},
                  4e-3});
}

TEST(FQuantil, NaeherungFuerGrosseFreiheitsgrade)
{
    // Both degrees of freedom 30 or more: within 2e-3 relative.
    for (const Fall& f : std::vector<Fall>{{31, 30}, {30, 31}, {40, 40}, {60, 120}, {100, 31}, {120, 200}, {1000, 1000}}) {
        for (const double p : kP) {
            const ld x = beta_quantil(f.nu1 / 2.0L, f.nu2 / 2.0L, p);
            const double exakt = static_cast<double>(f.nu2 * x / (f.nu1 * (1.0L - x)));
            EXPECT_NEAR(f_quantil(static_cast<int16_t>(f.nu1), static_cast<int16_t>(f.nu2), p) / exakt, 1.0, 2e-3)
                << name(f, p);
        }
    }
    // Elsewhere it serves roughly.
    band_pruefen({"approximation", {{3, 31}, {3, 200}, {4, 31}, {10, 100}, {50, 10}, {200, 3}}, 2e-2});
}

TEST(FTerme, Integranden)
{
    EXPECT_NEAR(f_term1(0.3, 2.0, 3.0), 0.3 * 0.49, 1e-7);
    EXPECT_NEAR(f_term2(0.25, 3.0, 0.0), std::sqrt(0.75) * 0.25, 1e-7);
    EXPECT_NEAR(f_term3(0.25, 0.0, 2.0), 0.5 * 0.75, 1e-7);
}

TEST(NormalVert, VerschobenUndSkaliert)
{
    float out = 0, ref = 0;
    normal_vert(1, 0, 1, &out);
    EXPECT_NEAR(out, 0.841345, 1e-6);
    std_normal_vert(1.0, &ref);
    EXPECT_EQ(out, ref);
    normal_vert(3, 1, 2, &out);
    EXPECT_EQ(out, ref);
    normal_vert(-2.92, 1, 2, &out);
    std_normal_vert(-1.96, &ref);
    EXPECT_EQ(out, ref);
    // sigma = 0: the point mass at mu, no division by zero.
    normal_vert(0.5, 1, 0, &out);
    EXPECT_EQ(out, 0.0f);
    normal_vert(1, 1, 0, &out);
    EXPECT_EQ(out, 1.0f);
    normal_vert(2, 1, 0, &out);
    EXPECT_EQ(out, 1.0f);
}

TEST(LogistVert, WerteUndPunktmasse)
{
    float out = 0;
    logist_vert(0, 0, 1, &out);
    EXPECT_EQ(out, 0.5f);
    logist_vert(1, 0, 1, &out);
    EXPECT_NEAR(out, 0.85982, 1e-5);
    EXPECT_NEAR(out, 1.0 / (1.0 + std::exp(-std::numbers::pi / std::sqrt(3.0))), 2e-7);
    // Standard deviation sigma: the variance of the result is sigma^2 (scale sigma sqrt 3 / pi).
    logist_vert(10 + 2 * 1.5, 10, 2, &out);
    EXPECT_NEAR(out, 1.0 / (1.0 + std::exp(-std::numbers::pi * 1.5 / std::sqrt(3.0))), 2e-7);
    logist_vert(-1, 0, 0, &out);
    EXPECT_EQ(out, 0.0f);
    logist_vert(0, 0, 0, &out);
    EXPECT_EQ(out, 1.0f);
}

TEST(LognVert, WerteGrenzenUndExakteVerteilung)
{
    float out = -1;
    logn_vert(1, 1, 0.5, &out);
    EXPECT_NEAR(out, 0.59336, 5e-6);
    logn_vert(0.5, 1, 0.5, &out);
    EXPECT_NEAR(out, 0.10913, 5e-6);
    for (const double x : {0.0, 0.000001, -3.0}) {
        out = -1;
        logn_vert(x, 1, 0.5, &out);
        EXPECT_EQ(out, 0.0f) << x;
    }
    for (const double mittel : {0.0, -1.0}) {
        out = -1;
        logn_vert(2, mittel, 0.5, &out);
        EXPECT_EQ(out, 0.0f) << mittel;
    }
    // Against the exact log-normal distribution with mean 3 and standard deviation 2.
    const ld v = 1.0L + 4.0L / 9.0L;
    const ld s = std::sqrt(std::log(v));
    const ld m = std::log(3.0L) - 0.5L * std::log(v);
    for (const double x : {0.5, 1.0, 2.0, 3.0, 5.0, 10.0}) {
        logn_vert(x, 3, 2, &out);
        const ld exakt = 0.5L * std::erfc(-(std::log(static_cast<ld>(x)) - m) / (s * std::sqrt(2.0L)));
        EXPECT_NEAR(out, static_cast<double>(exakt), 5e-7) << x;
    }
    // sd = 0: the point mass at the mean.
    logn_vert(1.5, 2, 0, &out);
    EXPECT_EQ(out, 0.0f);
    logn_vert(2.5, 2, 0, &out);
    EXPECT_EQ(out, 1.0f);
}

TEST(SbDichte, WerteUndGesamtmasse)
{
    EXPECT_NEAR(sb_dichte(0.5, 0.5, 1, 1), 1.59577, 5e-6);
    EXPECT_NEAR(sb_dichte(0.5, 0.5, 1, 1), 1.0 / (0.25 * std::sqrt(2 * std::numbers::pi)), 5e-7);
    EXPECT_NEAR(sb_dichte(0.25, 0.5, 1, 1), 1.16365, 5e-6);
    for (const double x : {1.0, 1.5, 0.0, 0.000001, -1.0})
        EXPECT_EQ(sb_dichte(x, 0.5, 1, 1), 0.0) << x;
    EXPECT_EQ(sb_dichte(0.5, 0.0, 1, 1), 0.0);
    EXPECT_EQ(sb_dichte(0.5, 1.0, 1, 1), 0.0);
    EXPECT_EQ(sb_dichte(0.5, 0.5, 0, 1), 0.0); // shape 0: no division by zero

    // A density on (0, theta) with median m: mass 1, half of it below m.
    const double theta = 2.0, m = 0.3, s = 0.8;
    auto masse = [&](double bis) {
        const int n = 200000;
        double summe = 0;
        for (int i = 0; i < n; ++i)
            summe += sb_dichte((i + 0.5) * bis / n, m, s, theta);
        return summe * bis / n;
    };
    EXPECT_NEAR(masse(theta), 1.0, 1e-5);
    EXPECT_NEAR(masse(m), 0.5, 1e-5);
}

} // namespace
