// vk_e7's statistics library: quantile of the F distribution.
//
// f_quantil(nu1, nu2, p) inverts the distribution function of the Beta variable
// x = nu1 F / (nu1 F + nu2), the regularised incomplete Beta function I_x(a, b) with a = nu1/2,
// b = nu2/2, and returns F = b x / (a (1 - x)). By the degrees of freedom, with the accuracy of
// each branch for 0.90 <= p <= 0.99 (x* the exact Beta quantile, I the exact distribution function):
//
//   nu1 = 1, nu2 = 1 to 5; nu1 = 2; nu1 = 3, nu2 = 1 to 3; nu1 >= 4, nu2 = 2:
//       closed forms of I_x, 20 bisection steps: |x - x*| <= 1.2e-6 (2^-20 and the float
//       rounding of G), so F is within 1.2e-6 / (x (1 - x)) relative (1.6e-4 for F(1, 1; 0.95)).
//   nu1 = 3, nu2 = 4 to 30: trapezoidal rule (100 panels) on sqrt(t) (1-t)^(b-1), 20 steps.
//       The complete integral misses the steep start of the integrand (1.3 % at nu2 = 30):
//       |I(x) - p| <= 2e-3 for nu2 <= 10, 1.25e-2 up to 30.
//   nu1 >= 4, nu2 = 1: the continued fraction of I_x(a, 1/2) (Lentz's method), inverted by
//       bisection in double: measured against R's qf within 4e-8 relative for nu1 = 4 to 32767
//       (the float rounding of the result).
//   nu1 = 4 to 30, nu2 = 3 to 30: trapezoidal rule on t^(a-1) (1-t)^(b-1), only 10 bisection
//       steps: |I(x) - p| <= 4e-3 for nu2 >= 4, 1.5e-2 for nu2 = 3 (the root singularity of
//       (1-t)^(1/2) at 1). In F that is up to 45 % for F(30, 3; 0.99).
//   nu1 = 1, nu2 >= 6: F = t^2 with t_quantil(nu2, (1 + p)/2) (Cornish-Fisher, Abramowitz and
//       Stegun 26.7.5): within 5.5e-4 relative of R's qf (measured for nu2 = 6 to 32767).
//   all other: F = exp(2w), the normal approximation of the Beta quantile of Abramowitz and
//       Stegun 26.5.22 (2a - 1 = nu1 - 1, 2b - 1 = nu2 - 1) with z = normal_quantil(p) (26.2.23):
//       within 2e-3 relative for nu1, nu2 >= 30; elsewhere
//       (nu1 = 3 and nu2 > 30, or one of them below 30) |I(x) - p| <= 2e-2.
//
// nu1 or nu2 of 0 or less yields 0; p outside (0, 1) ends the run. Intermediate values are floats as noted; the result is a float.
#include "evaluation/stat_intern.h"
#include "evaluation/stat_verteilungen.h"

#include <cmath>
#include <functional>

using stat_intern::eng;

namespace {

// Limits and step of the integrals.
constexpr float kEps = 0.000001f;
constexpr float kOben = 0.999999f;
constexpr float kSchritt = 0.01f;
constexpr float kTeiler = 100.0f;
constexpr int kTrapeze = 100;

using Integrand = double (*)(double, double, double);

// Trapezoidal sum over (eps, 0.999999) with the step 0.01 (not yet multiplied by the step).
float summe_voll(Integrand g, double a, double b)
{
    float s = eng((g(kEps, a, b) + g(kOben, a, b)) / 2.0);
    for (int i = 1; i < kTrapeze; ++i)
        s = eng(s + g(static_cast<double>(kEps) + static_cast<double>(kSchritt) * i, a, b));
    return s;
}

// Trapezoidal sum over (eps, x); h receives the step.
float summe_bis(Integrand g, double x, double a, double b, float* h)
{
    *h = eng((x - kEps) / kTeiler);
    float s = eng((g(kEps, a, b) + g(x, a, b)) / 2.0);
    for (int i = 1; i < kTrapeze; ++i)
        s = eng(s + g(static_cast<double>(kEps) + static_cast<double>(*h) * i, a, b));
    return s;
}

// Bisection of G(x) = p on (0, 1); the last midpoint is the answer.
float bisektion(const std::function<double(double)>& G, double p, int schritte)
{
    float lo = 0.0f;
    float hi = 1.0f;
    float x = 0.0f;
    for (int i = 0; i < schritte; ++i) {
        x = eng((static_cast<double>(lo) + hi) * 0.5);
        const float g = eng(G(x));
        if (g < p)
            lo = x;
        else if (g > p)
            hi = x;
        else
            break;
    }
    return x;
}

// F = exp(2w) for large degrees of freedom (Abramowitz and Stegun 26.5.22).
double naeherung(int16_t nu1, int16_t nu2, double p, const char* meldung)
{
    const double v1 = static_cast<float>(nu1);
    const double v2 = static_cast<float>(nu2);
    const double z = normal_quantil(p);
    const float d = eng(1.0 / (v1 - 1.0) + 1.0 / (v2 - 1.0));
    const float lambda = eng((z * z - 3.0) / 6.0);
    const double radikand = (static_cast<double>(lambda) * d + 2.0) * d;
    if (radikand < 0.0)
        abbruch(meldung);
    const float c = eng(2.0 * (1.0 / (v2 - 1.0) - 1.0 / (v1 - 1.0)) *
                        (lambda - d / 3.0 + 0.8333333333333334));
    const float r = eng(std::sqrt(radikand));
    return eng(std::exp(r * z + c));
}

// The continued fraction of the incomplete Beta function (evaluated by Lentz's method), which
// converges fast for x < (a + 1)/(a + b + 2).
double beta_kettenbruch(double a, double b, double x)
{
    constexpr double kWinzig = 1e-300;
    const auto sicher = [](double v) { return std::fabs(v) < kWinzig ? kWinzig : v; };
    double c = 1.0;
    double d = 1.0 / sicher(1.0 - (a + b) * x / (a + 1.0));
    double h = d;
    for (int m = 1; m <= 500; ++m) {
        const double m2 = 2.0 * m;
        double glied = m * (b - m) * x / ((a - 1.0 + m2) * (a + m2));
        d = 1.0 / sicher(1.0 + glied * d);
        c = sicher(1.0 + glied / c);
        h *= d * c;
        glied = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1.0 + m2));
        d = 1.0 / sicher(1.0 + glied * d);
        c = sicher(1.0 + glied / c);
        const double faktor = d * c;
        h *= faktor;
        if (std::fabs(faktor - 1.0) < 1e-15)
            break;
    }
    return h;
}

// The regularised incomplete Beta function I_x(a, b), to about 1e-13.
double beta_verteilung(double a, double b, double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    const double vorfaktor =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1.0) / (a + b + 2.0))
        return vorfaktor * beta_kettenbruch(a, b, x) / a;
    return 1.0 - vorfaktor * beta_kettenbruch(b, a, 1.0 - x) / b;
}

} // namespace

double f_term1(double t, double a, double b)
{
    return std::exp(static_cast<double>(eng((a - 1.0) * std::log(t))) +
                    eng((b - 1.0) * std::log(1.0 - t)));
}

double f_term2(double t, double a, double b)
{
    return eng(std::sqrt(1.0 - t)) * std::exp(eng((a - 2.0) * std::log(t)));
}

double f_term3(double t, double a, double b)
{
    return eng(std::sqrt(t)) * std::exp(eng((b - 1.0) * std::log(1.0 - t)));
}

double f_quantil(int16_t nu1, int16_t nu2, double p)
{
    // No distribution without degrees of freedom.
    if (nu1 <= 0 || nu2 <= 0)
        return 0.0;
    // At p = 1 the quantile is infinite; the bisection would return its last step instead.
    if (!(p > 0.0 && p < 1.0))
        abbruch("f_quantil: falscher Wahrscheinlichkeitswert");
    const float a = eng(nu1 * 0.5);
    const float b = eng(nu2 * 0.5);
    const float pi = eng(4.0 * std::atan(1.0));

    std::function<double(double)> G;
    int schritte = 20;

    if (nu1 == 1 && nu2 >= 6) {
        // F(1, nu) is the square of t(nu).
        const double t = t_quantil(nu2, 1.0 - (1.0 - p) * 0.5);
        return eng(t * eng(t));
    } else if (nu1 == 1) {
        switch (nu2) {
        case 1:
            G = [pi](double x) { return eng(2.0 * std::atan(1.0) - std::asin(1.0 - 2.0 * x)) / pi; };
            break;
        case 2:
            G = [](double x) { return eng(2.0 * std::sqrt(x)) / 2.0; };
            break;
        case 3: {
            const float c = eng(2.0 * std::atan(1.0));
            G = [c](double x) {
                return eng(std::sqrt(x) * std::sqrt(1.0 - x) + c - std::acos(std::sqrt(x))) / c;
            };
            break;
        }
        case 4: {
            constexpr float c = 4.0f / 3.0f;
            G = [](double x) {
                return eng(2.0 * std::sqrt(x) - 0.6666666666666666 * std::exp(1.5 * std::log(x))) / c;
            };
            break;
        }
        default: { // 5
            const float c = eng(1.5 * std::atan(1.0));
            G = [c](double x) {
                const float r = eng(std::sqrt(x));
                return eng(eng(0.75 * r * std::sqrt(1.0 - x) + 0.75 * std::asin(r)) +
                           0.5 * r * std::pow(1.0 - x, 1.5)) / c;
            };
            break;
        }
        }
    } else if (nu1 == 2) {
        G = [b](double x) { return 1.0 - std::exp(b * std::log(1.0 - x)); };
    } else if (nu1 == 3 && nu2 <= 30) {
        switch (nu2) {
        case 1: {
            const float c = eng(2.0 * std::atan(1.0));
            G = [c](double x) {
                const float r = eng(std::sqrt(x));
                return eng(std::asin(std::sqrt(x)) - r * std::sqrt(1.0 - x)) / c;
            };
            break;
        }
        case 2:
            G = [](double x) { return std::pow(x, 1.5); };
            break;
        case 3: {
            const float c = eng(0.5 * std::atan(1.0));
            G = [c](double x) {
                const float u = eng(2.0 * x - 1.0);
                return eng(0.25 * u * std::sqrt(x - x * x) + 0.5 * c + 0.125 * std::asin(u)) / c;
            };
            break;
        }
        default: { // 4 to 30
            const float B = eng(kSchritt * static_cast<double>(summe_voll(f_term3, a, b)));
            G = [a, b, B](double x) {
                float h = 0.0f;
                const float s = summe_bis(f_term3, x, a, b, &h);
                return eng(static_cast<double>(eng(static_cast<double>(h) * s)) / B);
            };
            break;
        }
        }
    } else if (nu1 == 3) {
        return naeherung(nu1, nu2, p, "f_quantil1: negative Q-Wurzel");
    } else if (nu2 == 1) {
        // I_x(a, 1/2) by its continued fraction, inverted by bisection in double: the integrals
        // of the other branches lose the mass near 1 where it gathers for large nu1 (they gave
        // F(1000, 1; 0.95) = 0.16 for 254.2). F = b x / (a (1 - x)) from 1 - x, which keeps its
        // digits as x nears 1.
        double unten = 0.0;
        double oben = 1.0;
        for (int i = 0; i < 200 && oben - unten > 1e-300; ++i) {
            const double mitte = 0.5 * (unten + oben);
            // y = 1 - x; I_x(a, 1/2) = 1 - I_(1-x)(1/2, a).
            if (1.0 - beta_verteilung(b, a, mitte) < p)
                oben = mitte;
            else
                unten = mitte;
            if (oben - unten <= 1e-15 * oben)
                break;
        }
        const double y = 0.5 * (unten + oben);
        return eng(b * (1.0 - y) / (a * y));
    } else if (nu2 == 2) {
        G = [a](double x) { return std::exp(a * std::log(x)); };
    } else if (nu1 <= 30 && nu2 <= 30) {
        const float B = eng(kSchritt * static_cast<double>(summe_voll(f_term1, a, b)));
        G = [a, b, B](double x) {
            float h = 0.0f;
            const float s = summe_bis(f_term1, x, a, b, &h);
            return eng(static_cast<double>(h) * s / B);
        };
        schritte = 10;
    } else {
        return naeherung(nu1, nu2, p, "f_quantil2: negative Q-Wurzel");
    }

    const float x = bisektion(G, p, schritte);
    return eng(b * static_cast<double>(x) / (a * (1.0 - x)));
}
