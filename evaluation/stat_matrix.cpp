// vk_e7's statistics library: vector and matrix routines.
//
//   maximum, minimum       largest and smallest element.
//   matrix_verkn, matrix_kopie, matrix_mult, matrix_transp, quad_transp, transponier
//                          element-wise combination, copy, product, transposition.
//   matrix_invers          in-place inversion by Gauss-Jordan steps (the sweep operator of Beaton
//                          1964 and Goodnight 1979, Amer. Statist. 33, 149-158, on rows chosen by
//                          partial pivoting): in floats good to about cond(A) * 6e-8.
//   pivot_elim             Gauss-Jordan elimination with partial (row) pivoting: determinant, unit
//                          upper triangle, solutions of right-hand sides or the inverse.
//
// Matrices are float arrays in row order with an explicit row stride; every stored element is
// rounded to float after each step. Index products are formed in long, so strides and counts may
// use the full 16 bits.
#include "evaluation/stat_intern.h"
#include "evaluation/stat_regression.h"

#include <cmath>
#include <cstdlib>
#include <utility>

using stat_intern::anzahl;
using stat_intern::eng;

void maximum(const float* x, int16_t n, float* out)
{
    *out = x[0];
    for (int i = 1; i < n; ++i)
        if (x[i] > *out)
            *out = x[i];
}

void minimum(const float* x, int16_t n, float* out)
{
    *out = x[0];
    for (int i = 1; i < n; ++i)
        if (x[i] < *out)
            *out = x[i];
}

void matrix_verkn(int16_t abstand_a, int16_t abstand_b, int16_t abstand_c, int16_t zeilen,
                  int16_t spalten, int16_t modus, const float* a, const float* b, float* c,
                  double s)
{
    for (long i = 0; i < zeilen; ++i) {
        for (long j = 0; j < spalten; ++j) {
            float t = b[i * abstand_b + j];
            if (modus != 1 && modus != 2)
                t = eng(s * t);
            if (modus == 2 || modus == 5)
                t = -t;
            if (modus != 3)
                t = eng(static_cast<double>(a[i * abstand_a + j]) + t);
            c[i * abstand_c + j] = t;
        }
    }
}

void matrix_kopie(int16_t abstand_a, int16_t abstand_b, int16_t zeilen, int16_t spalten,
                  const float* a, float* b)
{
    for (long i = 0; i < zeilen; ++i)
        for (long j = 0; j < spalten; ++j)
            b[i * abstand_b + j] = a[i * abstand_a + j];
}

void matrix_mult(int16_t abstand_a, int16_t abstand_b, int16_t abstand_c, int16_t zeilen_a,
                 int16_t spalten_a, int16_t spalten_b, const float* a, const float* b, float* c)
{
    for (long i = 0; i < zeilen_a; ++i) {
        for (long k = 0; k < spalten_b; ++k) {
            float summe = 0.0f;
            for (long l = 0; l < spalten_a; ++l)
                summe = eng(summe + static_cast<double>(a[i * abstand_a + l]) * b[l * abstand_b + k]);
            c[i * abstand_c + k] = summe;
        }
    }
}

void matrix_transp(const float* a, float* b, int16_t r, int16_t c)
{
    for (long i = 0; i < r; ++i)
        for (long j = 0; j < c; ++j)
            b[j * r + i] = a[i * c + j];
}

void quad_transp(int16_t n, int16_t abstand, float* a)
{
    for (long i = 0; i < n; ++i)
        for (long j = i + 1; j < n; ++j)
            std::swap(a[i * abstand + j], a[j * abstand + i]);
}

void transponier(int16_t r, int16_t c, float* a)
{
    const std::size_t n = anzahl(r) * anzahl(c);
    auto kopie = stat_intern::arbeitsfeld<float>(n, "transponier: kein Speicherplatz in Malloc frei");
    matrix_transp(a, kopie.get(), r, c);
    stat_intern::kopie(a, kopie.get(), n * sizeof(float));
}

bool stat_intern::sweep(float* a, long abstand, long p, const float* schranke)
{
    const long st = abstand;
    for (long i = 0; i < p; ++i) {
        const float pivot = a[i * st + i];
        const float d = eng(1.0 / pivot);
        if (!std::isfinite(d) || !std::isfinite(pivot)
            || (schranke != nullptr && !(std::fabs(pivot) > schranke[i])))
            return false;
        a[i * st + i] = d;
        for (long c = 0; c <= p; ++c)
            if (c != i)
                a[i * st + c] = eng(static_cast<double>(a[i * st + c]) * d);
        for (long r = 0; r < p; ++r) {
            if (r == i)
                continue;
            for (long c = 0; c <= p; ++c)
                if (c != i)
                    a[r * st + c] = eng(a[r * st + c] -
                                        static_cast<double>(a[i * st + c]) * a[r * st + i]);
        }
        for (long r = 0; r < p; ++r)
            if (r != i)
                a[r * st + i] = eng(-static_cast<double>(d) * a[r * st + i]);
    }
    return true;
}

void matrix_invers(float* a, int16_t abstand, int16_t p)
{
    const long st = abstand;
    const long n = p;
    if (n <= 0)
        return;
    // Gauss-Jordan in place on the p rows and p + 1 columns, with the row of the largest
    // element of the column as the pivot row (partial pivoting): the sweep without pivoting
    // divides by whatever stands on the diagonal, and a small element there ruins the inverse
    // without a word. The row exchanges leave the inverse with its columns exchanged, which is
    // undone at the end; column p (the solution) needs no undoing.
    auto zeilen = stat_intern::arbeitsfeld<long>(stat_intern::anzahl(n),
                                                 "matrix_invers: kein Speicherplatz in Malloc frei");
    for (long i = 0; i < n; ++i) {
        long zeile = i;
        float groesste = std::fabs(a[i * st + i]);
        for (long r = i + 1; r < n; ++r) {
            if (std::fabs(a[r * st + i]) > groesste) {
                groesste = std::fabs(a[r * st + i]);
                zeile = r;
            }
        }
        zeilen[i] = zeile;
        const float pivot = a[zeile * st + i];
        const float d = eng(1.0 / pivot);
        // No pivot left in the column (or one whose reciprocal is no float): singular to float
        // precision, and going on would spread NaN and infinity over the whole matrix.
        if (!(groesste > 0.0f) || !std::isfinite(d) || !std::isfinite(pivot))
            abbruch("matrix_invers: Matrix singulaer, nicht invertierbar");
        if (zeile != i)
            for (long c = 0; c <= n; ++c)
                std::swap(a[i * st + c], a[zeile * st + c]);
        a[i * st + i] = d;
        for (long c = 0; c <= n; ++c)
            if (c != i)
                a[i * st + c] = eng(static_cast<double>(a[i * st + c]) * d);
        for (long r = 0; r < n; ++r) {
            if (r == i)
                continue;
            for (long c = 0; c <= n; ++c)
                if (c != i)
                    a[r * st + c] = eng(a[r * st + c] - static_cast<double>(a[i * st + c]) * a[r * st + i]);
        }
        for (long r = 0; r < n; ++r)
            if (r != i)
                a[r * st + i] = eng(-static_cast<double>(d) * a[r * st + i]);
    }
    for (long k = n - 1; k >= 0; --k)
        if (zeilen[k] != k)
            for (long r = 0; r < n; ++r)
                std::swap(a[r * st + k], a[r * st + zeilen[k]]);
}

void pivot_elim(int16_t* status, int16_t* status2, int16_t n, int16_t m, float* a, int16_t abstand,
                int16_t* perm, float* det)
{
    *status = 1;
    *status2 = 1;
    const long mb = m < 0 ? -static_cast<long>(m) : m;
    const long spalten = mb > n ? mb : n; // M
    const long st = abstand;
    // M above the stride would run into the next row.
    if (n <= 0 || n > abstand || m == 0 || spalten > abstand) {
        *status = 3;
        return;
    }
    const bool invers = m > 0;
    // Elimination in every other row (Gauss-Jordan) unless only the triangle is wanted.
    const bool alle_zeilen = invers || spalten > n;

    // The determinant is kept as mantissa and power of two: a product of many small pivots
    // would underflow a float to 0 and report a regular matrix as singular.
    double mantisse = 1.0;
    long exponent = 0;
    *det = 1.0f;

    for (long s = 0; s < n; ++s) {
        long zeile = s;
        float groesste = std::fabs(a[s * st + s]);
        for (long r = s + 1; r < n; ++r) {
            if (std::fabs(a[r * st + s]) > groesste) {
                groesste = std::fabs(a[r * st + s]);
                zeile = r;
            }
        }
        if (groesste == 0.0f) {
            *det = 0.0f;
            *status = 2;
            return;
        }
        if (invers)
            perm[s] = static_cast<int16_t>(zeile);
        if (zeile != s) {
            for (long j = invers ? 0 : s; j < spalten; ++j)
                std::swap(a[s * st + j], a[zeile * st + j]);
            mantisse = -mantisse;
        }
        const float pivot = a[s * st + s];
        int e = 0;
        mantisse = std::frexp(mantisse * pivot, &e);
        exponent += e;

        const float kehrwert = eng(1.0 / pivot);
        // A pivot so small that its reciprocal is no float would fill A with infinity and NaN.
        if (!std::isfinite(kehrwert)) {
            *det = eng(std::ldexp(mantisse, static_cast<int>(exponent)));
            *status = 4;
            return;
        }
        a[s * st + s] = 1.0f;
        for (long j = invers ? 0 : s + 1; j < spalten; ++j)
            a[s * st + j] = eng(static_cast<double>(a[s * st + j]) * kehrwert);

        for (long r = alle_zeilen ? 0 : s + 1; r < n; ++r) {
            if (r == s)
                continue;
            const float f = a[r * st + s];
            if (f == 0.0f)
                continue;
            a[r * st + s] = 0.0f;
            for (long j = invers ? 0 : s + 1; j < spalten; ++j)
                a[r * st + j] = eng(a[r * st + j] - static_cast<double>(f) * a[s * st + j]);
        }
    }
    *det = eng(std::ldexp(mantisse, static_cast<int>(exponent)));
    // The results in A are good, but the determinant overflowed to infinity or underflowed to 0.
    const bool det_ausserhalb = !std::isfinite(*det) || *det == 0.0f;
    if (!invers) {
        if (det_ausserhalb)
            *status = 4;
        return;
    }

    // Undo the row exchanges on the columns of the inverse.
    for (long k = n - 1; k >= 0; --k) {
        const long c = perm[k];
        if (c < k) {
            *status = 3;
            return;
        }
        if (c > k)
            for (long r = 0; r < n; ++r)
                std::swap(a[r * st + k], a[r * st + c]);
    }
    if (det_ausserhalb)
        *status = 4;
}
