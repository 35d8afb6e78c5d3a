// vk_e7's statistics library: further distribution functions.
//
//   normal_vert   Phi((x - mu) / sigma) by std_normal_vert (Abramowitz and Stegun 26.2.17):
//                 |error| <= 1.65e-7, measured against R's pnorm.
//   logn_vert     log-normal distribution function from the mean and standard deviation of the
//                 variable itself: sigma_ln^2 = ln(1 + sd^2/mean^2), mu_ln = ln mean - sigma_ln^2/2;
//                 the same accuracy in Phi.
//   logist_vert   logistic distribution function 1 / (1 + exp(-pi u / sqrt 3)), u = (x - mu)/sigma,
//                 in float. Measured against R's plogis: |error| <= 4e-8 everywhere; relative
//                 error 1.8e-7 within 2 sigma of mu, 3.2e-7 within 4 sigma, 1.1e-6 at 10 sigma
//                 (the lower tail, where the value itself is small).
//   sb_dichte     Johnson SB density (Johnson 1949, Biometrika 36, 149-176) on (0, theta) with
//                 median m: z = ln(x/(theta - x)) - ln(m/(theta - m)),
//                 f = theta exp(-z^2 / (2 s^2)) / ((theta - x) x s sqrt(2 pi)).
//
// A scale of 0 is the point mass at the location (0 below it, 1 from it on), so no division by
// zero reaches the formulas.
#include "evaluation/stat_intern.h"
#include "evaluation/stat_verteilungen.h"

#include <cmath>

using stat_intern::eng;

namespace {

float punktmasse(double x, double lage)
{
    return x < lage ? 0.0f : 1.0f;
}

} // namespace

void normal_vert(double x, double mu, double sigma, float* out)
{
    if (sigma == 0.0) {
        *out = punktmasse(x, mu);
        return;
    }
    std_normal_vert((x - mu) / sigma, out);
}

void logn_vert(double x, double mittel, double sd, float* out)
{
    if (!(x > 0.000001) || !(mittel > 0.0)) {
        *out = 0.0f;
        return;
    }
    const double v = sd * sd / (mittel * mittel) + 1.0;
    const float m = eng(std::log(mittel) - 0.5 * std::log(v));
    const float s = eng(std::sqrt(std::log(v)));
    if (s == 0.0f) {
        *out = punktmasse(x, mittel);
        return;
    }
    std_normal_vert((std::log(x) - m) / s, out);
}

void logist_vert(double x, double mu, double sigma, float* out)
{
    if (sigma == 0.0) {
        *out = punktmasse(x, mu);
        return;
    }
    const float pi = eng(4.0 * std::atan(1.0));
    const float k = eng(pi / std::sqrt(3.0));
    const float u = eng((x - mu) / sigma);
    *out = eng(1.0 / (std::exp(-static_cast<double>(k) * u) + 1.0));
}

double sb_dichte(double x, double m, double s, double theta)
{
    if (x <= 0.000001 || x >= theta || m <= 0.000001 || m >= theta || s == 0.0)
        return 0.0;
    const float pi = eng(4.0 * std::atan(1.0));
    const double u = std::log(x / (theta - x)) - std::log(m / (theta - m));
    const float e = eng(std::exp(-u * eng(u) / (2.0 * s * s)));
    return e * theta / ((theta - x) * std::sqrt(2.0 * pi) * s * x);
}
