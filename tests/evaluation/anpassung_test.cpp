// The fits, sample statistics and tolerance factors of vk_e7.
#include "evaluation/vk_e7.h"
#include "referenz.h"
#include "test_umgebung.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Checks the sample statistics, line fits and tolerance factors against values worked out by hand,
// fixed table entries and a reference calculation. The fits hand back their intercept and slope
// through pointers, so the tests preset both to see that they are written. Input without a usable
// result ends the program in several routines; those cases run as exit tests, and their message is
// read back from a file.
TEST(Stichprobe, MeanAndStandardDeviation)
{
    const float x[] = {1, 2, 3, 4};
    EXPECT_EQ(mittelwert(x, 4), 2.5);
    const float y[] = {1, 3};
    EXPECT_DOUBLE_EQ(sigma_wert(y, 2, 2.0), std::sqrt(2.0));
    std::vector<float> elf;
    for (int i = 1; i <= 11; ++i)
        elf.push_back(static_cast<float>(i));
    EXPECT_EQ(mittelwert(elf.data(), 11), 6.0);
    // The squared deviations from 6 add up to 110; divided by n - 1 = 10 that gives 11, whose root
    // is 3.3166.
    EXPECT_NEAR(sigma_wert(elf.data(), 11, 6.0), 3.3166, 5e-5);
    // An empty sample has the mean 0.
    EXPECT_EQ(mittelwert(x, 0), 0.0);
}

TEST(Stichprobe, SumsInSinglePrecision)
{
    // 2^24 + 1 is lost in a float sum: the mean of {2^24, 1, 1} is (2^24)/3, not (2^24 + 2)/3.
    const float x[] = {16777216.0f, 1.0f, 1.0f};
    // Only the sum is single precision: the quotient has to match a double division exactly, which
    // a result rounded to float would not.
    EXPECT_EQ(mittelwert(x, 3), 16777216.0 / 3.0);
}

TEST(Stichprobe, FloatVergleichSortsAscending)
{
    const float eins = 1.0f;
    const float zwei = 2.0f;
    EXPECT_EQ(float_vergleich(&eins, &eins), 0);
    EXPECT_EQ(float_vergleich(&zwei, &eins), 1);
    EXPECT_EQ(float_vergleich(&eins, &zwei), -1);
    float werte[] = {3.5f, -1.0f, 2.0f, 2.0f, 0.5f};
    std::qsort(werte, 5, sizeof(float), float_vergleich);
    EXPECT_EQ(std::vector<float>(werte, werte + 5), (std::vector<float>{-1.0f, 0.5f, 2.0f, 2.0f, 3.5f}));
}

TEST(Stichprobe, ByteKopieCopiesExactlyTheCount)
{
    const char quelle[] = "abcdef";
    char ziel[] = "------";
    // The copy adds no terminator: the last two dashes and the closing zero of the target stay.
    byte_kopie(ziel, quelle, 4);
    EXPECT_STREQ(ziel, "abcd--");
    byte_kopie(ziel, "xyz", 0);
    EXPECT_STREQ(ziel, "abcd--");
}

TEST(Kurve, NormalLineThroughExactPoints)
{
    const float x[] = {1, 2, 3};
    const float y[] = {4, 5, 6};
    float a = -1.0f;
    float b = -1.0f;
    // The points lie on y = 3 + 1 * x, so a is the intercept and b the slope.
    kurve_normal(x, y, 3, &a, &b);
    EXPECT_EQ(a, 3.0f);
    EXPECT_EQ(b, 1.0f);
    // The inputs stay as they were.
    EXPECT_EQ(x[2], 3.0f);
    EXPECT_EQ(y[2], 6.0f);
}

TEST(Kurve, LogLineThroughExactPoints)
{
    const float e = static_cast<float>(std::exp(1.0));
    const float x[] = {1.0f, e, e * e};
    const float y[] = {5, 6, 7};
    float a = 0.0f;
    float b = 0.0f;
    // The logarithms of x are 0, 1 and 2, giving y = 5 + ln(x). The comparison allows a small
    // error because e is rounded to float.
    kurve_ln(x, y, 3, &a, &b);
    EXPECT_NEAR(a, 5.0f, 1e-6);
    EXPECT_NEAR(b, 1.0f, 1e-6);
}

TEST(Kurve, OnlyTheFirstNPointsCount)
{
    const float x[] = {1, 2, 3, 4};
    const float y[] = {1, 2, 3, 100};
    float a = 0.0f;
    float b = 0.0f;
    // If the fourth point were counted, the slope would be 149 / 5 = 29.8 instead of 1.
    kurve_normal(x, y, 3, &a, &b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST(Kurve, ALineWithoutSpreadInXHasSlopeZero)
{
    const float x[] = {2, 2, 2};
    const float y[] = {4, 5, 6};
    float a = 0.0f;
    float b = 1.0f;
    // With no spread in x the slope is set to 0 and the intercept becomes the mean of y, (4 + 5 +
    // 6) / 3 = 5.
    kurve_normal(x, y, 3, &a, &b);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(a, 5.0f);
    b = 1.0f;
    kurve_ln(x, y, 3, &a, &b);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(a, 5.0f);
}

struct Toleranz {
    int16_t n;
    double alpha;
    double gamma;
    double k;
};

TEST(Tolgrenz, GivesTheTableEntriesAndTheApproximation)
{
    // Up to n = 10 the factor comes from a table, and alpha and gamma may miss its levels
    // slightly: 0.099 and 0.101 both select 0.10. From n = 11 an approximation takes over, which
    // also accepts a gamma of 0.15.
    const Toleranz faelle[] = {
        {5, 0.05, 0.10, 3.407},      {10, 0.01, 0.01, 5.074},     {2, 0.05, 0.05, 26.26},
        {5, 0.05, 0.101, 3.407},     {5, 0.05, 0.099, 3.407},     {5, 0.051, 0.10, 3.407},
        {5, 0.009, 0.011, 8.939},    {11, 0.05, 0.15, 1.890769},  {12, 0.05, 0.15, 1.836854},
        {20, 0.05, 0.15, 1.600082},  {30, 0.05, 0.15, 1.474205},  {11, 0.05, 0.10, 2.245205},
    };
    for (const Toleranz& f : faelle)
        EXPECT_NEAR(tolgrenz(f.n, f.alpha, f.gamma), f.k, 5e-7) << f.n << ", " << f.alpha << ", " << f.gamma;
    // The table holds floats, so the result is the float nearest to 3.407 widened to double.
    EXPECT_EQ(tolgrenz(5, 0.05, 0.10), static_cast<double>(3.407f));
}

TEST(Tolgrenz, HasNoFactorForASingleValue)
{
    // The size is tested before gamma: 0.15 has no table column, yet n = 1 returns 0 instead of
    // ending the program.
    EXPECT_EQ(tolgrenz(1, 0.05, 0.15), 0.0);
    EXPECT_EQ(tolgrenz(0, 0.05, 0.10), 0.0);
    EXPECT_EQ(tolgrenz(-3, 0.05, 0.10), 0.0);
}

TEST(Tolgrenz, TablesAreTheExactFactorsToThreeDecimals)
{
    const double gammas[] = {0.10, 0.05, 0.01};
    for (double alpha : {0.05, 0.01}) {
        for (int16_t n = 2; n <= 10; ++n) {
            for (double gamma : gammas) {
                const double exakt = static_cast<double>(referenz::toleranzfaktor(n, alpha, gamma));
                // Half a unit of the third decimal is the most that correct rounding can be off.
                EXPECT_NEAR(tolgrenz(n, alpha, gamma), exakt, 0.0005) << n << ", " << alpha << ", " << gamma;
            }
        }
    }
}

TEST(Tolgrenz, ApproximationApproachesTheExactFactor)
{
    // The approximation is a few per cent off at n = 11 and closes in as n grows.
    for (int16_t n : {11, 20, 50, 200}) {
        const double exakt = static_cast<double>(referenz::toleranzfaktor(n, 0.05, 0.15));
        // The permitted relative error shrinks with 1 / n, from 5 per cent at n = 11 to 0.275 per
        // cent at n = 200.
        EXPECT_NEAR(tolgrenz(n, 0.05, 0.15), exakt, 0.05 * exakt * 11.0 / n) << n;
    }
}

class AnpassungFehler : public test_umgebung::ImTempVerzeichnis {};

TEST_F(AnpassungFehler, EndsTheProgramWithTheRoutinesMessage)
{
    struct Abbruch {
        const char* name;
        void (*aufruf)();
        const char* meldung;
    };
    // Gamma is checked before alpha: with both out of range, as in 0.10 and 0.15, the message is
    // about gamma. A gamma of 0.1011 is already too far from 0.10, and kurve_ln rejects zero as
    // well as negative x.
    const Abbruch faelle[] = {
        {"tolgrenz 10, 0.05, 0.15", [] { tolgrenz(10, 0.05, 0.15); }, "tolgrenz: Kein kritischer Wert fuer dieses Gamma"},
        {"tolgrenz 10, 0.10, 0.15", [] { tolgrenz(10, 0.10, 0.15); }, "tolgrenz: Kein kritischer Wert fuer dieses Gamma"},
        {"tolgrenz 5, 0.05, 0.1011", [] { tolgrenz(5, 0.05, 0.1011); }, "tolgrenz: Kein kritischer Wert fuer dieses Gamma"},
        {"tolgrenz 10, 0.10, 0.10", [] { tolgrenz(10, 0.10, 0.10); }, "tolgrenz: Kein kritischer Wert fuer dieses alpha"},
        {"sigma_wert n 1", [] { const float x[] = {3}; sigma_wert(x, 1, 3.0); }, "sigma_wert: negative Q-Wurzel!"},
        {"kurve_ln 0", [] { const float x[] = {1, 0, 2}; const float y[] = {1, 2, 3}; float a, b; kurve_ln(x, y, 3, &a, &b); }, "kurve_ln: negativer Logarithmus"},
        {"kurve_ln -1", [] { const float x[] = {1, 2, -1}; const float y[] = {1, 2, 3}; float a, b; kurve_ln(x, y, 3, &a, &b); }, "kurve_ln: negativer Logarithmus"},
    };
    for (const Abbruch& f : faelle) {
        // The call runs in a child process, so its exit leaves the test run alive. The empty
        // pattern accepts any stderr output; the text is compared through abbruch.err, which must
        // hold just this case's message.
        EXPECT_EXIT(f.aufruf(), testing::ExitedWithCode(VK_STATUS_FEHLER), "") << f.name;
        EXPECT_EQ(lesen("abbruch.err"), std::string("exit: ") + f.meldung + "\r\n") << f.name;
    }
}

} // namespace
