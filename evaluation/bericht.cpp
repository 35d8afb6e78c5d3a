// vk_e7: the body of the report "Protokol", after the header that main writes: the sample, the
// fitted distributions and their parameters with confidence intervals (a table 80 columns wide),
// then the three tables of the "4 von 5" rule (102 columns). Column I ("ueblich", i/n) stands left
// of column T (Tukey) in every row.
#include "evaluation/auswertung.h"
#include "evaluation/vk_e7.h"

#include <string>

namespace {

// Blank row of the 80-column table: 24 characters for the label and 26 for each value column
// between the four "I". A row added to this table has to keep these widths or the right border
// shifts.
const char* const kLeer = "I                        I                          I                          I\n";
const char* const kHinweis = "I(P groesser als 1-alpha)I                          I                          I\n";
// The only one of these row texts that is itself a format. Its widths are minimums: a bound such
// as 123456.7890 needs 11 places and would push the border out of a %10.4f field by one.
const char* const kKonfidenz = "I mit Konfidenzintervall I [%11.4f,%10.4f] I [%11.4f,%10.4f] I\n";
const char* const kBerechnung =
    "I Berechnung             I              ueblich                I                Tukey                I\n";
// Indexed by Paar, so the order has to stay UNTEN, MITTE, OBEN. The trailing blank belongs to the
// 102-column layout, as the value formats start directly with a number.
const char* const kZeilen[3] = {"I mu_min, sigma_min      I ", "I mu, sigma              I ",
                                "I mu_max, sigma_max      I "};

void linie(std::FILE* aus, int breite)
{
    // The round parentheses matter: braces would build a string of two characters. The temporary
    // string lives until the call has returned, so its c_str() pointer is valid throughout.
    dos_printf(aus, "%s\n", std::string(static_cast<size_t>(breite), '=').c_str());
}

// A row of the first table with one value per column; zeile is the row label up to its "I".
void wert(std::FILE* aus, const char* zeile, double i, double t)
{
    // The label goes in as an argument and not as part of the format, so labels may hold a plain
    // "%", as in "80%-Quantil".
    dos_printf(aus, "%s %12.4f             I %12.4f             I\n", zeile, i, t);
}

// Prints lower and upper bound of column I, then of column T, in the order given; nothing is
// sorted here.
void konfidenz(std::FILE* aus, double iu, double io, double tu, double to)
{
    dos_printf(aus, kKonfidenz, iu, io, tu, to);
}

// An entry of block B: a value row, its bounds, the note and an empty row.
void eintrag(std::FILE* aus, const char* zeile, const double w[2], const double g[4])
{
    wert(aus, zeile, w[0], w[1]);
    konfidenz(aus, g[0], g[1], g[2], g[3]);
    dos_printf(aus, "%s", kHinweis);
    dos_printf(aus, "%s", kLeer);
}

// The name is set into the running sentences above the tables of block D.
const char* verteilungsname(const Auswertung& e)
{
    return e.lognormal() ? "Lognormalverteilung" : "Normalverteilung";
}

// Block A of the report: the sample and the fitted distribution of x.
void teil_a(std::FILE* aus, const Auswertung& e)
{
    const Spalte& I = e.I;
    const Spalte& T = e.T;
    const double x1 = e.x[0];
    // Needs at least one value, since n = 0 would index x[-1]. Minimum, maximum and range also
    // rely on the ascending order of the sample.
    const double xn = e.x[e.n - 1];

    dos_printf(aus, " \n");
    linie(aus, 80);
    dos_printf(aus, "I Berechnung von         I  i/n-Summenhaeufigkeit   I Tukey-Summenhaeufigkeit  I\n");
    linie(aus, 80);
    dos_printf(aus, "I Stichprobe             I                          I                          I\n");
    dos_printf(aus, "%s", kLeer);
    // Eight decimals instead of the four of wert, because b can be small: a slope of 0.00012345
    // would otherwise appear as 0.0001.
    dos_printf(aus, "I Parameter a (Probit)   I %16.8f         I %16.8f         I\n", I.a, T.a);
    dos_printf(aus, "I Parameter b (Probit)   I %16.8f         I %16.8f         I\n", I.b, T.b);
    dos_printf(aus, "%s", kLeer);
    // The statistics from here to the distribution-free quantile come from the sample alone, not
    // from a fitted line, so both columns show the same number.
    wert(aus, "I Max. Stichprobenwert   I", xn, xn);
    wert(aus, "I Min. Stichprobenwert   I", x1, x1);
    wert(aus, "I Stichprobenspannweite  I", xn - x1, xn - x1);
    wert(aus, "I Stichprobenmittelwert  I", e.xquer, e.xquer);
    wert(aus, "I Stichprobenstandardabw I", e.s, e.s);
    wert(aus, "I Variationskoeffizient  I", e.variationskoeffizient(), e.variationskoeffizient());
    dos_printf(aus, "%s", kLeer);
    dos_printf(aus, "I verteilungsfreie       I                          I                          I\n");
    dos_printf(aus, "I Stichpr.schaetzg. fuer I                          I                          I\n");
    wert(aus, "I das theor. 80%-Quantil I", e.q80, e.q80);
    konfidenz(aus, e.xr, e.xu, e.xr, e.xu);
    dos_printf(aus, "%s", kHinweis);
    dos_printf(aus, "%s", kLeer);
    if (e.lognormal())
        dos_printf(aus, "I Lognormalverteilung    I       Anzahl = N-1       I        Anzahl = N        I\n");
    else
        dos_printf(aus, "I Normalverteilung       I       Anzahl = N-1       I        Anzahl = N        I\n");
    dos_printf(aus, "%s", kLeer);
    wert(aus, "I Zentralwert            I", I.median, T.median);
    wert(aus, "I Dichtemittel           I", I.mode, T.mode);
    wert(aus, "I Mittelwert             I", I.mean, T.mean);
    wert(aus, "I Standardabweichung     I", I.sd, T.sd);
    wert(aus, "I Variationskoeffizient  I", I.cv, T.cv);
    // Formed here from the middle pair, while the neighbouring rows print stored fields. With mu =
    // 2 and sigma = 0.5 it gives 2.5 in the normal model and exp(2.5) = 12.1825 in the log-normal
    // one.
    wert(aus, "I 84.13%-Wert            I", e.q84(I, MITTE), e.q84(T, MITTE));
    wert(aus, "I Streufaktor            I", I.spread, T.spread);
    dos_printf(aus, "%s", kLeer);
}

// Block B of the report: the parameters with their confidence intervals.
void teil_b(std::FILE* aus, const Auswertung& e)
{
    const Spalte& I = e.I;
    const Spalte& T = e.T;
    {
        const double w[2] = {I.mu[MITTE], T.mu[MITTE]};
        // Each bound takes its mu and sigma from the same pair, here and in the entries below.
        const double g[4] = {I.mu[UNTEN], I.mu[OBEN], T.mu[UNTEN], T.mu[OBEN]};
        eintrag(aus, e.lognormal() ? "I Parameter m            I" : "I Mittelwert mu          I", w, g);
    }
    {
        const double w[2] = {I.sigma[MITTE], T.sigma[MITTE]};
        const double g[4] = {I.sigma[UNTEN], I.sigma[OBEN], T.sigma[UNTEN], T.sigma[OBEN]};
        eintrag(aus, e.lognormal() ? "I Parameter s            I" : "I Standardabw. sigma     I", w, g);
    }
    // In the log-normal model the two entries above are on the scale of ln x, so mean and standard
    // deviation follow on the measured scale. For mu = 0 and sigma = 1 they are exp(0.5) = 1.6487
    // and sqrt((e - 1) * e) = 2.1612.
    if (e.lognormal()) {
        {
            const double w[2] = {Auswertung::ln_mittel(I, MITTE), Auswertung::ln_mittel(T, MITTE)};
            const double g[4] = {Auswertung::ln_mittel(I, UNTEN), Auswertung::ln_mittel(I, OBEN),
                                 Auswertung::ln_mittel(T, UNTEN), Auswertung::ln_mittel(T, OBEN)};
            eintrag(aus, "I Mittelwert             I", w, g);
        }
        {
            const double w[2] = {Auswertung::ln_sigma(I, MITTE), Auswertung::ln_sigma(T, MITTE)};
            const double g[4] = {Auswertung::ln_sigma(I, UNTEN), Auswertung::ln_sigma(I, OBEN),
                                 Auswertung::ln_sigma(T, UNTEN), Auswertung::ln_sigma(T, OBEN)};
            eintrag(aus, "I Standardabweichung     I", w, g);
        }
    }
    // No case distinction is needed, because q84 applies exp itself in the log-normal model.
    const double w[2] = {e.q84(I, MITTE), e.q84(T, MITTE)};
    const double g[4] = {e.q84(I, UNTEN), e.q84(I, OBEN), e.q84(T, UNTEN), e.q84(T, OBEN)};
    eintrag(aus, "I 84.13%-Wert            I", w, g);
}

// Block C of the report: the 80 % quantile, the tolerance limit, the band's auxiliary points.
void teil_c(std::FILE* aus, const Auswertung& e)
{
    const Spalte& I = e.I;
    const Spalte& T = e.T;
    wert(aus, "I theoret. 80%-Quantil   I", I.x80[MITTE], T.x80[MITTE]);
    konfidenz(aus, I.x80[UNTEN], I.x80[OBEN], T.x80[UNTEN], T.x80[OBEN]);
    dos_printf(aus, "%s", kHinweis);
    // The form feed falls inside the 80-column table: its remaining rows continue on the next page
    // without a new head.
    dos_printf(aus, "\f\n");
    // tp is the factor plus 5, thus on the probit scale: 6.5 would mean 1.5 sigma. The x value
    // below is computed from kq, not from this number.
    dos_printf(aus, "I Toleranzgrenze T(95,15)I  %12.4f            I %12.4f             I\n", e.tp, e.tp);
    dos_printf(aus, "%s", kLeer);
    // Both formats take the same two doubles and have to be changed together.
    dos_printf(aus,
               e.lognormal() ? "I x_Wert                 I  %12.4f            I %12.4f             I\n"
                             : "I x-Wert                 I  %12.4f            I %12.4f             I\n",
               e.toleranz(I, MITTE), e.toleranz(T, MITTE));
    konfidenz(aus, e.toleranz(I, UNTEN), e.toleranz(I, OBEN), e.toleranz(T, UNTEN), e.toleranz(T, OBEN));
    dos_printf(aus, "%s", kHinweis);
    dos_printf(aus, "%s", kLeer);
    dos_printf(aus, "I Hilfspkte fuer Konf.strI                          I                          I\n");
    // Left of probit 5 the larger sigma widens the lower edge, right of it the upper edge. With mu
    // 9, 10, 11 and sigma 1, 2, 3 the row p = 3 gives [3, 9], p = 5 gives [9, 11] and p = 7 gives
    // [11, 17]. A probit of two digits would shift the border.
    for (int p = 3; p <= 7; ++p)
        dos_printf(aus, "I Probit=%d (x_min,x_max) I [%11.4f,%10.4f] I [%11.4f,%10.4f] I\n", p,
                   e.x_min(I, p), e.x_max(I, p), e.x_min(T, p), e.x_max(T, p));
    linie(aus, 80);
    // No line end follows; the first text of block D begins with one.
    dos_printf(aus, "\f");
}

// The head of a table of block D: the rule, the column names and the two lines of the row labels.
void tabellenkopf(std::FILE* aus, const char* zeile1, const char* zeile2)
{
    linie(aus, 102);
    dos_printf(aus, "%s", kBerechnung);
    linie(aus, 102);
    // Both lines must bring their own line end. They are printed through "%s", so "50%-Quantil"
    // needs no doubled percent sign, unlike the sentences that are formats themselves.
    dos_printf(aus, "%s", zeile1);
    dos_printf(aus, "%s", zeile2);
    linie(aus, 102);
}

const char* const kKonfidenzintervallen =
    "I Konfidenzintervallen   I der theoretischen Verteilung        I der theoretischen Verteilung        I\n";

// Block D of the report: the three tables of the "4 von 5" rule.
void teil_d(std::FILE* aus, const Auswertung& e)
{
    const Spalte& I = e.I;
    const Spalte& T = e.T;

    // Table 1: the probability P that the 80 % sample quantile stays at or below TGRENZ.
    dos_printf(aus, "\nBei Zugrundelegung einer %s ist in einer Stichprobe\n", verteilungsname(e));
    // proben() cuts off a fraction, so a count given as 7.9 is printed as 7.
    dos_printf(aus, "der Groesse %d das 80%%-Stichprobenquantil (4 von 5) kleiner oder gleich\n", e.proben());
    dos_printf(aus, "dem Grenzwert t_80 = %12.4f mit Wahrscheinlichkeit P von\n\n", e.TGRENZ);
    tabellenkopf(aus,
                 "I Parameter aus den      I 50%-Quantil   80%-Quantil       P   I 50%-Quantil   "
                 "80%-Quantil       P   I\n",
                 kKonfidenzintervallen);
    // The loop variable is an int, as a plain enum has no ++; this works because the three pairs
    // are numbered 0 to 2 without a gap.
    for (int j = UNTEN; j <= OBEN; ++j)
        dos_printf(aus, "%s%11.4f %11.4f %11.4f I %11.4f %11.4f %11.4f I\n", kZeilen[j], I.med[j],
                   I.x80[j], I.P[j], T.med[j], T.x80[j], T.P[j]);
    linie(aus, 102);

    // Table 2: t_80 met with the probability labelled 0.999 997.
    dos_printf(aus, "\n\n\n\nBei Zugrundelegung einer %s ergibt sich\n", verteilungsname(e));
    dos_printf(aus, "in einer Stichprobe der Groesse %d der Grenzwert t_80 fuer das \n", e.proben());
    // The probability is fixed text; changing it here does not change the t80e values printed
    // below.
    dos_printf(aus, "80%%-Stichprobenquantil (4 von 5) mit Wahrscheinlichkeit P = 0.999 997 zu\n\n");
    tabellenkopf(aus,
                 "I Parameter aus den      I 50%-Quantil   80%-Quantil     t_80  I 50%-Quantil   "
                 "80%-Quantil      t_80 I\n",
                 kKonfidenzintervallen);
    for (int j = UNTEN; j <= OBEN; ++j)
        dos_printf(aus, "%s%11.4f %11.4f %11.4f I %11.4f %11.4f %11.4f I\n", kZeilen[j], I.med[j],
                   I.x80[j], I.t80e[j], T.med[j], T.x80[j], T.t80e[j]);
    linie(aus, 102);

    // Table 3: t_80 met with probability 80 % for the sample sizes 5, 12, 52 and 104.
    dos_printf(aus, "\n\n\n\nBei Zugrundelegung einer %s ergibt sich\n", verteilungsname(e));
    // This list is written out separately from kStichprobenGroessen, so a changed size has to be
    // entered in both places.
    dos_printf(aus, "in einer Stichprobe der Groesse 5/12/52/104 der Grenzwert t_80 fuer das\n");
    dos_printf(aus, "80%%-Stichprobenquantil (4 von 5) mit Wahrscheinlichkeit P = 80%% zu\n\n");
    tabellenkopf(aus,
                 "I Parameter aus den      I 80%-Quantil     Stichproben-   t_80 I 80%-Quantil     "
                 "Stichproben-   t_80 I\n",
                 "I Konfidenzintervallen   I theoret. Vert.  anzahl              I theoret. Vert.  "
                 "anzahl              I\n");
    // Rows are grouped by sample size, three pairs to a group, while t80n is indexed pair first:
    // [j][g]. The rule after each group also closes the table after the last one.
    for (int g = 0; g < 4; ++g) {
        for (int j = UNTEN; j <= OBEN; ++j)
            dos_printf(aus, "%s%11.4f %11d %11.4f I %11.4f %11d %11.4f I\n", kZeilen[j], I.x80[j],
                       kStichprobenGroessen[g], I.t80n[j][g], T.x80[j], kStichprobenGroessen[g],
                       T.t80n[j][g]);
        linie(aus, 102);
    }
}

} // namespace

// The order of the calls is fixed by the layout: teil_a opens the 80-column table, teil_b
// continues it and teil_c closes it and starts the page for teil_d. The stream is left open for
// the caller.
void bericht_schreiben(std::FILE* aus, const Auswertung& e)
{
    teil_a(aus, e);
    teil_b(aus, e);
    teil_c(aus, e);
    teil_d(aus, e);
}
