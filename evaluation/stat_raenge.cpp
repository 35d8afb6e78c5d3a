// vk_e7's statistics library: pooled ordering of samples, mid-ranks and rank statistics.
//
//   slow_sort            two samples merged by sorting each (quicksort) and a standard merge;
//                        equal values take the first sample first.
//   gruppen_sort_gleich, gruppen_sort  Shell sort of a pool of k groups carrying group labels.
//   rang_bindung, rang_def, ken_rang_def  mid-ranks of a sorted sample with the tie term
//                        T = sum (t^3 - t) over the tie groups; rang_def gives the usual tie
//                        correction 1 - T/(n^3 - n) of the Kruskal-Wallis and Spearman statistics.
//   h_stat_gleich, h_stat  the Kruskal-Wallis statistic H = 12/(N(N+1)) sum R_g^2/n_g - 3(N+1)
//                        (Kruskal and Wallis 1952, J. Amer. Statist. Assoc. 47, 583-621), not
//                        corrected for ties: divide by rang_def's correction for that.
//   ken_h_var            sum of squared deviations of the k group rank sums from their mean.
//   rang_korr            Spearman's rank correlation 1 - 6 D/(n^3 - n), exact without ties.
//
// Sums are single-precision variables (each addition in double, then rounded), so a rank sum of
// N values is exact as long as it stays below 2^24; products such as n^3 - n and N(N + 1) are
// formed in double, where they are exact for every 16-bit n.
#include "evaluation/stat_intern.h"
#include "evaluation/stat_tests.h"

#include <cstdlib>
#include <utility>

using stat_intern::anzahl;
using stat_intern::eng;

namespace {

// Shell sort of N values ascending, carrying the labels; an equal value stops the walk, so equal
// values keep their order along each gap chain.
void gruppen_shell(float* wert, int16_t* marke, long n)
{
    for (long abstand = n / 2; abstand > 0; abstand /= 2) {
        for (long i = abstand; i < n; ++i) {
            for (long j = i - abstand; j >= 0 && wert[j] > wert[j + abstand]; j -= abstand) {
                std::swap(wert[j], wert[j + abstand]);
                std::swap(marke[j], marke[j + abstand]);
            }
        }
    }
}

// Mid-ranks of the sorted sample and the sizes of its tie groups in groessen[1..g]; returns g.
long mittelraenge(const float* x, long n, float* rang, int16_t* groessen)
{
    long gruppen = 0;
    long anfang = 0;
    while (anfang < n) {
        long ende = anfang + 1;
        while (ende < n && x[ende] == x[ende - 1])
            ++ende;
        float summe = 0.0f;
        for (long i = anfang; i < ende; ++i)
            summe = eng(static_cast<double>(summe) + static_cast<float>(i + 1));
        const long t = ende - anfang;
        const float mitte = eng(static_cast<double>(summe) / t);
        for (long i = anfang; i < ende; ++i)
            rang[i] = mitte;
        groessen[++gruppen] = static_cast<int16_t>(t);
        anfang = ende;
    }
    return gruppen;
}

// T = sum of (t^3 - t) over the tie groups groessen[1..g], t as a float.
float bindungs_summe(const int16_t* groessen, long gruppen)
{
    float summe = 0.0f;
    for (long i = 1; i <= gruppen; ++i) {
        const double t = static_cast<float>(groessen[i]);
        summe = eng(summe + (t * t * t - t));
    }
    return summe;
}

// Sum of the ranks labelled g.
float rangsumme(const float* raenge, const int16_t* marken, long n, int g)
{
    float summe = 0.0f;
    for (long i = 0; i < n; ++i)
        if (marken[i] == g)
            summe = eng(static_cast<double>(summe) + raenge[i]);
    return summe;
}

} // namespace

void slow_sort(const float* x, const float* y, int16_t n1, int16_t n2, float* gemischt,
               int16_t* marken)
{
    const long na = static_cast<long>(anzahl(n1));
    const long nb = static_cast<long>(anzahl(n2));
    // One extra element each, as the copies have always had; the merge no longer reads it.
    auto a = stat_intern::arbeitsfeld<float>(na + 1, "slow_sort1: kein Speicherplatz in Malloc frei");
    auto b = stat_intern::arbeitsfeld<float>(nb + 1, "slow_sort2: kein Speicherplatz in Malloc frei\n");
    stat_intern::kopie(a.get(), x, na * sizeof(float));
    stat_intern::kopie(b.get(), y, nb * sizeof(float));
    std::qsort(a.get(), na, sizeof(float), float_vergleich);
    std::qsort(b.get(), nb, sizeof(float), float_vergleich);

    long i = 0;
    long j = 0;
    while (i < na || j < nb) {
        // Equal values: the first sample first.
        if (j == nb || (i < na && a[i] <= b[j])) {
            gemischt[i + j] = a[i];
            marken[i + j] = 0;
            ++i;
        } else {
            gemischt[i + j] = b[j];
            marken[i + j] = 1;
            ++j;
        }
    }
}

void gruppen_sort_gleich(const float* x, int16_t k, int16_t m, float* sortiert, int16_t* marken)
{
    const long gk = static_cast<long>(anzahl(k));
    const long gm = static_cast<long>(anzahl(m));
    const long n = gk * gm; // k m exceeds 16 bits for large pools
    stat_intern::kopie(sortiert, x, n * sizeof(float));
    for (long i = 0; i < n; ++i)
        marken[i] = static_cast<int16_t>(i / gm);
    gruppen_shell(sortiert, marken, n);
}

void gruppen_sort(const float* x, int16_t k, const int16_t* groessen, float* sortiert,
                  int16_t* marken)
{
    long n = 0;
    for (int g = 0; g < k; ++g) {
        const long ng = static_cast<long>(anzahl(groessen[g]));
        for (long i = 0; i < ng; ++i)
            marken[n + i] = static_cast<int16_t>(g);
        n += ng;
    }
    stat_intern::kopie(sortiert, x, n * sizeof(float));
    gruppen_shell(sortiert, marken, n);
}

int16_t rang_bindung(const float* x, int16_t n, float* rang, int16_t* groessen)
{
    return static_cast<int16_t>(mittelraenge(x, static_cast<long>(anzahl(n)), rang, groessen));
}

double ken_rang_def(const float* x, int16_t n, float* rang)
{
    const long nn = static_cast<long>(anzahl(n));
    auto groessen = stat_intern::arbeitsfeld<int16_t>(nn + 1, "ken_rang_def: kein Speicherplatz in Malloc frei");
    const long gruppen = mittelraenge(x, nn, rang, groessen.get());
    return eng(bindungs_summe(groessen.get(), gruppen) / 12.0);
}

double rang_def(const float* x, int16_t n, float* rang)
{
    const long nn = static_cast<long>(anzahl(n));
    auto groessen = stat_intern::arbeitsfeld<int16_t>(nn + 1, "rang_def: kein Speicherplatz in Malloc frei");
    const long gruppen = mittelraenge(x, nn, rang, groessen.get());
    // Ties matter only when the groups are fewer than three quarters of the values.
    if (gruppen >= 3 * nn / 4)
        return 1.0;
    const double nf = static_cast<float>(nn);
    const float anteil = eng(bindungs_summe(groessen.get(), gruppen) / (nf * nf * nf - nf));
    return 1.0 - anteil;
}

double h_stat_gleich(const float* raenge, const int16_t* marken, int16_t k, int16_t m)
{
    const long n = static_cast<long>(anzahl(k)) * static_cast<long>(anzahl(m));
    float s = 0.0f;
    for (int g = 0; g < k; ++g) {
        const double r = rangsumme(raenge, marken, n, g);
        s = eng(s + r * r / m);
    }
    const double nn = static_cast<double>(n);
    return 12.0 * s / (nn * (nn + 1.0)) - 3.0 * (nn + 1.0);
}

double h_stat(const float* raenge, const int16_t* marken, int16_t k, const int16_t* groessen)
{
    long n = 0;
    for (int g = 0; g < k; ++g)
        n += static_cast<long>(anzahl(groessen[g]));
    float s = 0.0f;
    for (int g = 0; g < k; ++g) {
        if (groessen[g] <= 0)
            continue; // an empty group has no rank sum to weigh
        const double r = rangsumme(raenge, marken, n, g);
        s = eng(s + r * r / groessen[g]);
    }
    const double nn = static_cast<double>(n);
    return 12.0 * s / (nn * (nn + 1.0)) - 3.0 * (nn + 1.0);
}

double ken_h_var(const float* raenge, const int16_t* marken, int16_t k, int16_t m)
{
    const long gk = static_cast<long>(anzahl(k));
    const long n = gk * static_cast<long>(anzahl(m));
    auto summen = stat_intern::arbeitsfeld<float>(gk, "ken_h_var: kein Speicherplatz in Malloc frei");
    for (long i = 0; i < n; ++i)
        if (marken[i] >= 0 && marken[i] < gk)
            summen[marken[i]] = eng(static_cast<double>(summen[marken[i]]) + raenge[i]);
    float gesamt = 0.0f;
    for (long g = 0; g < gk; ++g)
        gesamt = eng(static_cast<double>(gesamt) + summen[g]);
    // The centre is the mean of the k rank sums.
    const float mitte = eng(static_cast<double>(gesamt) / gk);
    float q = 0.0f;
    for (long g = 0; g < gk; ++g) {
        const double d = static_cast<double>(summen[g]) - mitte;
        q = eng(q + d * d);
    }
    return q;
}

double rang_korr(const float* rx, const float* ry, int16_t n)
{
    // One pair has no order to correlate (n^3 - n is 0).
    if (n < 2)
        abbruch("rang_korr: zuwenig Wertepaare (n < 2)");
    float d = 0.0f;
    for (int i = 0; i < n; ++i) {
        const double u = static_cast<double>(rx[i]) - ry[i];
        d = eng(d + u * u);
    }
    const double nf = static_cast<float>(n);
    return 1.0 - eng(6.0 * d / (nf * nf * nf - nf));
}
