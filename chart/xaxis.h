// The horizontal axis: a category axis (one interval per sheet line of the categories, labelled
// with the category texts, one title, or the dates and times of a time range) or a numeric axis
// (linear or logarithmic, used by the cumulative-frequency chart).
//
// Drawing the axis leaves behind X_aEint ({left edge, width, number of intervals}) and X_bPixel
// (category boundary index, or value on the numeric axis, to pixel column); the series drawers
// use both in the same run.
#pragma once

#include <string>

#include "platform/rt/value.h"
#include "platform/win/gdi/gdi.h"

class TGraph;

// Draws the category axis (X_nShow 1).
void SHOW_1XACH(TGraph& g);
// Draws the numeric axis (X_nShow 2).
void SHOW_2XACH(TGraph& g);

// What the group texts of a time range remember between two labels.
struct GroupState {
    std::string cPrev;        // the previous group text
    bool lCurSet = false;     // the current group has a start column
    double nCurStart = 0;
    bool lPrevSet = false;    // the previous group has a start column
    double nPrevStart = 0;
    double nLastLeft = -1000; // left edge of the last group text drawn
};
// The group step: when the new group text differs from the previous one, the previous group's
// text is drawn centred under its span, one font height below the label row nRow. Only with a
// time range.
void CHK_GRP_TX(TGraph& g, HFONT hFont, const std::string& cGroup, GroupState& s, double nCol, double nRow);

// The label and the group text of category i (from 0) of the time range aZeitraum
// ({unit, start time "hh:mm:ss", start date, ...}).
struct TimeLabel {
    std::string cLabel;
    std::string cGroup;
};
TimeLabel ZeitraumLabel(const rt::Value& aZeitraum, int i);

// The property dialog "edit_xachse"; OK writes back and sets lGeaendert.
void EDIT_XACHS(TGraph& g);
// The time-range dialog "edit_zeitraum".
void CH_ZEITRAU(TGraph& g);
// The scaling dialog "x_skalierung" of the numeric axis.
void X_SKAL(TGraph& g);
