// Exact distribution functions in long double, as references for vk_e7's approximations:
// the normal distribution from erfc, Student t from the regularized incomplete beta function
// (continued fraction), chi-square from the regularized incomplete gamma function (series and
// continued fraction), the non-central t by quadrature over the chi distribution, and every
// quantile by bisection. Slow and simple; accurate to far better than the approximations tested.
#pragma once

#include <cmath>
#include <functional>

namespace referenz {

using ld = long double;

inline ld phi(ld x)
{
    return 0.5L * std::erfc(-x / std::sqrt(2.0L));
}

inline ld dichte(ld x)
{
    return std::exp(-0.5L * x * x) / std::sqrt(2.0L * 3.14159265358979323846264338327950288L);
}

// The x in [lo, hi] where the increasing function f reaches p.
inline ld invertieren(const std::function<ld(ld)>& f, ld p, ld lo, ld hi)
{
    for (int i = 0; i < 200; ++i) {
        const ld mitte = 0.5L * (lo + hi);
        if (f(mitte) < p)
            lo = mitte;
        else
            hi = mitte;
    }
    return 0.5L * (lo + hi);
}

inline ld normal_quantil(ld p)
{
    return invertieren(phi, p, -40.0L, 40.0L);
}

// Continued fraction of the incomplete beta function (modified Lentz).
inline ld beta_kettenbruch(ld a, ld b, ld x)
{
    const ld klein = 1e-4000L;
    ld c = 1.0L;
    ld d = 1.0L - (a + b) * x / (a + 1.0L);
    if (std::fabs(d) < klein)
        d = klein;
    d = 1.0L / d;
    ld h = d;
    for (int m = 1; m < 100000; ++m) {
        const ld m2 = 2.0L * m;
        ld aa = m * (b - m) * x / ((a + m2 - 1.0L) * (a + m2));
        d = 1.0L + aa * d;
        if (std::fabs(d) < klein)
            d = klein;
        c = 1.0L + aa / c;
        if (std::fabs(c) < klein)
            c = klein;
        d = 1.0L / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0L));
        d = 1.0L + aa * d;
        if (std::fabs(d) < klein)
            d = klein;
        c = 1.0L + aa / c;
        if (std::fabs(c) < klein)
            c = klein;
        d = 1.0L / d;
        const ld schritt = d * c;
        h *= schritt;
        if (std::fabs(schritt - 1.0L) < 1e-19L)
            break;
    }
    return h;
}

// Regularized incomplete beta function I_x(a, b).
inline ld beta_regularisiert(ld a, ld b, ld x)
{
    if (x <= 0.0L)
        return 0.0L;
    if (x >= 1.0L)
        return 1.0L;
    const ld vorfaktor = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b)
                                  + a * std::log(x) + b * std::log(1.0L - x));
    if (x < (a + 1.0L) / (a + b + 2.0L))
        return vorfaktor * beta_kettenbruch(a, b, x) / a;
    return 1.0L - vorfaktor * beta_kettenbruch(b, a, 1.0L - x) / b;
}

inline ld t_vert(int nu, ld t)
{
    const ld schwanz = 0.5L * beta_regularisiert(nu / 2.0L, 0.5L, nu / (nu + t * t));
    return t >= 0 ? 1.0L - schwanz : schwanz;
}

inline ld t_quantil(int nu, ld p)
{
    return invertieren([nu](ld t) { return t_vert(nu, t); }, p, -1e6L, 1e6L);
}

// Regularized lower incomplete gamma function P(a, x).
inline ld gamma_regularisiert(ld a, ld x)
{
    if (x <= 0.0L)
        return 0.0L;
    const ld log_vorfaktor = a * std::log(x) - x - std::lgamma(a);
    if (x < a + 1.0L) {
        ld summe = 1.0L / a;
        ld glied = summe;
        for (int n = 1; n < 100000; ++n) {
            glied *= x / (a + n);
            summe += glied;
            if (std::fabs(glied) < std::fabs(summe) * 1e-20L)
                break;
        }
        return summe * std::exp(log_vorfaktor);
    }
    const ld klein = 1e-4000L;
    ld b = x + 1.0L - a;
    ld c = 1.0L / klein;
    ld d = 1.0L / b;
    ld h = d;
    for (int i = 1; i < 100000; ++i) {
        const ld an = -i * (i - a);
        b += 2.0L;
        d = an * d + b;
        if (std::fabs(d) < klein)
            d = klein;
        c = b + an / c;
        if (std::fabs(c) < klein)
            c = klein;
        d = 1.0L / d;
        const ld schritt = d * c;
        h *= schritt;
        if (std::fabs(schritt - 1.0L) < 1e-19L)
            break;
    }
    return 1.0L - std::exp(log_vorfaktor) * h;
}

inline ld chi_quantil(int nu, ld p)
{
    return invertieren([nu](ld x) { return gamma_regularisiert(nu / 2.0L, x / 2.0L); }, p, 0.0L,
                       1e5L);
}

// Adaptive Simpson quadrature.
inline ld simpson(const std::function<ld(ld)>& f, ld a, ld b, ld fa, ld fm, ld fb, ld ganz, ld eps,
                  int tiefe)
{
    const ld m = 0.5L * (a + b);
    const ld lm = 0.5L * (a + m);
    const ld rm = 0.5L * (m + b);
    const ld flm = f(lm);
    const ld frm = f(rm);
    const ld links = (m - a) / 6.0L * (fa + 4.0L * flm + fm);
    const ld rechts = (b - m) / 6.0L * (fm + 4.0L * frm + fb);
    if (tiefe <= 0 || std::fabs(links + rechts - ganz) <= 15.0L * eps)
        return links + rechts + (links + rechts - ganz) / 15.0L;
    return simpson(f, a, m, fa, flm, fm, links, eps / 2.0L, tiefe - 1)
           + simpson(f, m, b, fm, frm, fb, rechts, eps / 2.0L, tiefe - 1);
}

// The integral over [a, b] in equal pieces, each by adaptive Simpson, so that a narrow peak is
// not missed by the first coarse estimate.
inline ld integral(const std::function<ld(ld)>& f, ld a, ld b, int stuecke, ld eps)
{
    ld summe = 0.0L;
    const ld h = (b - a) / stuecke;
    for (int i = 0; i < stuecke; ++i) {
        const ld l = a + i * h;
        const ld r = i + 1 == stuecke ? b : l + h;
        const ld fl = f(l);
        const ld fr = f(r);
        const ld fm = f(0.5L * (l + r));
        summe += simpson(f, l, r, fl, fm, fr, (r - l) / 6.0L * (fl + 4.0L * fm + fr), eps, 25);
    }
    return summe;
}

// Distribution function of the non-central t with nu degrees of freedom and non-centrality
// delta: P(T <= t) = integral over the chi variable v of Phi(t v / sqrt(nu) - delta).
inline ld nichtzentral_t_vert(int nu, ld delta, ld t)
{
    const ld log_norm = (1.0L - nu / 2.0L) * std::log(2.0L) - std::lgamma(nu / 2.0L);
    auto chi_dichte = [&](ld v) {
        return v <= 0.0L ? (nu == 1 ? std::exp(log_norm) : 0.0L)
                         : std::exp(log_norm + (nu - 1) * std::log(v) - 0.5L * v * v);
    };
    auto f = [&](ld v) { return phi(t * v / std::sqrt(static_cast<ld>(nu)) - delta) * chi_dichte(v); };
    // The integrand changes fastest where t v / sqrt(nu) passes delta: split there.
    const ld knick = t > 0.0L ? delta * std::sqrt(static_cast<ld>(nu)) / t : 0.0L;
    const ld ende = std::sqrt(static_cast<ld>(nu)) + 40.0L;
    if (knick > 0.0L && knick < ende)
        return integral(f, 0.0L, knick, 16, 1e-14L) + integral(f, knick, ende, 64, 1e-14L);
    return integral(f, 0.0L, ende, 64, 1e-14L);
}

// Exact one-sided tolerance factor: xq + k s lies above a proportion 1 - gamma of a normal
// population with confidence 1 - alpha, for samples of n.
inline ld toleranzfaktor(int n, ld alpha, ld gamma)
{
    const int nu = n - 1;
    const ld wurzel_n = std::sqrt(static_cast<ld>(n));
    const ld delta = normal_quantil(1.0L - gamma) * wurzel_n;
    auto f = [&](ld k) { return nichtzentral_t_vert(nu, delta, k * wurzel_n); };
    ld lo = 0.0L;
    ld hi = 400.0L;
    for (int i = 0; i < 40; ++i) {
        const ld mitte = 0.5L * (lo + hi);
        if (f(mitte) < 1.0L - alpha)
            lo = mitte;
        else
            hi = mitte;
    }
    return 0.5L * (lo + hi);
}

} // namespace referenz
