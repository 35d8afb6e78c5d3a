// vk_e7: the routines that the evaluation and the statistics library share.
// Samples are arrays of single-precision floats with a 16-bit signed count, indexed from 0.
#pragma once

#include <cstdint>
#include <string>

// The one exit routine: every fault message and the success message end the program here.
[[noreturn]] void abbruch(const std::string& meldung);

// Distribution and quantile functions (closed-form approximations).
double normal_quantil(double p);
void std_normal_vert(double x, float* out);
double t_quantil(int16_t nu, double p);
double chi_quantil(int16_t nu, double p);
double normal_dichte(double x, double mu, double sigma); // sigma <= 0 ends the run

// Sample statistics and helpers.
double mittelwert(const float* x, int16_t n);
double sigma_wert(const float* x, int16_t n, double m);
// Comparison for qsort (element size 4): 0, 1 or -1.
int float_vergleich(const void* u, const void* v);
void byte_kopie(void* ziel, const void* quelle, uint16_t anzahl);
