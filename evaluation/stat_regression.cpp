// vk_e7's statistics library: multiple linear regression and correlation.
//
//   m_koeff       least-squares coefficients of y = a + sum b_j x_j by the normal equations:
//                 raw cross products, centred with the sums (Sxy - Sx Sy / n), solved by the
//                 sweep of matrix_invers. Single-precision sums: the centring loses about
//                 log10(mean^2 / variance) of the 7 digits, so centre badly scaled data first.
//   bestimmtheit  coefficient of determination R^2 = 1 - SSE/SST.
//   s_qua         residual variance SSE / (n - k).
//   norm_korr     Pearson's r = Sxy / sqrt(Sxx Syy) from raw sums and the caller's means
//                 (the same one-pass loss of digits as m_koeff).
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

    // Row p: sums of the variables; upper triangle and column p: raw cross products.
    for (long g = 0; g < nn; ++g) {
        const float* zeile = o.get() + g * so;
        for (long j = 0; j < p; ++j) {
            S[p * ss + j] = eng(static_cast<double>(S[p * ss + j]) + zeile[j]);
            for (long k = 0; k <= j; ++k)
                S[k * ss + j] = eng(S[k * ss + j] + static_cast<double>(zeile[j]) * zeile[k]);
        }
        const float y = zeile[p];
        S[p * ss + p] = eng(static_cast<double>(S[p * ss + p]) + y);
        for (long j = 0; j < p; ++j)
            S[j * ss + p] = eng(S[j * ss + p] + static_cast<double>(zeile[j]) * y);
    }

    // A float sum of n squares is exact to n FLT_EPSILON of its size, so a pivot of the sweep at or
    // below that bound on the raw sum of squares is rounding residue: the regressor is a linear
    // combination of those before it, and its slope would be noise, infinity or NaN.
    auto schranke = stat_intern::arbeitsfeld<float>(q, "m_koeff2: kein Speicherplatz in Malloc frei");
    for (long j = 0; j < p; ++j)
        schranke[j] = eng(static_cast<double>(nn) * FLT_EPSILON * S[j * ss + j]);

    // Centred cross products; row p keeps the sums.
    const float w = eng(1.0 / n);
    for (long i = 0; i <= p; ++i) {
        const long bis = i < p - 1 ? i : p - 1;
        for (long k = 0; k <= bis; ++k)
            S[k * ss + i] = eng(S[k * ss + i] -
                                static_cast<double>(S[p * ss + i]) * S[p * ss + k] * w);
    }
    for (long r = 1; r < p; ++r)
        for (long c = 0; c < r; ++c)
            S[r * ss + c] = S[c * ss + r];

    if (!stat_intern::sweep(S, ss, p, schranke.get()))
        abbruch("m_koeff: Regressoren linear abhaengig (oder ohne Streuung)");

    // a = mean of y less the slopes times the means of the regressors.
    float summe = 0.0f;
    for (long i = 0; i < p; ++i)
        summe = eng(summe + static_cast<double>(S[i * ss + p]) * S[p * ss + i]);
    const float a = eng((static_cast<double>(S[p * ss + p]) - summe) * w);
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
    float sxy = 0.0f;
    float sxx = 0.0f;
    float syy = 0.0f;
    for (int i = 0; i < n; ++i) {
        sxy = eng(sxy + static_cast<double>(x[i]) * y[i]);
        sxx = eng(sxx + static_cast<double>(x[i]) * x[i]);
        syy = eng(syy + static_cast<double>(y[i]) * y[i]);
    }
    sxy = eng(sxy - y_mittel * (n * x_mittel));
    sxx = eng(sxx - x_mittel * (n * x_mittel));
    syy = eng(syy - y_mittel * y_mittel * n);
    // Written so that a sum that is not a number is refused too.
    if (!(sxx > 0.0f) || !(syy > 0.0f))
        abbruch("norm_korr: nichtpositive Q-Wurzel");
    const double nenner = std::sqrt(static_cast<double>(sxx) * syy);
    if (!(nenner > 0.0))
        abbruch("norm_korr: nichtpositive Q-Wurzel");
    return sxy / nenner;
}

double skalar_prod(const float* x, const float* y, int16_t n)
{
    float summe = 0.0f;
    for (int i = 0; i < n; ++i)
        summe = eng(summe + static_cast<double>(x[i]) * y[i]);
    return summe;
}
