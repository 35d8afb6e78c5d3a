// vk_e7: the results of one evaluation, as vornek computes them and the report and the result
// file print them. Every stored quantity is single precision; the values that are only printed
// are formed by the functions below, in double precision, the same for both outputs.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>

// Index of a parameter pair: (mu-, sigma-), (mu, sigma), (mu+, sigma+).
enum Paar { UNTEN = 0, MITTE = 1, OBEN = 2 };

// The sample sizes of the t_80 table.
constexpr int16_t kStichprobenGroessen[4] = {5, 12, 52, 104};

// One column of the evaluation: I (i/n positions, line through N - 1 points) or T (Tukey, N points).
struct Spalte {
    float a = 0, b = 0;                     // probit line y = a + b*x (or b*ln x)
    float m50 = 0, m84 = 0;                 // log-normal: 50 % and 84.13 % values of the line
    float median = 0, mode = 0, mean = 0, sd = 0, cv = 0, spread = 0;
    float mu[3] = {0, 0, 0};                // mu-, mu, mu+ (of x, or of ln x)
    float sigma[3] = {0, 0, 0};             // sigma-, sigma, sigma+
    float x80[3] = {0, 0, 0};               // 80 % quantile per pair
    float med[3] = {0, 0, 0};               // 50 % quantile per pair
    float P[3] = {0, 0, 0};                 // probability of the "4 von 5" rule per pair
    float t80e[3] = {0, 0, 0};              // t_80 at the probability labelled 0.999 997
    float t80n[3][4] = {};                  // t_80 at 80 % for the sample sizes 5, 12, 52, 104
};

struct Auswertung {
    int16_t vert = 1;            // 1 normal, 2 log-normal
    int16_t n = 0;               // sample size
    const float* x = nullptr;    // the sorted sample
    float TGRENZ = 0;            // the limit as given (also in the log-normal model)
    float nprobe = 0;            // number of samples of the rule
    float xquer = 0, s = 0;      // sample mean and standard deviation
    float q80 = 0;               // distribution-free 80 % quantile
    float xr = 0, xu = 0;        // its interval
    float tp = 0, Pk = 0, kq = 0; // tolerance factor + 5, Phi(k) and the quantile of Phi(k)
    Spalte I, T;

    bool lognormal() const { return vert == 2; }
    int proben() const { return static_cast<int>(nprobe); }
    // The coefficient of variation of the sample; 0 for a sample whose mean is 0.
    double variationskoeffizient() const
    {
        return xquer == 0.0f ? 0.0 : static_cast<double>(s) / xquer;
    }
    // Back to the scale of the measured values.
    double skala(double w) const { return lognormal() ? std::exp(w) : w; }

    // 84.13 % value for the pair j: mu + sigma, log-normal exp(mu + sigma).
    double q84(const Spalte& c, int j) const
    {
        return skala(static_cast<double>(c.mu[j]) + c.sigma[j]);
    }
    // Log-normal: the mean and the standard deviation formed again from the pair j.
    static double ln_mittel(const Spalte& c, int j)
    {
        return std::exp(static_cast<double>(c.sigma[j]) * c.sigma[j] * 0.5 + c.mu[j]);
    }
    static double ln_sigma(const Spalte& c, int j)
    {
        const double s2 = static_cast<double>(c.sigma[j]) * c.sigma[j];
        return std::sqrt((std::exp(s2) - 1.0) * std::exp(s2 + static_cast<double>(c.mu[j]) * 2.0));
    }
    // Tolerance limit for the pair j.
    double toleranz(const Spalte& c, int j) const
    {
        return skala(static_cast<double>(kq) * c.sigma[j] + c.mu[j]);
    }
    // Auxiliary points of the confidence band at the probit p (3 to 7).
    double x_min(const Spalte& c, int p) const
    {
        const double d = p - 5;
        return skala(c.mu[UNTEN] + d * (d < 0 ? c.sigma[OBEN] : c.sigma[UNTEN]));
    }
    double x_max(const Spalte& c, int p) const
    {
        const double d = p - 5;
        return skala(c.mu[OBEN] + d * (d < 0 ? c.sigma[UNTEN] : c.sigma[OBEN]));
    }
};

// The report body ("Protokol", after the header) and the result file "vornek.erg".
void bericht_schreiben(std::FILE* aus, const Auswertung& e);
void ergebnis_schreiben(std::FILE* aus, const Auswertung& e);
