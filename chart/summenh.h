// The cumulative-frequency chart (chart type 6): each series as a sample on probability paper.
//
// The sorted values lie on the numeric horizontal axis (linear for the normal model, subtype 0;
// logarithmic for the log-normal model, subtype 1), their plotting positions as probits on the
// probability axis (value axis 1 of kind 2), with the fitted probit line and up to two
// percentile marks per series. Points and lines come from the evaluation run (evalrun.h),
// which fills aSummData, aSummProbit and aSummAusgl and sets lSummData; until then the chart
// shows "Keine Daten berechnet".
//
// Element e draws the series at sheet index e + 1. Hot spots: a marker 3000 + e (the double
// click opens "summenh_optik"), a percentile label 4000 + e (opens "percentil").
#pragma once

#include <string>

class TGraph;

// The lower and upper end of the probability axis: the probits of 1 % and 99 %.
constexpr double kProbitLow = 2.673215;
constexpr double kProbitHigh = 7.326785;

// The chooser "Summenhäufigkeit auswählen" (menu item 520, button "btn_summenh"): both apply
// buttons assign the whole chart; applying also drops the computed results. True when a choice
// was applied; the frame then sets its current chart type nGTyp to 6.
bool CH_SUMMENH(TGraph& oGraph, int* pnSubType = nullptr);

// Set-up of element n as a cumulative-frequency element (run by SetGrObject): hit kind 3, the
// numeric horizontal axis in the scale of the model, both grids, value axis 1 the probability
// axis and axes 2 and 3 hidden; the drawer for subtypes 0 and 1. The results are dropped.
void SUMMENH_IN(TGraph& oGraph, int nElement);

// The drawer of the whole chart (element 1's bDraw): markers, fitted lines, percentile marks.
void SUMMENH0(TGraph& oGraph);

// The probit of a percentage (the normal quantile after Abramowitz and Stegun 26.2.23, plus 5);
// p from just above 0 to just below 100.
double CALC_PROBI(double nPercent);

// The text of a percentile label: x with 4 decimals below 1, 3 below 10, 2 below 100, 1 below
// 1000, else none, without blanks.
std::string PercentileText(double x);

// The look of element n's series: "summenh_optik" (fitted line, markers, the largest number of
// markers); its buttons 303 and 304 open the two dialogs below at once.
void EDIT_SUMME(TGraph& oGraph, int nElement);
// The plotting-position variant: "berechnung_summenh" (Tukey or i/n); OK drops the results.
void BERECH_SUM(TGraph& oGraph, int nElement);
// The two percentile marks of element n: "percentil".
void EDIT_PERCE(TGraph& oGraph, int nElement);
