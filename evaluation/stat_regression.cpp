// vk_e7's statistics library: multiple linear regression and correlation.
//
//   m_koeff       least-squares coefficients of y = a + sum b_j x_j by the normal equations:
//                 cross products of the deviations from the means (two passes), solved by the
//                 sweep of matrix_invers on the diagonal (no pivoting needed: the matrix is
//                 symmetric and positive definite), a regressor refused as dependent when its
//                 pivot is rounding residue of its own sum of squares.
//   bestimmtheit  coefficient of determination R^2 = 1 - SSE/SST.
//   s_qua         residual variance SSE / (n - k).
//   norm_korr     Pearson's r = Sxy / sqrt(Sxx Syy) from the deviations from the caller's means.
//   skalar_prod   dot product.
//
// Every sum and stored intermediate is a float (each step in double, then rounded).
#include "evaluation/stat_intern.h"
#include "evaluation/stat_regression.h"

#include <cfloat>
#include <cmath>

using stat_intern::anzahl;
using stat_intern::eng;

namespace {

// SSE of the fit koeff with p regressors and block p as response.
float fehler_quadrate(const float* daten, long p, long n, const float* koeff)
{
    const float* y = daten + p * n;
    float sse = 0.0f;
    for (long i = 0; i < n; ++i) {
        float e = eng(static_cast<double>(y[i]) - koeff[0]);
        for (long j = 0; j < p; ++j)
            e = eng(e - static_cast<double>(daten[j * n + i]) * koeff[j + 1]);
        sse = eng(sse + static_cast<double>(e) * e);
    }
    return sse;
}

} // namespace

void m_koeff(float* koeff, int16_t p, int16_t n, int16_t abstand_s, const float* daten,
             int16_t abstand_o)
{
    // Both work matrices are dense with p + 1 columns; another stride would index past them.
    if (p < 0 || abstand_s != p + 1 || abstand_o != p + 1)
        abbruch("m_koeff: Zeilenabstand muss p + 1 sein");
    if (n < 1)
        abbruch("m_koeff: keine Beobachtungen");
    const long q = p + 1;
    const long nn = static_cast<long>(anzahl(n));
    const long so = abstand_o;
    const long ss = abstand_s;

    // O: one row per observation, x_0 to x_(p-1) and then y.
    auto o = stat_intern::arbeitsfeld<float>(q * nn, "m_koeff1: kein Speicherplatz in Malloc frei");
    matrix_transp(daten, o.get(), static_cast<int16_t>(q), n);
    auto s = stat_intern::arbeitsfeld<float>(q * q, "m_koeff2: kein Speicherplatz in Malloc frei");
    float* S = s.get();

    // The means of the variables, in double.
    auto mittel = stat_intern::arbeitsfeld<double>(q, "m_koeff2: kein Speicherplatz in Malloc frei");
    for (long g = 0; g < nn; ++g)
        for (long j = 0; j <= p; ++j)
            mittel[j] += o[g * so + j];
    for (long j = 0; j <= p; ++j)
        mittel[j] /= static_cast<double>(nn);

    // Upper triangle and column p: cross products of the deviations from the means. Formed as
    // raw products less the product of the sums, they would be the rounding residue of two large
    // numbers for data far from the origin (years, say): the slope wrong by per cent, or refused.
    for (long g = 0; g < nn; ++g) {
        const float* zeile = o.get() + g * so;
        const double dy = zeile[p] - mittel[p];
        for (long j = 0; j < p; ++j) {
            const double dj = zeile[j] - mittel[j];
            for (long k = 0; k <= j; ++k)
                S[k * ss + j] = eng(S[k * ss + j] + dj * (zeile[k] - mittel[k]));
            S[j * ss + p] = eng(S[j * ss + p] + dj * dy);
        }
    }

    // A sum of n squares is exact to about n FLT_EPSILON of its size, so a pivot of the sweep at
    // or below that bound on the regressor's own sum of squared deviations is rounding residue:
    // the regressor is a linear combination of those before it (or has no spread), and its slope
    // would be noise, infinity or NaN.
    auto schranke = stat_intern::arbeitsfeld<float>(q, "m_koeff2: kein Speicherplatz in Malloc frei");
    for (long j = 0; j < p; ++j)
        schranke[j] = eng(static_cast<double>(nn) * FLT_EPSILON * S[j * ss + j]);
    for (long r = 1; r < p; ++r)
        for (long c = 0; c < r; ++c)
            S[r * ss + c] = S[c * ss + r];

    if (!stat_intern::sweep(S, ss, p, schranke.get()))
        abbruch("m_koeff: Regressoren linear abhaengig (oder ohne Streuung)");

    // a = mean of y less the slopes times the means of the regressors.
    double summe = 0.0;
    for (long i = 0; i < p; ++i)
        summe += static_cast<double>(S[i * ss + p]) * mittel[i];
    const float a = eng(mittel[p] - summe);
    S[p * ss + p] = a;
    for (long t = 0; t <= p; ++t)
        koeff[t + 1] = S[t * ss + p];
    koeff[0] = a;
    for (long t = 0; t <= p + 1; ++t)
        if (!std::isfinite(koeff[t]))
            abbruch("m_koeff: Koeffizienten ausserhalb des Zahlenbereichs");
}

double bestimmtheit(const float* daten, int16_t p, int16_t n, const float* koeff)
{
    const long pp = static_cast<long>(anzahl(p));
    const long nn = static_cast<long>(anzahl(n));
    const float* y = daten + pp * nn;
    const float ym = eng(mittelwert(y, n));
    float sst = 0.0f;
    for (long i = 0; i < nn; ++i) {
        const double d = static_cast<double>(y[i]) - ym;
        sst = eng(sst + d * d);
    }
    const float sse = fehler_quadrate(daten, pp, nn, koeff);
    // A response without spread leaves R^2 undefined.
    if (!(sst > 0.0f))
        abbruch("bestimmtheit: Zielgroesse ohne Streuung");
    return 1.0 - static_cast<double>(sse) / sst;
}

double s_qua(const float* daten, int16_t k, int16_t n, const float* koeff)
{
    const long p = static_cast<long>(anzahl(k - 1));
    const float sse = fehler_quadrate(daten, p, static_cast<long>(anzahl(n)), koeff);
    if (n <= k)
        abbruch("s_qua: nichtpositive Q-Wurzel!");
    return static_cast<double>(sse) / (n - k);
}

double norm_korr(const float* x, const float* y, int16_t n, double x_mittel, double y_mittel)
{
    // The deviations, not the raw sums less n times the product of the means: for data far from
    // the origin that difference is rounding residue (r = -1.42 for three points near 1000).
    float sxy = 0.0f;
    float sxx = 0.0f;
    float syy = 0.0f;
    for (int i = 0; i < n; ++i) {
        const double dx = x[i] - x_mittel;
        const double dy = y[i] - y_mittel;
        sxy = eng(sxy + dx * dy);
        sxx = eng(sxx + dx * dx);
        syy = eng(syy + dy * dy);
    }
    // Written so that a sum that is not a number is refused too.
    if (!(sxx > 0.0f) || !(syy > 0.0f))
        abbruch("norm_korr: nichtpositive Q-Wurzel");
    const double nenner = std::sqrt(static_cast<double>(sxx) * syy);
    if (!(nenner > 0.0) || !std::isfinite(nenner))
        abbruch("norm_korr: nichtpositive Q-Wurzel");
    const double r = sxy / nenner;
    return r > 1.0 ? 1.0 : r < -1.0 ? -1.0 : r;
}

double skalar_prod(const float* x, const float* y, int16_t n)
{
    float summe = 0.0f;
    for (int i = 0; i < n; ++i)
        summe = eng(summe + static_cast<double>(x[i]) * y[i]);
    return summe;
}
