// vk_e7's statistics library: multiple regression, correlation and matrix routines.
//
// A matrix is an array of floats in row order with an explicit row stride: element (r, c) lies at
// r * stride + c. The data matrix of the regression holds p regressors and then the response, each
// a block of n consecutive values (variable v at v n to v n + n - 1, the response is block p).
// The coefficient vector has p + 2 floats: the intercept a, the slopes b_0 to b_(p-1), and a again.
#pragma once

#include <cstdint>

// Least-squares coefficients of y = a + sum b_j x_j. The work matrices are dense, so both strides
// must be p + 1; any other stride (or p < 0) ends the run, as do n < 1, a regressor without spread
// or one that is a linear combination of the others (to float precision), and coefficients that
// overflow.
void m_koeff(float* koeff, int16_t p, int16_t n, int16_t abstand_s, const float* daten,
             int16_t abstand_o);

// Coefficient of determination 1 - SSE/SST of the fit koeff; ends the run when the response has
// no spread (SST = 0).
double bestimmtheit(const float* daten, int16_t p, int16_t n, const float* koeff);

// Residual variance SSE / (n - k) with k = p + 1 parameters; n <= k ends the run.
double s_qua(const float* daten, int16_t k, int16_t n, const float* koeff);

// Pearson's r from the sums of the deviations from the caller's means (so data far from the
// origin keep their digits), held to [-1, 1]; no spread in x or y ends the run.
double norm_korr(const float* x, const float* y, int16_t n, double x_mittel, double y_mittel);

// Sum of x_i y_i (a float value).
double skalar_prod(const float* x, const float* y, int16_t n);

// The largest and the smallest element.
void maximum(const float* x, int16_t n, float* out);
void minimum(const float* x, int16_t n, float* out);

// C = A op B element by element: mode 1 A + B, 2 A - B, 3 s B, 4 A + s B, 5 A - s B, others A + s B.
void matrix_verkn(int16_t abstand_a, int16_t abstand_b, int16_t abstand_c, int16_t zeilen,
                  int16_t spalten, int16_t modus, const float* a, const float* b, float* c,
                  double s);

// B = A over the given rows and columns.
void matrix_kopie(int16_t abstand_a, int16_t abstand_b, int16_t zeilen, int16_t spalten,
                  const float* a, float* b);

// C = A B, A with zeilen_a rows and spalten_a columns, B with spalten_a rows and spalten_b columns.
void matrix_mult(int16_t abstand_a, int16_t abstand_b, int16_t abstand_c, int16_t zeilen_a,
                 int16_t spalten_a, int16_t spalten_b, const float* a, const float* b, float* c);

// B (c x r, dense) receives the transpose of A (r x c, dense).
void matrix_transp(const float* a, float* b, int16_t r, int16_t c);

// Transposes the n x n block of A in place.
void quad_transp(int16_t n, int16_t abstand, float* a);

// Replaces the dense r x c matrix A by its dense c x r transpose.
void transponier(int16_t r, int16_t c, float* a);

// Gauss-Jordan on the p rows and p + 1 columns of A, with partial pivoting: the p x p block
// becomes its inverse and column p the inverse times column p. A column without a pivot (the
// block singular to float precision) or a pivot whose reciprocal is no float ends the run.
void matrix_invers(float* a, int16_t abstand, int16_t p);

// Elimination with pivot search on the n rows and M = max(|m|, n) columns of A.
//   m < 0, |m| <= n: det is the determinant, A holds a unit upper triangle;
//   m < 0, |m| > n:  columns n to M - 1 receive the solutions of their right-hand sides;
//   m > 0:           A receives the inverse (perm: n pivot rows), det the determinant.
// status: 1 done, 2 singular (det 0), 3 bad arguments (n <= 0, n or M above the stride, m = 0),
// 4 beyond the float range: either the determinant (A holds the results, det is infinite or 0)
// or the reciprocal of a pivot (stopped at that step, A unusable). status2 is always 1.
void pivot_elim(int16_t* status, int16_t* status2, int16_t n, int16_t m, float* a, int16_t abstand,
                int16_t* perm, float* det);
