// vk_e7's statistics library: further distributions, the F quantile, Shell sorts and a byte fill.
#pragma once

#include <cstddef>
#include <cstdint>

// Normal distribution function Phi((x - mu) / sigma) through std_normal_vert. sigma = 0 is the
// point mass at mu: 0 below mu, 1 from mu on.
void normal_vert(double x, double mu, double sigma, float* out);

// Log-normal distribution function at x of a variable with the given mean and standard
// deviation (not those of its logarithm). 0 for x <= 1e-6 and for a mean <= 0; sd = 0 is the
// point mass at the mean.
void logn_vert(double x, double mittel, double sd, float* out);

// Logistic distribution function with mean mu and standard deviation sigma
// (scale sigma sqrt(3) / pi). sigma = 0 is the point mass at mu.
void logist_vert(double x, double mu, double sigma, float* out);

// Johnson SB density on (0, theta) with median m and shape s; 0 outside (1e-6, theta), for a
// median outside (1e-6, theta) and for s = 0.
double sb_dichte(double x, double m, double s, double theta);

// p-quantile of the F distribution with nu1 and nu2 degrees of freedom (a float value): closed
// forms of the incomplete Beta function for small degrees of freedom, trapezoidal integrals for
// the middle ones, each inverted by bisection; t^2 for nu1 = 1, nu2 >= 6; a normal
// approximation for large degrees of freedom. 0 when nu1 or nu2 is 0 or less; p outside (0, 1)
// ends the run.
double f_quantil(int16_t nu1, int16_t nu2, double p);

// The integrands of f_quantil: t^(a-1) (1-t)^(b-1); sqrt(1-t) t^(a-2); sqrt(t) (1-t)^(b-1).
double f_term1(double t, double a, double b);
double f_term2(double t, double a, double b);
double f_term3(double t, double a, double b);

// Shell sorts that carry a companion array through every exchange of keys.
void shell_sort_idx(float* schluessel, int16_t* begleiter, int16_t n);    // ascending
void shell_sort_idx_ab(float* schluessel, int16_t* begleiter, int16_t n); // descending
// Ascending by 16-bit keys; the companions are four-byte elements (floats or 32-bit integers).
void shell_sort_int(int16_t* schluessel, void* begleiter, int16_t n);

// Fills anzahl bytes of the buffer with the low byte of wert.
void byte_fuellen(void* puffer, uint16_t wert, std::size_t anzahl);
