// MSGMETER: a modal progress dialog that runs a job.
//
//   MSGMETER([&](fw::TMeter& oMeter, fw::TMeterText& oText, fw::TMeterDialog& oDlg, bool& lCancel) {
//       oMeter.SetTotal(nRecords);
//       for (int i = 1; i <= nRecords && !lCancel; ++i) { ...; oMeter.Set(i); SysRefresh(); }
//   }, "Bitte warten", "Daten importieren");
//
// The dialog (caption cTitle) shows the text cMsg, a meter (total 10 at the start, position 0)
// and the button "&Abbruch", whose press sets the cancel flag. Once the dialog is up it runs the
// job with the meter, the text, the dialog and the cancel flag; when the job returns, the flag
// is set and the dialog ends. The dialog closes only while the cancel flag is set, so the job
// may end it early only after setting the flag. The job keeps the program responsive by
// letting pending messages run.
//
// Under a ModalScript (tests) nothing is shown: the answer's steps run first, standing for what
// the user does while the job runs (press(MSGMETER_ABBRUCH) presses "&Abbruch", call() looks
// at the dialog), then the job runs. The record holds the caption, the text as the job left it
// (kind "text", id MSGMETER_TEXT), the meter ("meter", id MSGMETER_METER, text "position/total")
// and the button.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace fw {

enum : int { MSGMETER_TEXT = 101, MSGMETER_METER = 102, MSGMETER_ABBRUCH = 103 };

struct MeterState;

// The meter: a total (0 allowed: the bar stays empty) and the current position.
class TMeter {
public:
    explicit TMeter(MeterState* s) : s_(s) {}
    void SetTotal(double nTotal);
    void Set(double nActual);
    double nTotal() const;
    double nActual() const;

private:
    MeterState* s_;
};

class TMeterText {
public:
    explicit TMeterText(MeterState* s) : s_(s) {}
    void SetText(const std::string& cText);

private:
    MeterState* s_;
};

class TMeterDialog {
public:
    explicit TMeterDialog(MeterState* s) : s_(s) {}
    // Ends the dialog; refused (false) while the cancel flag is not set.
    bool End();
    // Presses "&Abbruch" as the user would.
    void PressCancel();
    std::string cTitle() const;

private:
    MeterState* s_;
};

using MeterAction = std::function<void(TMeter& oMeter, TMeterText& oText, TMeterDialog& oDlg, bool& lCancel)>;

}  // namespace fw

void MSGMETER(fw::MeterAction bAction = {}, std::string cMsg = "Bearbeite...", std::string cTitle = "Bitte warten");
