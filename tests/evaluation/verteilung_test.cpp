// The distribution and quantile functions of vk_e7: the values the approximations give (which the
// report's numbers rest on), their faults, and their error against exact statistics.
#include "evaluation/vk_e7.h"
#include "test_umgebung.h"
#include "referenz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Fall {
    const char* name;
    double wert;
    double erwartet;
    double toleranz; // half a unit of the last digit given
};

void pruefe(const Fall& f)
{
    EXPECT_NEAR(f.wert, f.erwartet, f.toleranz) << f.name;
}

TEST(NormalQuantil, GivesTheApproximationsValues)
{
    const Fall faelle[] = {
        {"0.975", normal_quantil(0.975), 1.960395, 5e-7},
        {"0.025", normal_quantil(0.025), -1.960395, 5e-7},
        {"0.85", normal_quantil(0.85), 1.036432, 5e-7},
        {"0.95", normal_quantil(0.95), 1.645211, 5e-7},
        {"0.8", normal_quantil(0.8), 0.841457, 5e-7},
    };
    for (const Fall& f : faelle)
        pruefe(f);
    // Not 0: the rational function is not exact at the centre.
    EXPECT_LT(normal_quantil(0.5), 0.0);
    EXPECT_GT(normal_quantil(0.5), -2e-7);
    // The results are single-precision values.
    EXPECT_EQ(normal_quantil(0.975), static_cast<double>(static_cast<float>(normal_quantil(0.975))));
}

TEST(NormalQuantil, AnswersProbabilitiesOutsideTheOpenIntervalWithItsSentinels)
{
    EXPECT_EQ(normal_quantil(1.0), -105.0);
    EXPECT_EQ(normal_quantil(1.5), -105.0);
    EXPECT_EQ(normal_quantil(0.0), -1005.0);
    EXPECT_EQ(normal_quantil(-0.3), -1005.0);
    EXPECT_EQ(normal_quantil(std::numeric_limits<double>::quiet_NaN()), -1005.0);
}

TEST(NormalQuantil, StaysFiniteWithTheRightSignWithinRoundingOfZeroAndOne)
{
    for (double p : {1e-9, 1e-12, 1e-300, 5e-324}) {
        const double z = normal_quantil(p);
        EXPECT_TRUE(std::isfinite(z)) << p;
        EXPECT_LT(z, -5.0) << p;
        EXPECT_GT(z, -6.0) << p;
    }
    for (double p : {1.0 - 1e-9, 1.0 - 1e-12, std::nextafter(1.0, 0.0)}) {
        const double z = normal_quantil(p);
        EXPECT_TRUE(std::isfinite(z)) << p;
        EXPECT_GT(z, 5.0) << p;
        EXPECT_LT(z, 6.0) << p;
    }
    // Symmetric, and no further out than the last value below the clamp.
    EXPECT_EQ(normal_quantil(1e-12), -normal_quantil(1.0 - 1e-12));
    EXPECT_GE(normal_quantil(1.0 - 1e-12), normal_quantil(1.0 - 1e-7));
}

TEST(NormalQuantil, IsWithinTheApproximationsErrorOfTheExactQuantile)
{
    // The rational approximation errs by at most 4.5e-4; the single-precision q adds a little
    // where the density is small, so the check stops at 1e-4 from either end.
    double groesster = 0.0;
    for (double p = 1e-4; p < 1.0 - 1e-4; p += 1e-4) {
        const double fehler = std::fabs(normal_quantil(p) - static_cast<double>(referenz::normal_quantil(p)));
        groesster = std::max(groesster, fehler);
        ASSERT_LT(fehler, 5e-4) << "p = " << p;
    }
    EXPECT_GT(groesster, 1e-4); // it is an approximation, not the exact quantile
}

TEST(StdNormalVert, GivesTheApproximationsValues)
{
    float p = 0.0f;
    std_normal_vert(1.0, &p);
    EXPECT_NEAR(p, 0.841345, 5e-7);
    std_normal_vert(-1.96, &p);
    EXPECT_NEAR(p, 0.024998, 5e-7);
    std_normal_vert(0.0, &p);
    EXPECT_EQ(p, 0.49999994f);
    std_normal_vert(6.0, &p);
    EXPECT_EQ(p, 1.0f);
}

TEST(StdNormalVert, IsWithinTheApproximationsErrorOfTheExactDistribution)
{
    // The polynomial errs by at most 7.5e-8; its single-precision constants and the roundings of
    // t, s and P add up to about 1e-7 more, which only near |x| = 0.3 lifts the error over 1.5e-7
    // (to 1.7e-7).
    for (double x = -8.0; x <= 8.0; x += 0.001) {
        float p = 0.0f;
        std_normal_vert(x, &p);
        const double grenze = std::fabs(x) >= 0.2 && std::fabs(x) <= 0.4 ? 1.75e-7 : 1.5e-7;
        ASSERT_NEAR(p, static_cast<double>(referenz::phi(x)), grenze) << "x = " << x;
    }
}

TEST(TQuantil, GivesTheExactValuesForOneAndTwoAndTheSeriesBeyond)
{
    const Fall faelle[] = {
        {"1, 0.975", t_quantil(1, 0.975), 12.70622, 5e-5},
        {"2, 0.975", t_quantil(2, 0.975), 4.302655, 5e-6},
        {"10, 0.975", t_quantil(10, 0.975), 2.228726, 5e-7},
        {"29, 0.975", t_quantil(29, 0.975), 2.045711, 5e-7},
        {"1, 0.025", t_quantil(1, 0.025), -12.70622, 5e-5},
        {"2, 0.025", t_quantil(2, 0.025), -4.302655, 5e-6},
        {"10, 0.025", t_quantil(10, 0.025), -2.228726, 5e-7},
        {"29, 0.025", t_quantil(29, 0.025), -2.045711, 5e-7},
    };
    for (const Fall& f : faelle)
        pruefe(f);
    EXPECT_EQ(t_quantil(1, 0.5), 0.0);
    EXPECT_EQ(t_quantil(2, 0.5), 0.0);
    EXPECT_LT(t_quantil(5, 0.5), 0.0);
    EXPECT_GT(t_quantil(5, 0.5), -2e-7);
}

TEST(TQuantil, IsWithinOneThousandthOfTheExactQuantileFromThreeDegreesOfFreedom)
{
    // The series is cut after the term in nu^-4: for nu = 3 it falls short of the exact quantile
    // by up to 2.6e-3 at p = 0.975 (1e-3 is kept up to p = 0.965); from nu = 4 on the error stays
    // below 6.5e-4 up to p = 0.975.
    for (int nu : {3, 4, 5, 6, 8, 10, 15, 20, 29, 50, 100, 500, 2199}) {
        for (double p = 0.5; p <= 0.975 + 1e-12; p += 0.0025) {
            const double grenze = nu == 3 && p > 0.965 ? 2.6e-3 : 1e-3;
            const double exakt = static_cast<double>(referenz::t_quantil(nu, p));
            ASSERT_NEAR(t_quantil(static_cast<int16_t>(nu), p), exakt, grenze) << nu << ", " << p;
            ASSERT_NEAR(t_quantil(static_cast<int16_t>(nu), 1.0 - p), -exakt, grenze) << nu << ", " << 1 - p;
        }
    }
    // One and two degrees of freedom are exact up to single precision.
    for (double p : {0.6, 0.9, 0.975, 0.995}) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        EXPECT_NEAR(t_quantil(1, p), static_cast<double>(referenz::t_quantil(1, p)), 1e-5 * t_quantil(1, p));
        EXPECT_NEAR(t_quantil(2, p), static_cast<double>(referenz::t_quantil(2, p)), 1e-6 * t_quantil(2, p));
    }
}

TEST(ChiQuantil, GivesTheWilsonHilfertyValues)
{
    const Fall faelle[] = {
        {"10, 0.975", chi_quantil(10, 0.975), 20.48462, 5e-5},
        {"10, 0.025", chi_quantil(10, 0.025), 3.221789, 5e-6},
        {"29, 0.975", chi_quantil(29, 0.975), 45.72945, 5e-5},
        {"29, 0.025", chi_quantil(29, 0.025), 16.03235, 5e-5},
        {"1, 0.025", chi_quantil(1, 0.025), -0.0031, 5e-5},
    };
    for (const Fall& f : faelle)
        pruefe(f);
}

TEST(ChiQuantil, IsWithinOnePercentOfTheExactQuantileFromTenDegreesOfFreedom)
{
    // From p = 0.025 up. Below that the Wilson-Hilferty cube errs more in the lower tail
    // (1.8 % at nu = 10, p = 0.01); the evaluation uses p = 0.025 and 0.975 only.
    for (int nu : {10, 11, 15, 20, 30, 50, 100, 300, 1000, 2199}) {
        for (double p : {0.025, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.975, 0.99, 0.995, 0.999}) {
            const double exakt = static_cast<double>(referenz::chi_quantil(nu, p));
            ASSERT_NEAR(chi_quantil(static_cast<int16_t>(nu), p), exakt, 0.01 * exakt) << nu << ", " << p;
        }
    }
}

TEST(NormalDichte, IsTheNormalDensity)
{
    EXPECT_NEAR(normal_dichte(0.0, 0.0, 1.0), 0.3989423, 1e-7);
    EXPECT_NEAR(normal_dichte(7.0, 5.0, 2.0), 0.3989423 * std::exp(-0.5) / 2.0, 1e-7);
    for (double x = -5.0; x <= 5.0; x += 0.25)
        EXPECT_NEAR(normal_dichte(x * 3.0 + 1.0, 1.0, 3.0), static_cast<double>(referenz::dichte(x)) / 3.0,
                    1e-7 * referenz::dichte(x))
            << x;
}

// The faults end the program through abbruch with their message in "abbruch.err".
class VerteilungFehler : public test_umgebung::ImTempVerzeichnis {};

TEST_F(VerteilungFehler, EndsTheProgramWithTheRoutinesMessage)
{
    struct Abbruch {
        const char* name;
        double (*aufruf)();
        const char* meldung;
    };
    const Abbruch faelle[] = {
        {"t, 0 degrees", [] { return t_quantil(0, 0.9); }, "t_quantil: Anzahl der Freiheitsgrade <= 0!"},
        {"t, p 1", [] { return t_quantil(5, 1.0); }, "t_quantil: falscher Wahrscheinlichkeitswert"},
        {"t, p 0", [] { return t_quantil(5, 0.0); }, "t_quantil: falscher Wahrscheinlichkeitswert"},
        {"chi, 0 degrees", [] { return chi_quantil(0, 1.5); }, "chi_quantil: Anzahl der Freiheitsgrade <= 0!"},
        {"chi, p 0", [] { return chi_quantil(10, 0.0); }, "chi_quantil: falscher Wahrscheinlichkeitswert"},
        {"chi, p 1", [] { return chi_quantil(10, 1.0); }, "chi_quantil: falscher Wahrscheinlichkeitswert"},
        {"density, sigma 0", [] { return normal_dichte(1.0, 1.0, 0.0); }, "normal_dichte: sigma <= 0!"},
        {"density, sigma -1", [] { return normal_dichte(1.0, 1.0, -1.0); }, "normal_dichte: sigma <= 0!"},
    };
    for (const Abbruch& f : faelle) {
        EXPECT_EXIT(f.aufruf(), testing::ExitedWithCode(VK_STATUS_FEHLER), "") << f.name;
        EXPECT_EQ(lesen("abbruch.err"), std::string("exit: ") + f.meldung + "\r\n") << f.name;
    }
}

} // namespace
