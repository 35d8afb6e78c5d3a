// Value ranges and even axis scales.
//
// SetAllMinMax finds, per value axis, the smallest and largest number of the unfiltered series
// assigned to it and turns every automatically scaled range into an even scale; SetMinMax
// widens one axis by an edited cell. The scale search BEMASSUNG picks, from a fixed table of
// 51 steps, the count of 4 to 7 intervals whose step lies nearest the raw step.
#pragma once

#include <array>

// The step table, ascending (the search order).
extern const std::array<double, 51> kScaleSteps;

// Moves the range to include 0: a range at or above 0 starts at 0, one at or below 0 ends at 0.
void OPT_MINMAX(double& nMin, double& nMax);

// The scale search. Answers false and changes nothing when nMin is not below nMax; answers false
// with the fall-back scale (0 to 10, 5 intervals of 2, minor 1) when no step fits.
// lLog: whole decades from 1 up, or from the decade of nMin when it lies between 0 and 1 (nMajor
// the number of decades, nMinor 1, nCount unchanged). The automatic scales pass the smallest
// value above 0 as nMin, so every positive value is on the axis.
bool BEMASSUNG(double& nMin, double& nMax, double& nCount, double& nMajor, double& nMinor, bool lLog = false);

// The fall-back scale of the search; a logarithmic axis falls back to one decade, 1 to 10.
void FallbackScale(double& nMin, double& nMax, double& nMajor, double& nMinor, bool lLog);

// True when an axis can step through the scale: a major step above 0, a minimum below the
// maximum, and on a logarithmic axis a minimum above 0. (A logarithmic bound of exactly 0 is
// drawn as 0.00001, so a minimum of 0 counts as drawable there.)
bool ScaleDrawable(double nMin, double nMax, double nMajor, bool lLog);

// Gives an undrawable scale the fall-back scale; answers whether it had to.
bool MakeScaleDrawable(double& nMin, double& nMax, double& nMajor, double& nMinor, bool lLog);
