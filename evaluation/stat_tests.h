// vk_e7's statistics library: goodness-of-fit, class and rank tests.
//
// Samples are arrays of single-precision floats with a 16-bit signed count, indexed from 0. Group
// labels and counts are 16-bit. Faults end the program through abbruch with a message that starts
// with the routine's name. A k-sample rank test runs: gruppen_sort_gleich or gruppen_sort (or
// slow_sort for two samples), then rang_bindung, rang_def or ken_rang_def on the sorted pool,
// then h_stat_gleich, h_stat or ken_h_var on the ranks and labels.
#pragma once

#include <cstdint>

// Significance windows of the tables: 0.09 <= alpha <= 0.11 means 0.10 (tested first),
// 0.049 <= alpha <= 0.051 means 0.05.

// Two-sided critical value of the one-sample Kolmogorov-Smirnov statistic: the table for
// n <= 35 (alpha 0.10 or 0.05), sqrt(-ln(alpha/2) / (2n)) above. n < 1 and alpha <= 0 end the run.
double d_krit(int16_t n, double alpha);

// Critical value of the Lilliefors test for normality: the table for 4 <= n <= 30 (good to about
// +-0.007), 0.805/sqrt(n) (alpha 0.10) and 0.886/sqrt(n) (alpha 0.05) above. n < 4 ends the run.
double nd_krit(int16_t n, double alpha);

// Critical value from the sample-size table (n = 3 to 1000): a table row, the straight line
// between the two rows that bracket n, or beyond 1000 the line through the rows 900 and 1000
// (which overshoots the quantile it stands for more and more: 11.7 for 4.5 at n = 32767).
// n < 3 ends the run.
double r_dat(int16_t n, double alpha);

// Counts the sorted sample x into k classes of equal width from x[0]: class j takes
// lo <= x < hi, the last class lo <= x <= hi, bounds formed by repeated float addition; the
// largest value always falls into the last class. The counters are incremented, not cleared;
// breite receives the class width.
void klassen_zaehlung(const float* x, int16_t n, int16_t* zaehler, int16_t k, float* breite);

// Whether class counts admit a chi-square test: 2 for a single class, 0 if a class is empty or
// more than k/5 counts lie below 5, else 1.
int16_t klassen_pruefung(const int16_t* zaehler, int16_t k);

// Merges two samples into one ascending sequence (n1 + n2 values) with the labels 0 (from x) and
// 1 (from y); equal values take the first sample first. x and y are left unchanged.
void slow_sort(const float* x, const float* y, int16_t n1, int16_t n2, float* gemischt,
               int16_t* marken);

// Sorts a pool of k groups of m values each (group after group) ascending into sortiert and
// labels every value with its group number 0 to k - 1 (Shell sort; an equal value stops the walk
// down a gap chain, but the sort is not stable as a whole).
void gruppen_sort_gleich(const float* x, int16_t k, int16_t m, float* sortiert, int16_t* marken);

// The same for k groups of the sizes groessen[0..k-1].
void gruppen_sort(const float* x, int16_t k, const int16_t* groessen, float* sortiert,
                  int16_t* marken);

// Mid-ranks of a sample sorted ascending: rang[i] = i + 1, and every run of exactly equal values
// (a tie group) receives the mean of its ranks.
//
// rang_bindung writes the tie-group sizes to groessen[1..g] (n + 1 entries needed, entry 0 is
// not written) and returns the number of groups g.
int16_t rang_bindung(const float* x, int16_t n, float* rang, int16_t* groessen);
// ken_rang_def returns the tie term T/12 with T = sum of (t^3 - t) over the groups.
double ken_rang_def(const float* x, int16_t n, float* rang);
// rang_def returns the tie correction 1 - T/(n^3 - n) when the groups are fewer than 3n/4
// (integer division), else 1.0 (too few ties to matter).
double rang_def(const float* x, int16_t n, float* rang);

// Kruskal-Wallis H = 12 S / (N (N + 1)) - 3 (N + 1) with S = sum of R_g^2 / n_g over the groups,
// R_g the sum of the ranks labelled g. h_stat_gleich: k groups of m (N = k m); h_stat: groups of
// the sizes groessen[0..k-1] (an empty group adds nothing).
double h_stat_gleich(const float* raenge, const int16_t* marken, int16_t k, int16_t m);
double h_stat(const float* raenge, const int16_t* marken, int16_t k, const int16_t* groessen);

// Sum of the squared deviations of the k group rank sums from their mean (total / k), for k groups
// of m ranks; labels outside 0 to k - 1 are not counted.
double ken_h_var(const float* raenge, const int16_t* marken, int16_t k, int16_t m);

// Spearman's rank correlation 1 - 6 D / (n^3 - n), D = sum of (rx - ry)^2; n < 2 ends the run.
double rang_korr(const float* rx, const float* ry, int16_t n);
