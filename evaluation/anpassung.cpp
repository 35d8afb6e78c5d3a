// vk_e7: probit lines and sample statistics.
//
//   kurve_normal  least-squares line y = a + b*x through n points, by centred sums
//   kurve_ln      least-squares line y = a + b*ln x through n points, by centred sums
//   mittelwert    arithmetic mean
//   sigma_wert    standard deviation about a given centre, divisor n - 1
//   float_vergleich, byte_kopie  the sort comparison and the byte copy
//
// Every running sum is a single-precision variable: each addition is done in double precision and
// the new sum rounded to float. The results therefore carry the rounding of a float accumulator
// (relative error about n * 6e-8), which the printed 4 decimals of the report absorb.
#include "evaluation/vk_e7.h"

#include <cmath>
#include <cstdlib>

namespace {

// A zeroed work copy of n floats; ends the run with meldung if no memory is left.
float* arbeitskopie(const float* quelle, int16_t n, const char* meldung)
{
    const size_t groesse = static_cast<size_t>(n > 0 ? n : 0) * sizeof(float);
    float* kopie = static_cast<float*>(std::malloc(groesse > 0 ? groesse : 1));
    if (kopie == nullptr)
        abbruch(meldung);
    // byte_kopie counts in 16 bits: copy in pieces so that large arrays are copied whole.
    size_t kopiert = 0;
    while (kopiert < groesse) {
        const size_t stueck = groesse - kopiert < 65532 ? groesse - kopiert : 65532;
        byte_kopie(reinterpret_cast<char*>(kopie) + kopiert,
                   reinterpret_cast<const char*>(quelle) + kopiert, static_cast<uint16_t>(stueck));
        kopiert += stueck;
    }
    return kopie;
}

// Whether all n abscissae are equal: then (and when Sxx = 0 or is not finite) the line has no
// slope and gets b = 0, which the evaluation refuses like any slope below its threshold. The
// centred sums alone would not show it: the narrowed mean of equal values, or of their
// logarithms, can differ from them in the last place.
bool ohne_streuung(const float* x, int16_t n)
{
    for (int i = 1; i < n; ++i)
        if (x[i] != x[0])
            return false;
    return true;
}

float steigung(float sxy, float sxx)
{
    const double b = static_cast<double>(sxy) / sxx;
    return std::isfinite(b) ? static_cast<float>(b) : 0.0f;
}

} // namespace

void kurve_normal(const float* x, const float* y, int16_t n, float* a, float* b)
{
    *a = 0.0f;
    *b = 0.0f;
    float* xk = arbeitskopie(x, n, "kurve_normal1: kein Speicherplatz in Malloc frei");
    float* yk = arbeitskopie(y, n, "kurve_normal2: kein Speicherplatz in Malloc frei");

    const float xm = static_cast<float>(mittelwert(xk, n));
    const float ym = static_cast<float>(mittelwert(yk, n));
    float sxy = 0.0f;
    float sxx = 0.0f;
    for (int i = 0; i < n; ++i) {
        const double dx = static_cast<double>(xk[i]) - xm;
        sxy = static_cast<float>(sxy + dx * (static_cast<double>(yk[i]) - ym));
        sxx = static_cast<float>(sxx + dx * dx);
    }
    *b = ohne_streuung(xk, n) ? 0.0f : steigung(sxy, sxx);
    *a = static_cast<float>(ym - static_cast<double>(*b) * xm);

    std::free(xk);
    std::free(yk);
}

void kurve_ln(const float* x, const float* y, int16_t n, float* a, float* b)
{
    *a = 0.0f;
    *b = 0.0f;
    float* xk = arbeitskopie(x, n, "kurve_ln1: kein Speicherplatz in Malloc frei");
    float* yk = arbeitskopie(y, n, "kurve_ln2: kein Speicherplatz in Malloc frei");

    const float ym = static_cast<float>(mittelwert(yk, n));
    float l = 0.0f;
    for (int i = 0; i < n; ++i) {
        if (!(xk[i] > 0.0f))
            abbruch("kurve_ln: negativer Logarithmus");
        l = static_cast<float>(l + std::log(static_cast<double>(xk[i])));
    }
    const float lm = static_cast<float>(static_cast<double>(l) / n);

    float sxy = 0.0f;
    float sxx = 0.0f;
    for (int i = 0; i < n; ++i) {
        const double dl = std::log(static_cast<double>(xk[i])) - lm;
        sxy = static_cast<float>(sxy + (static_cast<double>(yk[i]) - ym) * dl);
        sxx = static_cast<float>(sxx + dl * dl);
    }
    *b = ohne_streuung(xk, n) ? 0.0f : steigung(sxy, sxx);
    *a = static_cast<float>(ym - static_cast<double>(*b) * lm);

    std::free(xk);
    std::free(yk);
}

double mittelwert(const float* x, int16_t n)
{
    // An empty sample has no mean; 0 keeps the callers' arithmetic finite.
    if (n <= 0)
        return 0.0;
    float s = 0.0f;
    for (int i = 0; i < n; ++i)
        s = static_cast<float>(static_cast<double>(s) + x[i]);
    return static_cast<double>(s) / n;
}

double sigma_wert(const float* x, int16_t n, double m)
{
    float q = 0.0f;
    for (int i = 0; i < n; ++i) {
        const double d = x[i] - m;
        q = static_cast<float>(q + d * d);
    }
    if (n <= 1)
        abbruch("sigma_wert: negative Q-Wurzel!");
    return std::sqrt(static_cast<double>(q) / (n - 1));
}

int float_vergleich(const void* u, const void* v)
{
    const float fu = *static_cast<const float*>(u);
    const float fv = *static_cast<const float*>(v);
    if (fu == fv)
        return 0;
    return static_cast<double>(fu) - fv > 0.0 ? 1 : -1;
}

void byte_kopie(void* ziel, const void* quelle, uint16_t anzahl)
{
    auto* z = static_cast<unsigned char*>(ziel);
    const auto* q = static_cast<const unsigned char*>(quelle);
    for (uint16_t i = 0; i < anzahl; ++i)
        z[i] = q[i];
}
