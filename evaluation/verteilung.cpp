// vk_e7: distribution and quantile functions.
//
// The accuracies are measured against R (qnorm, pnorm, qt, qchisq) on fine grids of p and x.
//
//   normal_quantil   standard normal quantile, rational approximation of Abramowitz and Stegun
//                    26.2.23: |error| < 4.5e-4 in z for min(p, 1 - p) >= 1.45e-5; below that it
//                    grows (1.9e-3 at 3e-6, 5.1e-3 at 1e-6, 0.040 at 1e-7, the end of the float
//                    scale). Sentinels -105 for p >= 1, -1005 for p <= 0.
//   std_normal_vert  standard normal distribution function, polynomial approximation of
//                    Abramowitz and Stegun 26.2.17: |error| <= 1.65e-7 (at x = -0.28; the
//                    approximation's own 7.5e-8 and the float rounding of its intermediate values).
//   t_quantil        Student t quantile: for 1 and 2 degrees of freedom the exact formulas, on p
//                    rounded to float: relative error below 1e-6 for 0.51 <= q <= 0.99
//                    (q = max(p, 1 - p)), 1.7e-4 at q = 0.5001 and 0.9999, growing towards 0.5 and
//                    1 with the float spacing of q. Beyond, the Cornish-Fisher expansion of
//                    Abramowitz and Stegun 26.7.5 up to nu^-4 built on normal_quantil: |error| <=
//                    2.5e-3 for nu >= 3 and 0.5 < q <= 0.975 (the largest at nu = 3, q = 0.975),
//                    5.9e-4 for nu >= 10.
//   chi_quantil      chi-square quantile by the Wilson-Hilferty transformation: within 0.78 %
//                    relative for nu >= 10 and 0.025 <= p <= 0.975 (2.9 % at p = 0.005), 0.09 % for
//                    nu >= 30; 16 % at nu = 3.
//   normal_dichte    density of N(mu, sigma^2); sigma <= 0 ends the run.
//
// No iteration, no tables, no state. The named intermediate values are rounded to single precision
// where the evaluation has always rounded them, so the printed results do not move.
#include "evaluation/vk_basis.h"

#include <cmath>
#include <limits>

namespace {

// Abramowitz and Stegun 26.2.23.
constexpr float kC0 = 2.515517f;
constexpr float kC1 = 0.802853f;
constexpr float kC2 = 0.010328f;
constexpr float kD1 = 1.432788f;
constexpr float kD2 = 0.189269f;
constexpr float kD3 = 0.001308f;

// Abramowitz and Stegun 26.2.17.
constexpr float kP = 0.2316419f;
constexpr float kC = 0.3989423f;
constexpr float kB1 = 0.319381530f;
constexpr float kB2 = -0.356563782f;
constexpr float kB3 = 1.781477937f;
constexpr float kB4 = -1.821255978f;
constexpr float kB5 = 1.330274429f;

// The largest single-precision value below 1: the upper end of q in normal_quantil.
constexpr float kQMax = 1.0f - std::numeric_limits<float>::epsilon() / 2.0f;

} // namespace

double normal_quantil(double p)
{
    if (p >= 1.0)
        return -105.0;
    if (!(p > 0.0))
        return -1005.0;

    // 0.5 <= q < 1: the upper half; the lower half follows by symmetry.
    float q = static_cast<float>(p >= 0.5 ? p : 1.0 - p);
    // A p within rounding of 0 or 1 rounds q up to 1, where the logarithm has no value;
    // the largest q below 1 gives the finite end of the scale (about +-5.3).
    if (q > kQMax)
        q = kQMax;

    const double t = std::sqrt(-2.0 * std::log(1.0 - static_cast<double>(q)));
    const float tf = static_cast<float>(t);
    const double zaehler = (static_cast<double>(kC2) * tf + kC1) * tf + kC0;
    const double nenner = ((static_cast<double>(kD3) * tf + kD2) * tf + kD1) * tf + 1.0;
    const float z = static_cast<float>(t - zaehler / nenner);
    return p >= 0.5 ? z : -z;
}

void std_normal_vert(double x, float* out)
{
    const double t = 1.0 / (1.0 + static_cast<double>(kP) * std::fabs(x));
    const float tf = static_cast<float>(t);
    const float s = static_cast<float>(
        ((((t * kB5 + kB4) * tf + kB3) * tf + kB2) * tf + kB1) * tf);
    const float p = static_cast<float>(1.0 - static_cast<double>(s) * kC * std::exp(x * x * -0.5));
    *out = x < 0.0 ? static_cast<float>(1.0 - p) : p;
}

double t_quantil(int16_t nu, double p)
{
    if (nu < 1)
        abbruch("t_quantil: Anzahl der Freiheitsgrade <= 0!");
    if (p >= 1.0 || p <= 0.0)
        abbruch("t_quantil: falscher Wahrscheinlichkeitswert");

    const float q = static_cast<float>(p >= 0.5 ? p : 1.0 - p);
    double t;
    if (nu == 1) {
        // Cauchy distribution, exact.
        t = std::tan((q - 0.5) * std::atan(1.0) * 4.0);
    } else if (nu == 2) {
        // Two degrees of freedom, exact.
        const double d = 2.0 * q - 1.0;
        const float e = static_cast<float>(1.0 - d * d);
        t = std::sqrt(2.0) * d / std::sqrt(static_cast<double>(e));
    } else {
        // nu >= 3: Cornish-Fisher expansion over the common denominator 92160 nu^4.
        const double v = static_cast<float>(nu);
        const double z = static_cast<float>(normal_quantil(q));
        const float a = static_cast<float>(92160.0 * v * v * v * v + 23040.0 * v * v * v
                                           + 2880.0 * v * v - 3600.0 * v - 945.0);
        const float b = static_cast<float>(23040.0 * v * v * v + 15360.0 * v * v + 4080.0 * v - 1920.0);
        const float c = static_cast<float>(4800.0 * v * v + 4560.0 * v + 1482.0);
        const float d = static_cast<float>(720.0 * v + 776.0);
        t = (a * z + b * (z * z * z) + c * (z * z * z * z * z) + d * std::pow(z, 7.0)
             + 79.0 * std::pow(z, 9.0))
            / (92160.0 * v * v * v * v);
    }
    const float tf = static_cast<float>(t);
    return p >= 0.5 ? tf : -tf;
}

double chi_quantil(int16_t nu, double p)
{
    // The quantile comes first: an invalid p gives a sentinel that the check below discards.
    const float z = static_cast<float>(normal_quantil(p));
    if (nu <= 0)
        abbruch("chi_quantil: Anzahl der Freiheitsgrade <= 0!");
    if (p <= 0.0 || p >= 1.0)
        abbruch("chi_quantil: falscher Wahrscheinlichkeitswert");

    // Wilson-Hilferty: (chi2/nu)^(1/3) is nearly normal with mean 1 - h and variance h.
    const double h = 2.0 / (9.0 * nu);
    const double u = 1.0 - h + z * std::sqrt(h);
    const float uf = static_cast<float>(u);
    return u * nu * uf * uf;
}

double normal_dichte(double x, double mu, double sigma)
{
    // Without a spread there is no density (a point mass), and a negative one is no distribution.
    if (!(sigma > 0.0))
        abbruch("normal_dichte: sigma <= 0!");
    const float e = static_cast<float>(std::exp((x - mu) * (x - mu) * -0.5 / (sigma * sigma)));
    return e / (std::sqrt(8.0 * std::atan(1.0)) * sigma);
}
