// The evaluation run of the cumulative-frequency chart: every series through vk_e7.
//
// For each series (at most ten, and none beyond the tenth element) the run writes its numbers
// to "temp.txt" and the batch "st.bat" (vk_e7, then "copy temp.txt end.txt"), starts the batch
// through "summenh.pif" in the program directory, waits for "end.txt" while the window messages
// run, and reads the sorted values with their probits from "vornek.pkt" and the fitted probit
// line from lines 2 and 3 of "vornek.erg". Only a run in which every series succeeded stores
// its results in the chart (aSummData, aSummProbit, aSummAusgl, lSummData); a stopped run
// leaves the chart as it was. "temp.txt", "vornek.pkt", "vornek.erg" and "abbruch.err" are
// erased at the end; "st.bat", "end.txt" and vk_e7's report "Protokol" stay.
//
// The exchange files have fixed names in the program directory, which all instances of the
// program share: a run holds the lock of "summenh.lck" there from its first file to its
// clean-up, and a run of another instance meanwhile is told so and touches nothing.
//
// The wait for "end.txt" ends also when the batch has ended without making it (the batch was
// stopped, or its copy failed): that series fails with the run's error message. So does a series
// for which vk_e7 ended with a fault (a non-zero exit status: a write error, say), whose
// "vornek.erg" lacks the line of lines 2 and 3 (all values equal, for instance), or whose
// "vornek.pkt" does not hold one whole line per value; a work file that cannot be written
// whole stops the run too. The message names the series ("Spalte 3") and the reason: what
// vk_e7 said in "abbruch.err", and for the log-normal model values not above 0. "&Abbruch" of
// the progress dialog stops the batch and the run, silently.
#pragma once

#include <string>
#include <vector>

class TGraph;
namespace fw {
class TMeter;
class TMeterDialog;
}  // namespace fw

// The command of menu item 601 "&Neu berechnen" (enabled while the frame's chart type is 6):
// with lAsk the question "Soll Berechnung gestartet werden?" first; then the progress dialog
// "Summenhäufigkeit wird berechnet", in which the run works, and a paint of the chart. False
// when the user declined, else true.
bool CALC_SUMME(TGraph& oGraph, bool lAsk = false);

// The run itself, from inside the progress dialog; lCancel is the dialog's "&Abbruch".
void CALC2_SUMM(fw::TMeter& oMeter, fw::TMeterDialog& oDialog, TGraph& oGraph, const bool& lCancel);

// Where the run works and how long it pauses.
struct EvalRunSettings {
    std::string cDir;              // the exchange folder: "" is the program directory
    int nSettleMs = 1000;          // after "end.txt": at most this long for the batch to end
    int nFinalPauseMs = 1000;      // after a successful run, with the full meter shown
};
EvalRunSettings& EvalRun();

// One line of a blank-delimited result file as numbers (a run of blanks is one separator).
std::vector<double> ResultNumbers(const std::string& cLine);
// The text image of a value in "temp.txt": 20 characters with 8 decimals, right-aligned; a
// value too wide for that grows to the left rather than lose digits.
std::string TempValueText(double nValue);
