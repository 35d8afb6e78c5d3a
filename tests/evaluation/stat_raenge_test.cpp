// Pooled ordering, mid-ranks and rank statistics: slow_sort, the group sorts, rang_bindung,
// rang_def, ken_rang_def, h_stat_gleich, h_stat, ken_h_var, rang_korr.
#include "evaluation/stat_tests.h"
#include "stat_test_hilfe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using Paar = std::pair<float, int16_t>;

std::vector<Paar> paare(const std::vector<float>& werte, const std::vector<int16_t>& marken)
{
    std::vector<Paar> p;
    for (size_t i = 0; i < werte.size(); ++i)
        p.emplace_back(werte[i], marken[i]);
    return p;
}

struct Gemischt {
    std::vector<float> werte;
    std::vector<int16_t> marken;
};

Gemischt mischen(const std::vector<float>& x, const std::vector<float>& y)
{
    Gemischt g{std::vector<float>(x.size() + y.size()), std::vector<int16_t>(x.size() + y.size())};
    slow_sort(x.data(), y.data(), static_cast<int16_t>(x.size()), static_cast<int16_t>(y.size()),
              g.werte.data(), g.marken.data());
    return g;
}

TEST(SlowSort, BeispieleUndGleicheWerte)
{
    Gemischt g = mischen({3, 1}, {2});
    EXPECT_EQ(g.werte, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(g.marken, (std::vector<int16_t>{0, 1, 0}));

    g = mischen({2}, {2});
    EXPECT_EQ(g.werte, (std::vector<float>{2, 2}));
    EXPECT_EQ(g.marken, (std::vector<int16_t>{0, 1}));

    // Equal values: the first sample first.
    g = mischen({2, 1, 2}, {2, 3, 2});
    EXPECT_EQ(g.werte, (std::vector<float>{1, 2, 2, 2, 2, 3}));
    EXPECT_EQ(g.marken, (std::vector<int16_t>{0, 0, 0, 1, 1, 1}));
}

TEST(SlowSort, EineStichprobeZuerstAufgebraucht)
{
    // The merge stops at the end of each sample; a used-up sample is never read beyond its end,
    // also when its values lie on either side of 0.
    Gemischt g = mischen({5, 6}, {1, 2, 3});
    EXPECT_EQ(g.werte, (std::vector<float>{1, 2, 3, 5, 6}));
    EXPECT_EQ(g.marken, (std::vector<int16_t>{1, 1, 1, 0, 0}));

    g = mischen({-3, -1}, {-2, 4, 0.5f});
    EXPECT_EQ(g.werte, (std::vector<float>{-3, -2, -1, 0.5f, 4}));
    EXPECT_EQ(g.marken, (std::vector<int16_t>{0, 1, 0, 1, 1}));

    g = mischen({}, {2, 1});
    EXPECT_EQ(g.werte, (std::vector<float>{1, 2}));
    EXPECT_EQ(g.marken, (std::vector<int16_t>{1, 1}));
}

TEST(SlowSort, GrosseStichprobenWieStabilesSortieren)
{
    // 20000 values are 80000 bytes: more than a 16-bit byte count holds.
    std::mt19937 zufall(7);
    std::uniform_int_distribution<int> wert(-50, 50);
    std::vector<float> x(20000), y(3001);
    for (float& v : x)
        v = wert(zufall) * 0.5f;
    for (float& v : y)
        v = wert(zufall) * 0.5f;
    const std::vector<float> x_vorher = x, y_vorher = y;

    const Gemischt g = mischen(x, y);

    std::vector<Paar> erwartet;
    for (float v : x)
        erwartet.emplace_back(v, 0);
    for (float v : y)
        erwartet.emplace_back(v, 1);
    std::stable_sort(erwartet.begin(), erwartet.end()); // by value, then label 0 before 1
    EXPECT_EQ(paare(g.werte, g.marken), erwartet);
    EXPECT_EQ(x, x_vorher);
    EXPECT_EQ(y, y_vorher);
}

TEST(GruppenSort, GleicheGruppen)
{
    const float x[] = {5, 1, 4, 2, 6, 3}; // groups 0: 5, 1; 1: 4, 2; 2: 6, 3
    float sortiert[6];
    int16_t marken[6];
    gruppen_sort_gleich(x, 3, 2, sortiert, marken);
    EXPECT_EQ(std::vector<float>(sortiert, sortiert + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(std::vector<int16_t>(marken, marken + 6), (std::vector<int16_t>{0, 1, 2, 1, 0, 2}));
    EXPECT_EQ(x[0], 5.0f); // the pool stays
}

TEST(GruppenSort, UngleicheGruppen)
{
    const float x[] = {9, 1, 7, 3, 8}; // groups 0: 9, 1; 1: none; 2: 7, 3, 8
    const int16_t groessen[] = {2, 0, 3};
    float sortiert[5];
    int16_t marken[5];
    gruppen_sort(x, 3, groessen, sortiert, marken);
    EXPECT_EQ(std::vector<float>(sortiert, sortiert + 5), (std::vector<float>{1, 3, 7, 8, 9}));
    EXPECT_EQ(std::vector<int16_t>(marken, marken + 5), (std::vector<int16_t>{0, 2, 2, 2, 0}));
}

TEST(GruppenSort, PoolUeberSechzehnBit)
{
    // k m = 40000 values: more than a 16-bit count and 160000 bytes to copy.
    const int16_t k = 200, m = 200;
    std::vector<float> x(k * m);
    std::vector<int> herkunft(k * m);
    for (int i = 0; i < k * m; ++i) {
        const int v = (i * 7919) % (k * m); // a permutation of 0 .. 39999
        x[i] = static_cast<float>(v);
        herkunft[v] = i;
    }
    std::vector<float> sortiert(k * m);
    std::vector<int16_t> marken(k * m);
    gruppen_sort_gleich(x.data(), k, m, sortiert.data(), marken.data());
    for (int i = 0; i < k * m; ++i) {
        ASSERT_EQ(sortiert[i], static_cast<float>(i)) << i;
        ASSERT_EQ(marken[i], herkunft[i] / m) << i;
    }
}

TEST(Mittelraenge, BindungenUndGruppengroessen)
{
    const float x[] = {1, 2, 2, 3};
    float rang[4];
    int16_t groessen[5] = {-9, 0, 0, 0, 0};
    EXPECT_EQ(rang_bindung(x, 4, rang, groessen), 3);
    EXPECT_EQ(std::vector<float>(rang, rang + 4), (std::vector<float>{1, 2.5f, 2.5f, 4}));
    EXPECT_EQ(std::vector<int16_t>(groessen, groessen + 4), (std::vector<int16_t>{-9, 1, 2, 1}));

    float rang2[4];
    EXPECT_EQ(ken_rang_def(x, 4, rang2), 0.5);
    EXPECT_EQ(std::vector<float>(rang2, rang2 + 4), (std::vector<float>{1, 2.5f, 2.5f, 4}));

    // Three equal values in the middle and two at the end: T = 24 + 6 = 30.
    const float y[] = {0, 4, 4, 4, 7, 8, 8};
    float rang3[7];
    EXPECT_EQ(ken_rang_def(y, 7, rang3), 2.5);
    EXPECT_EQ(std::vector<float>(rang3, rang3 + 7), (std::vector<float>{1, 3, 3, 3, 5, 6.5f, 6.5f}));
}

TEST(Mittelraenge, RangDefIstDieBindungskorrektur)
{
    float rang[8];
    // No ties, or too few groups tied (g = 3 is not below 3 * 4 / 4): 1.
    const float ohne[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(rang_def(ohne, 8, rang), 1.0);
    const float wenige[] = {1, 2, 2, 3};
    EXPECT_EQ(rang_def(wenige, 4, rang), 1.0);
    // n = 8 and 6 groups (not below 6): 1; 5 groups: 1 - T/(n^3 - n) with T = 6 + 6 + 6.
    const float sechs[] = {1, 1, 2, 2, 3, 4, 5, 6};
    EXPECT_EQ(rang_def(sechs, 8, rang), 1.0);
    const float fuenf[] = {1, 1, 2, 2, 3, 4, 4, 5};
    EXPECT_DOUBLE_EQ(rang_def(fuenf, 8, rang), 1.0 - static_cast<float>(18.0 / 504.0));
    // Two groups of four: T = 120.
    const float zwei[] = {1, 1, 1, 1, 2, 2, 2, 2};
    EXPECT_DOUBLE_EQ(rang_def(zwei, 8, rang), 1.0 - static_cast<float>(120.0 / 504.0));
    EXPECT_EQ(std::vector<float>(rang, rang + 8), (std::vector<float>{2.5f, 2.5f, 2.5f, 2.5f, 6.5f, 6.5f, 6.5f, 6.5f}));
    // A single value has no tie term to divide.
    const float eins[] = {3};
    EXPECT_EQ(rang_def(eins, 1, rang), 1.0);
}

TEST(Mittelraenge, NHochDreiUeberSechzehnBit)
{
    // 2000 equal values: T = n^3 - n = 7999998000, the correction is 0.
    std::vector<float> x(2000, 1.5f), rang(2000);
    EXPECT_NEAR(rang_def(x.data(), 2000, rang.data()), 0.0, 1e-6);
    EXPECT_EQ(rang[0], 1000.5f);
    EXPECT_EQ(rang[1999], 1000.5f);
    EXPECT_NEAR(ken_rang_def(x.data(), 2000, rang.data()), 7999998000.0 / 12, 7999998000.0 / 12 * 1e-7);
}

TEST(HStat, KruskalWallis)
{
    const float r[] = {1, 2, 3, 4};
    const int16_t marken[] = {0, 0, 1, 1};
    EXPECT_NEAR(h_stat_gleich(r, marken, 2, 2), 2.4, 1e-12);
    const int16_t groessen[] = {2, 2};
    EXPECT_NEAR(h_stat(r, marken, 2, groessen), 2.4, 1e-12);

    // Unequal groups: R = 6 (3 ranks), 9 (2 ranks); N = 5: H = 12/30 (12 + 40.5) - 18 = 3.
    const float r5[] = {1, 2, 3, 4, 5};
    const int16_t m5[] = {0, 0, 0, 1, 1};
    const int16_t g5[] = {3, 2};
    EXPECT_NEAR(h_stat(r5, m5, 2, g5), 3.0, 1e-12);

    // An empty group adds nothing.
    const int16_t marken_leer[] = {0, 0, 2, 2};
    const int16_t groessen_leer[] = {2, 0, 2};
    EXPECT_NEAR(h_stat(r, marken_leer, 3, groessen_leer), 2.4, 1e-12);
}

TEST(HStat, NMalNPlusEinsUeberSechzehnBit)
{
    // N = 400: N(N + 1) = 160400. Groups of the odd and the even ranks: R_0 = 40000, R_1 = 40200,
    // H = 12/160400 (40000^2 + 40200^2)/200 - 1203.
    std::vector<float> r(400);
    std::vector<int16_t> marken(400);
    for (int i = 0; i < 400; ++i) {
        r[i] = static_cast<float>(i + 1);
        marken[i] = static_cast<int16_t>(i % 2);
    }
    const double h = 12.0 / 160400 * (40000.0 * 40000 + 40200.0 * 40200) / 200 - 1203;
    EXPECT_NEAR(h_stat_gleich(r.data(), marken.data(), 2, 200), h, 1e-3);
    const int16_t groessen[] = {200, 200};
    EXPECT_NEAR(h_stat(r.data(), marken.data(), 2, groessen), h, 1e-3);
}

TEST(KenHVar, AbweichungenVomMittelDerRangsummen)
{
    // k = 2 groups of m = 3: R = 6 and 15, centre 21/2 = 10.5, 2 * 4.5^2 = 40.5.
    const float r[] = {1, 2, 3, 4, 5, 6};
    const int16_t marken[] = {0, 0, 0, 1, 1, 1};
    EXPECT_EQ(ken_h_var(r, marken, 2, 3), 40.5);
    // k = m = 2: R = 3 and 7, centre 5.
    const int16_t marken2[] = {0, 0, 1, 1};
    EXPECT_EQ(ken_h_var(r, marken2, 2, 2), 8.0);
    // Equal rank sums: 0.
    const int16_t marken3[] = {0, 1, 2, 2, 1, 0};
    EXPECT_EQ(ken_h_var(r, marken3, 3, 2), 0.0);
}

TEST(RangKorr, Spearman)
{
    const float a[] = {1, 2, 3};
    const float b[] = {3, 2, 1};
    EXPECT_EQ(rang_korr(a, b, 3), -1.0);
    EXPECT_EQ(rang_korr(a, a, 3), 1.0);
    // D = 4, n = 5: 1 - 24/120.
    const float c[] = {1, 2, 3, 4, 5};
    const float d[] = {2, 1, 4, 3, 5};
    EXPECT_NEAR(rang_korr(c, d, 5), 0.8, 1e-7);
    // n = 2000: n^3 - n beyond 16 bits and beyond a float's 24 bits.
    std::vector<float> auf(2000), ab(2000);
    for (int i = 0; i < 2000; ++i) {
        auf[i] = static_cast<float>(i + 1);
        ab[i] = static_cast<float>(2000 - i);
    }
    // (D is a float sum of 2000 squares: its rounding leaves about 5e-6.)
    EXPECT_NEAR(rang_korr(auf.data(), ab.data(), 2000), -1.0, 1e-5);
}

} // namespace

class RangKorrEnde : public stat_test::ImVerzeichnis {};

TEST_F(RangKorrEnde, EinPaarHatKeineKorrelation)
{
    const float r[] = {1};
    EXPECT_ABBRUCH(rang_korr(r, r, 1), "rang_korr: zuwenig Wertepaare (n < 2)");
    EXPECT_ABBRUCH(rang_korr(r, r, 0), "rang_korr: zuwenig Wertepaare (n < 2)");
}
