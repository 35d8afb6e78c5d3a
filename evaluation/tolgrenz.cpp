// vk_e7: factor k of the one-sided normal tolerance limit xq + k*s, which lies above a proportion
// 1 - gamma of a normal population with confidence 1 - alpha.
//
//   n > 10       the large-sample approximation: with zg = z(1 - alpha),
//                zp = z(1 - gamma), A = 1 - zg^2/(2(n-1)), B = zp^2 - zg^2/n,
//                k = (zp + sqrt(zp^2 - A*B))/A, evaluated here as
//                k = 2(n-1)(zp + zg*s)/(2(n-1) - zg^2) with s = sqrt((n zp^2 - zg^2 + 2(n-1))/(2n(n-1))).
//                Built on normal_quantil; the error is that of the approximation, falling with n
//                (a few per cent at n = 11).
//   2 <= n <= 10 the tables of the exact factors (non-central t) to 3 decimals, for alpha 0.05 and
//                0.01 and gamma 0.10, 0.05 and 0.01.
//   n <= 1       no factor exists; the result is 0.
#include "evaluation/vk_e7.h"

#include <cmath>

namespace {

// Rows n = 2 to 10; columns gamma = 0.10, 0.05, 0.01.
constexpr float kTafel05[9][3] = {
    {20.581f, 26.260f, 37.094f}, {6.155f, 7.656f, 10.553f}, {4.162f, 5.144f, 7.042f},
    {3.407f, 4.203f, 5.741f},    {3.006f, 3.708f, 5.062f},  {2.755f, 3.399f, 4.642f},
    {2.582f, 3.187f, 4.354f},    {2.454f, 3.031f, 4.143f},  {2.355f, 2.911f, 3.981f},
};
constexpr float kTafel01[9][3] = {
    {103.029f, 131.426f, 185.617f}, {13.995f, 17.370f, 23.896f}, {7.380f, 9.083f, 12.387f},
    {5.362f, 6.578f, 8.939f},       {4.411f, 5.406f, 7.335f},    {3.859f, 4.728f, 6.412f},
    {3.497f, 4.285f, 5.812f},       {3.240f, 3.972f, 5.389f},    {3.048f, 3.738f, 5.074f},
};

bool im_fenster(double wert, double unten, double oben)
{
    return wert >= unten && wert <= oben;
}

} // namespace

double tolgrenz(int16_t n, double alpha, double gamma)
{
    if (n <= 1)
        return 0.0;

    if (n > 10) {
        const double zg = static_cast<float>(normal_quantil(1.0 - alpha));
        const double zp = static_cast<float>(normal_quantil(1.0 - gamma));
        const double nf = static_cast<float>(n);
        const double w = (nf * zp * zp - zg * zg + 2.0 * (nf - 1.0)) / (2.0 * nf * (nf - 1.0));
        const double s = static_cast<float>(std::sqrt(w));
        return static_cast<float>(2.0 * (nf - 1.0) * (zp + zg * s) / (2.0 * (nf - 1.0) - zg * zg));
    }

    int spalte;
    if (im_fenster(gamma, 0.099, 0.101))
        spalte = 0;
    else if (im_fenster(gamma, 0.049, 0.051))
        spalte = 1;
    else if (im_fenster(gamma, 0.009, 0.011))
        spalte = 2;
    else
        abbruch("tolgrenz: Kein kritischer Wert fuer dieses Gamma");

    if (im_fenster(alpha, 0.049, 0.051))
        return kTafel05[n - 2][spalte];
    if (im_fenster(alpha, 0.009, 0.011))
        return kTafel01[n - 2][spalte];
    abbruch("tolgrenz: Kein kritischer Wert fuer dieses alpha");
}
