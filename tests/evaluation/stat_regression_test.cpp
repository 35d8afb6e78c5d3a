// Multiple regression, correlation and the matrix routines: m_koeff, bestimmtheit, s_qua,
// norm_korr, skalar_prod, maximum, minimum, matrix_verkn, matrix_kopie, matrix_mult,
// matrix_transp, quad_transp, transponier, matrix_invers, pivot_elim.
#include "evaluation/stat_regression.h"
#include "tests/evaluation/stat_test_hilfe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using ld = long double;

class Regression : public stat_test::ImVerzeichnis {};

// Least squares in long double by the normal equations (Gaussian elimination): a, b_0 .. b_(p-1).
std::vector<ld> kleinste_quadrate(const std::vector<float>& daten, int p, int n)
{
    const int q = p + 1;
    std::vector<ld> A(q * (q + 1), 0.0L);
    auto wert = [&](int v, int i) -> ld { return v == 0 ? 1.0L : daten[(v - 1) * n + i]; };
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < q; ++r) {
            for (int c = 0; c < q; ++c)
                A[r * (q + 1) + c] += wert(r, i) * wert(c, i);
            A[r * (q + 1) + q] += wert(r, i) * daten[p * n + i];
        }
    for (int s = 0; s < q; ++s)
        for (int r = 0; r < q; ++r)
            if (r != s) {
                const ld f = A[r * (q + 1) + s] / A[s * (q + 1) + s];
                for (int c = 0; c <= q; ++c)
                    A[r * (q + 1) + c] -= f * A[s * (q + 1) + c];
            }
    std::vector<ld> b(q);
    for (int r = 0; r < q; ++r)
        b[r] = A[r * (q + 1) + q] / A[r * (q + 1) + r];
    return b;
}

TEST_F(Regression, GeradeDurchDreiPunkte)
{
    const float daten[] = {1, 2, 3, 4, 5, 6}; // x, then y
    float koeff[3] = {};
    m_koeff(koeff, 1, 3, 2, daten, 2);
    // 3, 1, 3 to single precision (the centring of the sums rounds a few units of the last place).
    EXPECT_NEAR(koeff[0], 3.0, 1e-6);
    EXPECT_NEAR(koeff[1], 1.0, 1e-6);
    EXPECT_NEAR(koeff[2], 3.0, 1e-6);
    EXPECT_EQ(koeff[0], koeff[2]);

    const float genau[] = {3, 1, 3};
    EXPECT_EQ(bestimmtheit(daten, 1, 3, genau), 1.0);
    EXPECT_EQ(s_qua(daten, 2, 3, genau), 0.0);
    EXPECT_ABBRUCH(s_qua(daten, 2, 2, genau), "s_qua: nichtpositive Q-Wurzel!");
}

TEST_F(Regression, EbeneUndKleinsteQuadrate)
{
    // An exact plane y = 1 + 2 x0 - 0.5 x1.
    const std::vector<float> x0 = {1, 2, 3, 4, 5, 6}, x1 = {2, 7, 1, 8, 2, 8};
    std::vector<float> daten(x0);
    daten.insert(daten.end(), x1.begin(), x1.end());
    for (int i = 0; i < 6; ++i)
        daten.push_back(1 + 2 * x0[i] - 0.5f * x1[i]);
    float koeff[4] = {};
    m_koeff(koeff, 2, 6, 3, daten.data(), 3);
    EXPECT_NEAR(koeff[0], 1.0, 2e-5);
    EXPECT_NEAR(koeff[1], 2.0, 2e-5);
    EXPECT_NEAR(koeff[2], -0.5, 2e-5);
    EXPECT_EQ(koeff[3], koeff[0]);
    EXPECT_NEAR(bestimmtheit(daten.data(), 2, 6, koeff), 1.0, 1e-6);

    // Noisy data: the coefficients of the long-double least squares, R^2 and s^2 from them.
    std::mt19937 zufall(3);
    std::normal_distribution<float> rauschen(0.0f, 0.3f);
    std::uniform_real_distribution<float> gleich(-2.0f, 5.0f);
    const int n = 40, p = 3;
    std::vector<float> d(n * (p + 1));
    for (int i = 0; i < n; ++i) {
        float y = 0.7f + rauschen(zufall);
        for (int v = 0; v < p; ++v) {
            d[v * n + i] = gleich(zufall);
            y += (v + 1) * 0.25f * d[v * n + i];
        }
        d[p * n + i] = y;
    }
    float k[5] = {};
    m_koeff(k, p, n, p + 1, d.data(), p + 1);
    const std::vector<ld> erwartet = kleinste_quadrate(d, p, n);
    EXPECT_NEAR(k[0], static_cast<double>(erwartet[0]), 1e-4);
    for (int v = 0; v < p; ++v)
        EXPECT_NEAR(k[v + 1], static_cast<double>(erwartet[v + 1]), 1e-4) << v;

    ld sse = 0, sst = 0, ym = 0;
    for (int i = 0; i < n; ++i)
        ym += d[p * n + i] / static_cast<ld>(n);
    for (int i = 0; i < n; ++i) {
        ld e = d[p * n + i] - erwartet[0];
        for (int v = 0; v < p; ++v)
            e -= erwartet[v + 1] * d[v * n + i];
        sse += e * e;
        sst += (d[p * n + i] - ym) * (d[p * n + i] - ym);
    }
    EXPECT_NEAR(bestimmtheit(d.data(), p, n, k), static_cast<double>(1 - sse / sst), 1e-5);
    EXPECT_NEAR(s_qua(d.data(), p + 1, n, k), static_cast<double>(sse / (n - p - 1)), 1e-4);
}

TEST_F(Regression, FehlerUndGrenzen)
{
    const float daten[] = {1, 2, 3, 4, 5, 6};
    float koeff[3];
    // The work matrices are dense: a stride other than p + 1 would index past them.
    EXPECT_ABBRUCH(m_koeff(koeff, 1, 3, 3, daten, 2), "m_koeff: Zeilenabstand muss p + 1 sein");
    EXPECT_ABBRUCH(m_koeff(koeff, 1, 3, 2, daten, 5), "m_koeff: Zeilenabstand muss p + 1 sein");
    EXPECT_ABBRUCH(m_koeff(koeff, 1, 3, 1, daten, 1), "m_koeff: Zeilenabstand muss p + 1 sein");
    EXPECT_ABBRUCH(m_koeff(koeff, -1, 3, 0, daten, 0), "m_koeff: Zeilenabstand muss p + 1 sein");
    // A response without spread has no R^2.
    const float flach[] = {1, 2, 3, 5, 5, 5};
    const float k[] = {5, 0, 5};
    EXPECT_ABBRUCH(bestimmtheit(flach, 1, 3, k), "bestimmtheit: Zielgroesse ohne Streuung");
}

// Regressors without spread or linearly dependent on the others: a message instead of NaN,
// infinity or the noise of the rounding residue.
TEST_F(Regression, AbhaengigeRegressorenBeendenDenLauf)
{
    const char* const abhaengig = "m_koeff: Regressoren linear abhaengig (oder ohne Streuung)";
    float koeff[4];
    const float konstant[] = {1, 1, 1, 4, 5, 6};
    EXPECT_ABBRUCH(m_koeff(koeff, 1, 3, 2, konstant, 2), abhaengig);
    // x1 = 2 x0 exactly: the sweep meets a pivot of exactly 0.
    const float doppelt[] = {1, 2, 3, 4, 2, 4, 6, 8, 1, 5, 2, 7};
    EXPECT_ABBRUCH(m_koeff(koeff, 2, 4, 3, doppelt, 3), abhaengig);
    // x1 = 3.3 x0 - 7 rounded to float, far from the origin: the pivot is rounding residue.
    std::mt19937 zufall(5);
    std::uniform_real_distribution<float> gleich(1000.0f, 1100.0f);
    for (int n : {5, 40, 1000}) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        std::vector<float> d(3 * n);
        for (int i = 0; i < n; ++i) {
            d[i] = gleich(zufall);
            d[n + i] = 3.3f * d[i] - 7.0f;
            d[2 * n + i] = gleich(zufall);
        }
        EXPECT_ABBRUCH(m_koeff(koeff, 2, static_cast<int16_t>(n), 3, d.data(), 3), abhaengig);
        // The same offset with an independent second regressor is solved.
        for (int i = 0; i < n; ++i)
            d[n + i] = gleich(zufall);
        m_koeff(koeff, 2, static_cast<int16_t>(n), 3, d.data(), 3);
        EXPECT_TRUE(std::isfinite(koeff[1]) && std::isfinite(koeff[2])) << n;
    }
    EXPECT_ABBRUCH(m_koeff(koeff, 1, 0, 2, konstant, 2), "m_koeff: keine Beobachtungen");
    const float riesig[] = {0, 1, -3e38f, 3e38f}; // slope 6e38
    EXPECT_ABBRUCH(m_koeff(koeff, 1, 2, 2, riesig, 2), "m_koeff: Koeffizienten ausserhalb des Zahlenbereichs");
}

// Data far from the origin keep their digits: a plain line on the years 1991 to 2020 (the
// coefficients from R's lm on the same float values).
TEST_F(Regression, RegressorenFernVomUrsprung)
{
    const float y[] = {36.6699982f, 37.8814697f, 38.3192978f, 37.9211197f, 37.3931961f, 37.5610771f,
                       38.6105843f, 39.9169884f, 40.6193581f, 40.412117f,  39.8259773f, 39.7400093f,
                       40.5734253f, 41.9001656f, 42.8406067f, 42.8702888f, 42.3020973f, 41.9986038f,
                       42.5790138f, 43.8498764f, 44.9829445f, 45.2766571f, 44.8011475f, 44.3337784f,
                       44.6444206f, 45.7876472f, 47.0525589f, 47.616375f,  47.3009071f, 46.7363663f};
    std::vector<float> daten;
    for (int jahr = 1991; jahr <= 2020; ++jahr)
        daten.push_back(static_cast<float>(jahr));
    daten.insert(daten.end(), std::begin(y), std::end(y));
    float koeff[3];
    m_koeff(koeff, 1, 30, 2, daten.data(), 2);
    EXPECT_NEAR(koeff[1], 0.366050431, 2e-6);
    EXPECT_NEAR(koeff[0], -692.03687, 4e-3);
    EXPECT_EQ(koeff[2], koeff[0]);
}

TEST_F(Regression, Korrelation)
{
    const float x[] = {1, 2, 3};
    const float y[] = {2, 4, 6};
    const float z[] = {6, 4, 2};
    EXPECT_EQ(norm_korr(x, y, 3, 2, 4), 1.0);
    EXPECT_EQ(norm_korr(x, z, 3, 2, 4), -1.0);
    const float u[] = {1, 2, 3, 4, 5};
    const float v[] = {2, 1, 4, 3, 5};
    EXPECT_NEAR(norm_korr(u, v, 5, 3, 3), 0.8, 1e-7);

    const float fuenf[] = {5, 5, 5};
    EXPECT_ABBRUCH(norm_korr(fuenf, y, 3, 5, 4), "norm_korr: nichtpositive Q-Wurzel");
    EXPECT_ABBRUCH(norm_korr(x, fuenf, 3, 2, 5), "norm_korr: nichtpositive Q-Wurzel");
    // Sums that are not numbers are refused as well, never divided.
    const float keine_zahl[] = {1, NAN, 3};
    EXPECT_ABBRUCH(norm_korr(keine_zahl, y, 3, 2, 4), "norm_korr: nichtpositive Q-Wurzel");
    // Three points near 1000 (the raw sums less the means gave r = -1.44): r from the
    // deviations, as R's cor gives it.
    const float p[] = {999.704468f, 1000.37811f, 999.527405f};
    const float q[] = {999.943481f, 999.729553f, 1000.03442f};
    EXPECT_NEAR(norm_korr(p, q, 3, 999.8699951171875, 999.90248616536462), -0.995372977172, 2e-6);
}

TEST(Vektoren, SkalarproduktMaximumMinimum)
{
    const float x[] = {3, 7, 5};
    const float y[] = {1, 0.5f, -2};
    EXPECT_EQ(skalar_prod(x, y, 3), -3.5);
    float out = 0;
    maximum(x, 3, &out);
    EXPECT_EQ(out, 7.0f);
    minimum(x, 3, &out);
    EXPECT_EQ(out, 3.0f);
    const float neg[] = {-1, -4, -2};
    maximum(neg, 3, &out);
    EXPECT_EQ(out, -1.0f);
    minimum(neg, 3, &out);
    EXPECT_EQ(out, -4.0f);
}

TEST(Matrizen, VerknuepfungNachModus)
{
    const float a[] = {1};
    const float b[] = {2};
    struct Fall {
        int16_t modus;
        float c;
    };
    for (const Fall& f : {Fall{1, 3}, Fall{2, -1}, Fall{3, 6}, Fall{4, 7}, Fall{5, -5}, Fall{0, 7}, Fall{9, 7}}) {
        float c[1] = {0};
        matrix_verkn(1, 1, 1, 1, 1, f.modus, a, b, c, 3.0);
        EXPECT_EQ(c[0], f.c) << "mode " << f.modus;
    }
    // With strides: only the given rows and columns are touched.
    const float A[] = {1, 2, 99, 3, 4, 99};
    const float B[] = {10, 20, 30, 40};
    float C[] = {0, 0, -1, -1, 0, 0, -1, -1};
    matrix_verkn(3, 2, 4, 2, 2, 2, A, B, C, 0.0);
    EXPECT_EQ(std::vector<float>(C, C + 8), (std::vector<float>{-9, -18, -1, -1, -27, -36, -1, -1}));
}

TEST(Matrizen, KopieProduktTransposition)
{
    const float A[] = {1, 2, 3, 0, 4, 5, 6, 0}; // 2 x 3, stride 4
    float B[6];
    matrix_kopie(4, 3, 2, 3, A, B);
    EXPECT_EQ(std::vector<float>(B, B + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));

    const float M[] = {1, 2, 3, 4, 5, 6}; // 3 x 2
    float C[5] = {0, 0, -1, 0, 0};        // 2 x 2, stride 3
    matrix_mult(4, 2, 3, 2, 3, 2, A, M, C);
    EXPECT_EQ(std::vector<float>(C, C + 5), (std::vector<float>{22, 28, -1, 49, 64}));

    float T[6];
    matrix_transp(B, T, 2, 3);
    EXPECT_EQ(std::vector<float>(T, T + 6), (std::vector<float>{1, 4, 2, 5, 3, 6}));

    float Q[] = {1, 2, 3, 4};
    quad_transp(2, 2, Q);
    EXPECT_EQ(std::vector<float>(Q, Q + 4), (std::vector<float>{1, 3, 2, 4}));
    float Q3[] = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 0, 9}; // 3 x 3, stride 4
    quad_transp(3, 4, Q3);
    EXPECT_EQ(std::vector<float>(Q3, Q3 + 12), (std::vector<float>{1, 4, 7, 9, 2, 5, 8, 9, 3, 6, 0, 9}));

    float R[] = {1, 2, 3, 4, 5, 6};
    transponier(2, 3, R);
    EXPECT_EQ(std::vector<float>(R, R + 6), (std::vector<float>{1, 4, 2, 5, 3, 6}));
}

TEST(Matrizen, TransponierenUeberSechzehnBitBytes)
{
    // 200 x 100 floats are 80000 bytes.
    std::vector<float> a(20000);
    for (int i = 0; i < 20000; ++i)
        a[i] = static_cast<float>(i);
    transponier(200, 100, a.data());
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(a[j * 200 + i], static_cast<float>(i * 100 + j)) << i << ", " << j;
}

TEST(Matrizen, SweepInvertiertUndLoest)
{
    // (4 7 | 1; 2 6 | 2): inverse (0.6 -0.7; -0.2 0.4), column 2 the solution (-0.8, 0.6).
    float a[] = {4, 7, 1, 0, 2, 6, 2, 0}; // stride 4
    matrix_invers(a, 4, 2);
    EXPECT_NEAR(a[0], 0.6, 1e-6);
    EXPECT_NEAR(a[1], -0.7, 1e-6);
    EXPECT_NEAR(a[4], -0.2, 1e-6);
    EXPECT_NEAR(a[5], 0.4, 1e-6);
    EXPECT_NEAR(a[2], -0.8, 1e-6);
    EXPECT_NEAR(a[6], 0.6, 1e-6);
    EXPECT_EQ(a[3], 0.0f);
}

TEST(Matrizen, InverseMitZeilentausch)
{
    // A small element on the diagonal takes a row exchange: [[1e-8, 1], [1, 1]] has the inverse
    // [[-1, 1], [1, -1e-8]] (to 1e-8), and [[0, 1], [1, 0]] (0 on the diagonal) is its own.
    float klein[] = {1e-8f, 1, 1, 1, 1, 2}; // stride 3, column 2 the right-hand side (1, 2)
    matrix_invers(klein, 3, 2);
    const float inverse[] = {-1.00000001f, 1.00000001f, 1.00000001f, -1.00000001e-08f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(klein[(i / 2) * 3 + i % 2], inverse[i], 1e-6) << i;
    EXPECT_NEAR(klein[2], 1.0, 1e-6); // the solution of x1 = 1 - 1e-8 x0 and x0 + x1 = 2
    EXPECT_NEAR(klein[5], 1.0, 1e-6);
    float getauscht[] = {0, 1, 1, 1, 0, 2};
    matrix_invers(getauscht, 3, 2);
    EXPECT_EQ(std::vector<float>(getauscht, getauscht + 6), (std::vector<float>{0, 1, 2, 1, 0, 1}));
    // Three rows, with exchanges in two steps: A times its inverse is the identity.
    const float a[] = {0, 2, 1, 1, 1, 0, 3, 1, 2, 4, 0, 0};
    float b[12];
    std::copy(std::begin(a), std::end(a), b);
    matrix_invers(b, 4, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double summe = 0;
            for (int k = 0; k < 3; ++k)
                summe += static_cast<double>(a[r * 4 + k]) * b[k * 4 + c];
            EXPECT_NEAR(summe, r == c ? 1.0 : 0.0, 1e-6) << r << ", " << c;
        }
}

class SweepEnde : public stat_test::ImVerzeichnis {};

TEST_F(SweepEnde, SingulaereMatrixBeendetDenLauf)
{
    const char* const meldung = "matrix_invers: Matrix singulaer, nicht invertierbar";
    float null[] = {0, 1, 1, 0, 0, 2}; // a column of zeros
    EXPECT_ABBRUCH(matrix_invers(null, 3, 2), meldung);
    float spaeter[] = {1, 1, 1, 1, 1, 2}; // no pivot left after the first step
    EXPECT_ABBRUCH(matrix_invers(spaeter, 3, 2), meldung);
    float winzig[] = {1e-40f, 0, 1, 0, 1, 1}; // its reciprocal is no float
    EXPECT_ABBRUCH(matrix_invers(winzig, 3, 2), meldung);
}

struct Elimination {
    int16_t status = 0, status2 = 0;
    float det = 0;
    std::vector<int16_t> perm = std::vector<int16_t>(8, -1);
};

Elimination eliminieren(std::vector<float>& a, int16_t n, int16_t m, int16_t abstand)
{
    Elimination e;
    pivot_elim(&e.status, &e.status2, n, m, a.data(), abstand, e.perm.data(), &e.det);
    return e;
}

TEST(PivotElim, BeispieleDerDeterminanteUndInversen)
{
    std::vector<float> a = {0, 1, 1, 0};
    Elimination e = eliminieren(a, 2, -2, 2);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.status2, 1);
    EXPECT_EQ(e.det, -1.0f);
    EXPECT_EQ(a, (std::vector<float>{1, 0, 0, 1})); // the unit upper triangle

    a = {2, 0, 0, 4};
    e = eliminieren(a, 2, 2, 2);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.det, 8.0f);
    EXPECT_EQ(a, (std::vector<float>{0.5f, 0, 0, 0.25f}));

    a = {0, 1, 1, 0};
    e = eliminieren(a, 2, 2, 2);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.det, -1.0f);
    EXPECT_EQ(a, (std::vector<float>{0, 1, 1, 0}));

    a = {1, 2, 2, 4};
    e = eliminieren(a, 2, -2, 2);
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.status2, 1);
    EXPECT_EQ(e.det, 0.0f);
}

TEST(PivotElim, InverseMitZeilentauschUndLoesungen)
{
    // (1 2 0; 3 1 1; 0 1 4), det = 1(4 - 1) - 2(12 - 0) = -21.
    const std::vector<float> m = {1, 2, 0, 3, 1, 1, 0, 1, 4};
    const double adjunkte[] = {3, -8, 2, -12, 4, -1, 3, -1, -5};
    std::vector<float> a(m);
    Elimination e = eliminieren(a, 3, 3, 3);
    EXPECT_EQ(e.status, 1);
    EXPECT_NEAR(e.det, -21.0, 1e-5);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a[i], adjunkte[i] / -21, 1e-6) << i;

    // The determinant alone (m = -3): the same value.
    a = m;
    e = eliminieren(a, 3, -3, 3);
    EXPECT_EQ(e.status, 1);
    EXPECT_NEAR(e.det, -21.0, 1e-5);

    // Two right-hand sides to the right (m = -4, stride 6): solutions of (1 2; 3 1) x = b.
    a = {1, 2, 5, 4, 0, 0, 3, 1, 5, 7, 0, 0};
    e = eliminieren(a, 2, -4, 6);
    EXPECT_EQ(e.status, 1);
    EXPECT_NEAR(e.det, -5.0, 1e-6);
    EXPECT_NEAR(a[2], 1.0, 1e-6); // (1, 2): 1 + 4 = 5, 3 + 2 = 5
    EXPECT_NEAR(a[8], 2.0, 1e-6);
    EXPECT_NEAR(a[3], 2.0, 1e-6); // (2, 1): 2 + 2 = 4, 6 + 1 = 7
    EXPECT_NEAR(a[9], 1.0, 1e-6);
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(a[1], 0.0f);
    EXPECT_EQ(a[6], 0.0f);
    EXPECT_EQ(a[7], 1.0f);
    EXPECT_EQ(a[4], 0.0f); // beyond M: untouched
}

TEST(PivotElim, KleinePivotsSindNichtSingulaer)
{
    // The running product 1e-30 * 1e-30 underflows a float; the matrix is regular with det 1.
    std::vector<float> a = {1e-30f, 0, 0, 0, 0, 1e-30f, 0, 0, 0, 0, 1e30f, 0, 0, 0, 0, 1e30f};
    Elimination e = eliminieren(a, 4, -4, 4);
    EXPECT_EQ(e.status, 1);
    EXPECT_NEAR(e.det, 1.0, 1e-5);

    a = {1e30f, 0, 0, 0, 0, 1e30f, 0, 0, 0, 0, 1e-30f, 0, 0, 0, 0, 1e-30f};
    e = eliminieren(a, 4, 4, 4);
    EXPECT_EQ(e.status, 1);
    EXPECT_NEAR(e.det, 1.0, 1e-5);
    EXPECT_NEAR(a[0], 1e-30, 1e-36);
    EXPECT_NEAR(a[15], 1e30, 1e24);
}

TEST(PivotElim, ErgebnisseAusserhalbDesFloatBereichs)
{
    // det 1e60 overflows a float: status 4, while the inverse is still right.
    std::vector<float> a = {1e20f, 0, 0, 0, 1e20f, 0, 0, 0, 1e20f};
    Elimination e = eliminieren(a, 3, 3, 3);
    EXPECT_EQ(e.status, 4);
    EXPECT_TRUE(std::isinf(e.det));
    EXPECT_NEAR(a[0], 1e-20, 1e-26);
    EXPECT_NEAR(a[8], 1e-20, 1e-26);
    // det 1e-60 underflows to 0, which would read as singular.
    a = {1e-20f, 0, 0, 0, 1e-20f, 0, 0, 0, 1e-20f};
    e = eliminieren(a, 3, -3, 3);
    EXPECT_EQ(e.status, 4);
    EXPECT_EQ(e.det, 0.0f);
    // A pivot whose reciprocal is no float.
    a = {1e-40f, 0, 0, 1};
    e = eliminieren(a, 2, 2, 2);
    EXPECT_EQ(e.status, 4);
}

TEST(PivotElim, UngueltigeArgumente)
{
    std::vector<float> a = {1, 2, 3, 4};
    EXPECT_EQ(eliminieren(a, 0, 2, 2).status, 3);
    EXPECT_EQ(eliminieren(a, -1, 2, 2).status, 3);
    EXPECT_EQ(eliminieren(a, 2, 0, 2).status, 3);
    EXPECT_EQ(eliminieren(a, 3, 3, 2).status, 3); // n above the stride
    EXPECT_EQ(eliminieren(a, 1, -3, 2).status, 3); // M = 3 columns above the stride
    EXPECT_EQ(a, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(eliminieren(a, 2, 2, 2).status2, 1);
}

} // namespace
