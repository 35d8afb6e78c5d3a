// vk_e7's statistics library: critical values of goodness-of-fit tests and chi-square classes.
//
//   d_krit      two-sided critical value of the one-sample Kolmogorov-Smirnov statistic:
//               n <= 35 Miller's 1956 percentage points (J. Amer. Statist. Assoc. 51, 111-121),
//               exact to five significant digits; n > 35 the asymptotic sqrt(-ln(alpha/2)/(2n)),
//               which lies above the exact value by about 0.14/sqrt(n) relative (2.2 % at n = 40).
//   nd_krit     critical value of the Lilliefors test for normality (Lilliefors 1967, J. Amer.
//               Statist. Assoc. 62, 399-402), printed with three decimals; rows 21-24 and 26-29
//               interpolated linearly; n > 30 the asymptotic 0.805/sqrt(n) and 0.886/sqrt(n).
//               Against a simulation of the statistic in R (200000 samples per n, standard error
//               5e-5) the rows 4 to 30 lie within -0.0056 and +0.0067 of the true quantiles (the
//               largest at n = 4), so they are good to about +-0.007, not to their three decimals.
//   r_dat       critical value from a table of 40 sample sizes (3 to 1000), linear interpolation
//               between rows and linear extrapolation beyond 1000. The table holds the upper alpha
//               quantile of the largest of n standard normal values, qnorm((1 - alpha)^(1/n)), to
//               within 0.0044; the lines between rows lie up to 0.016 below it. The straight
//               line beyond 1000 grows without bound while the quantile grows like sqrt(2 ln n):
//               at n = 32767 it gives 11.69 for alpha = 0.10 where the quantile is 4.51, and from
//               n = 12524 on the value for 0.10 lies above the one for 0.05.
//   klassen_zaehlung, klassen_pruefung  class counts of a chi-square test and the rule that at most
//               a fifth of the classes may hold fewer than 5 values and none may be empty.
//
// The table values are single-precision constants; a result read from a table is that float.
#include "evaluation/stat_intern.h"
#include "evaluation/stat_tests.h"

#include <cmath>
#include <string>

using stat_intern::eng;

namespace {

// Column of a significance level: 0 for the 0.10 window, 1 for the 0.05 window, -1 for none.
// The 0.10 window is tested first; both ends belong to a window.
int spalte(double alpha)
{
    if (alpha >= 0.09 && alpha <= 0.11)
        return 0;
    if (alpha >= 0.049 && alpha <= 0.051)
        return 1;
    return -1;
}

// Kolmogorov-Smirnov, n = 1 to 35: alpha 0.10, alpha 0.05.
constexpr float kKolmogorov[35][2] = {
    {0.95f, 0.975f},       {0.77639f, 0.84189f}, {0.63604f, 0.7076f},  {0.56522f, 0.62394f},
    {0.50945f, 0.56328f},  {0.46799f, 0.51926f}, {0.43607f, 0.48342f}, {0.40962f, 0.45427f},
    {0.38746f, 0.43001f},  {0.36866f, 0.40925f}, {0.35242f, 0.39122f}, {0.33815f, 0.37543f},
    {0.32549f, 0.36143f},  {0.31417f, 0.3489f},  {0.30397f, 0.3376f},  {0.29472f, 0.32733f},
    {0.28627f, 0.31796f},  {0.27851f, 0.30936f}, {0.27135f, 0.30143f}, {0.26473f, 0.29408f},
    {0.25857f, 0.28724f},  {0.25283f, 0.28087f}, {0.24746f, 0.2749f},  {0.24242f, 0.26931f},
    {0.23767f, 0.26404f},  {0.2332f, 0.25907f},  {0.22897f, 0.25438f}, {0.22497f, 0.24993f},
    {0.22117f, 0.24571f},  {0.21756f, 0.2417f},  {0.21412f, 0.23788f}, {0.21084f, 0.23424f},
    {0.20771f, 0.23076f},  {0.20471f, 0.22743f}, {0.20185f, 0.22425f},
};

// Lilliefors, n = 4 to 30: alpha 0.10, alpha 0.05.
constexpr float kLilliefors[27][2] = {
    {0.352f, 0.381f},   {0.315f, 0.337f},   {0.294f, 0.319f},   {0.276f, 0.300f},
    {0.261f, 0.285f},   {0.249f, 0.271f},   {0.239f, 0.258f},   {0.230f, 0.249f},
    {0.223f, 0.242f},   {0.214f, 0.234f},   {0.207f, 0.227f},   {0.201f, 0.220f},
    {0.195f, 0.213f},   {0.189f, 0.206f},   {0.184f, 0.200f},   {0.179f, 0.195f},
    {0.174f, 0.190f},   {0.1708f, 0.1866f}, {0.1676f, 0.1832f}, {0.1644f, 0.1798f},
    {0.1612f, 0.1764f}, {0.158f, 0.173f},   {0.1552f, 0.1706f}, {0.1524f, 0.1682f},
    {0.1496f, 0.1658f}, {0.1468f, 0.1634f}, {0.144f, 0.161f},
};

struct Zeile {
    int16_t n;
    float wert[2]; // alpha 0.10, alpha 0.05
};

constexpr Zeile kUmfang[40] = {
    {3, {1.819563f, 2.122953f}},    {4, {1.945366f, 2.236436f}},    {5, {2.038621f, 2.320415f}},
    {6, {2.111451f, 2.387467f}},    {7, {2.173628f, 2.444960f}},    {8, {2.225568f, 2.490812f}},
    {9, {2.270976f, 2.533870f}},    {10, {2.309533f, 2.570470f}},   {11, {2.346845f, 2.600751f}},
    {12, {2.378228f, 2.633003f}},   {13, {2.406249f, 2.660397f}},   {14, {2.434918f, 2.683975f}},
    {15, {2.459935f, 2.705806f}},   {16, {2.481985f, 2.729060f}},   {17, {2.501987f, 2.749636f}},
    {18, {2.523872f, 2.767979f}},   {19, {2.543551f, 2.784443f}},   {20, {2.561355f, 2.799309f}},
    {21, {2.577553f, 2.816670f}},   {22, {2.592364f, 2.832674f}},   {23, {2.607509f, 2.847317f}},
    {24, {2.623265f, 2.860768f}},   {25, {2.637815f, 2.873171f}},   {30, {2.696689f, 2.930369f}},
    {35, {2.750190f, 2.977644f}},   {40, {2.791593f, 3.017779f}},   {45, {2.831085f, 3.054905f}},
    {50, {2.864918f, 3.084777f}},   {55, {2.892915f, 3.112550f}},   {60, {2.921325f, 3.140120f}},
    {100, {3.077319f, 3.285455f}},  {200, {3.278434f, 3.476994f}},  {300, {3.390106f, 3.583727f}},
    {400, {3.470096f, 3.659946f}},  {500, {3.529446f, 3.714609f}},  {600, {3.577204f, 3.762696f}},
    {700, {3.616521f, 3.797358f}},  {800, {3.652924f, 3.833733f}},  {900, {3.681608f, 3.863070f}},
    {1000, {3.706783f, 3.886684f}},
};

// Straight line through the rows u and o at n.
double gerade(const Zeile& u, const Zeile& o, int s, int n)
{
    return u.wert[s] + (static_cast<double>(o.wert[s]) - u.wert[s]) * (n - u.n) / (o.n - u.n);
}

} // namespace

double d_krit(int16_t n, double alpha)
{
    // Below one value the table has no row.
    if (n < 1)
        abbruch("d_krit: kein kritischer Wert fuer n");
    if (n <= 35) {
        const int s = spalte(alpha);
        if (s < 0)
            abbruch("d_krit: Signifikanzniveau nicht korrekt");
        return kKolmogorov[n - 1][s];
    }
    // n > 35: any level in (0, 2]; ln(alpha/2) has no value for alpha <= 0.
    if (!(alpha > 0.0))
        abbruch("d_krit: Signifikanzniveau nicht korrekt");
    const double v = -0.5 * std::log(alpha / 2.0) / n;
    if (v < 0.0)
        abbruch("d_krit: negative Q-Wurzel");
    return std::sqrt(v);
}

double nd_krit(int16_t n, double alpha)
{
    if (n < 4)
        abbruch("nd_krit: kein kritischer Wert fuer n");
    const int s = spalte(alpha);
    if (n <= 30) {
        if (s < 0)
            abbruch("nd_krit1: Signifikanzniveau nicht korrekt");
        return kLilliefors[n - 4][s];
    }
    if (s < 0)
        abbruch("nd_krit2: Signifikanzniveau nicht korrekt");
    return (s == 0 ? 0.805 : 0.886) / std::sqrt(static_cast<double>(n));
}

double r_dat(int16_t n, double alpha)
{
    // The table starts at three values.
    if (n < 3)
        abbruch("r_dat: kein kritischer Wert fuer n");
    const int s = spalte(alpha);
    constexpr int kZeilen = sizeof(kUmfang) / sizeof(kUmfang[0]);
    for (int i = 0; i < kZeilen; ++i) {
        if (kUmfang[i].n == n) {
            if (s < 0)
                abbruch("r_dat1: a_lpha-Wert nicht korrekt");
            return kUmfang[i].wert[s];
        }
        // 3 < n < 1000 between two rows: the first row above n and the one before it.
        if (kUmfang[i].n > n) {
            if (s < 0)
                abbruch("r_dat2: a_lpha-Wert nicht korrekt");
            return gerade(kUmfang[i - 1], kUmfang[i], s, n);
        }
    }
    // n > 1000: the line through the rows 900 and 1000.
    if (s < 0)
        abbruch("r_dat3: a_lpha-Wert nicht korrekt");
    return gerade(kUmfang[kZeilen - 2], kUmfang[kZeilen - 1], s, n);
}

void klassen_zaehlung(const float* x, int16_t n, int16_t* zaehler, int16_t k, float* breite)
{
    if (n < 1)
        return;
    const float erster = x[0];
    const float letzter = x[n - 1];
    const float w = eng(std::fabs(static_cast<double>(erster) - letzter) / k);
    *breite = w;
    for (int i = 0; i < n; ++i) {
        float lo = erster;
        float hi = eng(static_cast<double>(erster) + w);
        for (int j = 0; j < k; ++j) {
            if (j < k - 1) {
                if (lo <= x[i] && x[i] < hi)
                    ++zaehler[j];
            } else {
                // The summed bounds may end just below the largest value; it still belongs here.
                const float oben = hi < letzter ? letzter : hi;
                if (lo <= x[i] && x[i] <= oben)
                    ++zaehler[j];
            }
            lo = eng(static_cast<double>(lo) + w);
            hi = eng(static_cast<double>(hi) + w);
        }
    }
}

int16_t klassen_pruefung(const int16_t* zaehler, int16_t k)
{
    if (k == 1)
        return 2;
    int klein = 0;
    for (int j = 0; j < k; ++j) {
        if (zaehler[j] == 0)
            return 0;
        if (zaehler[j] < 5)
            ++klein;
    }
    return klein <= k / 5 ? 1 : 0;
}
