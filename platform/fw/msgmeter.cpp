// The progress dialog: a QDialog laid out on the character grid of dialogs built in code, or
// a scripted run under the modal driver.
#include "platform/fw/msgmeter.h"

#include "platform/fw/dialog.h"
#include "platform/fw/modal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fw {

// Shared by the three handles TMeter, TMeterText and TMeterDialog. It lives on the stack of
// MSGMETER, so no handle may be used after that call returns. The widget pointers are set only
// while shown() runs; in a scripted run they stay null and only the values change.
struct MeterState {
    std::string title, text;
    double total = 10, actual = 0;
    bool cancel = false;
    bool ended = false;
    QDialog* dialog = nullptr;
    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
    void show()
    {
        if (!bar)
            return;
        // Avoids dividing by zero and shows an empty bar.
        if (total <= 0) {
            bar->setRange(0, 1);
            bar->setValue(0);
        } else {
            bar->setRange(0, 1000);
            // Scaled to thousandths, so fractional totals still move the bar: 3 of 10 gives 300.
            // The clamp holds 12 of 10 at 1000 and a negative count at 0.
            bar->setValue(int(std::lround(std::clamp(actual / total, 0.0, 1.0) * 1000)));
        }
    }
    bool end()
    {
        // Refused until the cancel flag is up; the dialog then stays open and the caller gets
        // false.
        if (!cancel)
            return false;
        ended = true;
        if (dialog)
            dialog->accept();
        return true;
    }
};

void TMeter::SetTotal(double n)
{
    s_->total = n;
    s_->show();
}
void TMeter::Set(double n)
{
    s_->actual = n;
    s_->show();
}
double TMeter::nTotal() const { return s_->total; }
double TMeter::nActual() const { return s_->actual; }

void TMeterText::SetText(const std::string& t)
{
    s_->text = t;
    if (s_->label)
        s_->label->setText(QString::fromStdString(t));
}

bool TMeterDialog::End() { return s_->end(); }
// Only raises the flag. The dialog goes away later, through End or when the action returns.
void TMeterDialog::PressCancel() { s_->cancel = true; }
std::string TMeterDialog::cTitle() const { return s_->title; }

namespace {

// A dialog that closes only while the cancel flag is set.
class MeterWidget : public QDialog {
public:
    explicit MeterWidget(MeterState* s) : QDialog(QApplication::activeWindow()), s_(s) {}

protected:
    // Escape arrives here; without the flag it is swallowed and the dialog stays.
    void reject() override
    {
        if (s_->cancel)
            QDialog::reject();
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (s_->cancel)
            e->accept();
        else
            e->ignore();
    }

private:
    MeterState* s_;
};

std::string meterText(const MeterState& s)
{
    char buf[64];
    // %g drops trailing zeros, so 3 of 10 reads "3/10" and 2.5 of 10 reads "2.5/10".
    std::snprintf(buf, sizeof buf, "%g/%g", s.actual, s.total);
    return buf;
}

void scripted(MeterState& s, const MeterAction& action)
{
    ModalTicket t = TakeModalAnswer(ModalKind::Meter, {}, s.title);
    TMeter meter(&s);
    TMeterText text(&s);
    TMeterDialog dlg(&s);
    ModalRecord r;
    r.kind = ModalKind::Meter;
    r.title = s.title;
    r.buttons = {"&Abbruch"};
    // All steps run before the action starts, so a scripted press means that the action begins
    // with the cancel flag already set.
    for (const ModalStep& step : t.answer.steps()) {
        switch (step.op) {
        case ModalStep::Op::Press:
            if (step.id != MSGMETER_ABBRUCH)
                throw ModalScriptError("the progress dialog \"" + s.title + "\" has no button " +
                                       std::to_string(step.id));
            s.cancel = true;
            break;
        case ModalStep::Op::Call: step.call(); break;
        case ModalStep::Op::Close:
            // Mirrors the real dialog, which ignores its close box until cancelled: press then
            // close records closed, a close alone changes nothing.
            if (s.cancel)
                r.closed = true;
            break;
        default: throw ModalScriptError("the progress dialog takes presses of \"&Abbruch\", calls and closes");
        }
    }
    if (action)
        action(meter, text, dlg, s.cancel);
    // The flags end up as they do after a real run. The record is filled after the action, so it
    // holds the last text and the final count.
    s.cancel = true;
    s.ended = true;
    r.text = s.text;
    ControlRecord say;
    say.id = MSGMETER_TEXT;
    say.kind = "text";
    say.text = s.text;
    ControlRecord bar;
    bar.id = MSGMETER_METER;
    bar.kind = "meter";
    bar.text = meterText(s);
    ControlRecord button;
    button.id = MSGMETER_ABBRUCH;
    button.kind = "button";
    button.text = "&Abbruch";
    r.controls = {say, bar, button};
    RecordModal(t.slot, std::move(r));
}

void shown(MeterState& s, const MeterAction& action)
{
    // rows 5 to 11 and columns 5 to 45 of the character grid
    const int cw = TDialog::CharWidth, ch = TDialog::CharHeight;
    auto x = [&](double col) { return int(std::lround(col * cw)); };
    auto y = [&](double row) { return int(std::lround(row * ch)); };
    // Declared before its children on purpose: locals die in reverse order, so label, bar and
    // button detach from the dialog first and it does not delete them a second time.
    MeterWidget dlg(&s);
    s.dialog = &dlg;
    dlg.setWindowTitle(QString::fromStdString(s.title));
    dlg.setFixedSize(x(45 - 5), y(11 - 5));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    dlg.setFont(f);
    QLabel label(QString::fromStdString(s.text), &dlg);
    label.setGeometry(x(0.5), y(0.2), 130, std::max(10, label.sizeHint().height()));
    s.label = &label;
    QProgressBar bar(&dlg);
    bar.setTextVisible(false);
    bar.setGeometry(x(0.5), y(1) + 4, 150, 10);
    s.bar = &bar;
    // Totals are already in the state, but the bar has only now been attached, so it is brought up
    // to date here.
    s.show();
    QPushButton cancel(QStringLiteral("&Abbruch"), &dlg);
    cancel.setGeometry(x(9.5), y(2.5), std::max(32, cancel.sizeHint().width()), std::max(13, cancel.sizeHint().height()));
    // The click does not stop the action; it has to look at the flag itself, and the click gets
    // through only when the action lets Qt process events.
    QObject::connect(&cancel, &QPushButton::clicked, [&s] { s.cancel = true; });
    if (QScreen* scr = QGuiApplication::primaryScreen())
        dlg.move(scr->availableGeometry().center() - QPoint(dlg.width() / 2, dlg.height() / 2));
    // A zero timer fires once exec() below has its event loop running, so the action works with
    // the dialog open.
    QTimer::singleShot(0, &dlg, [&] {
        TMeter meter(&s);
        TMeterText text(&s);
        TMeterDialog d(&s);
        if (action && !s.ended)
            action(meter, text, d, s.cancel);
        // Raised so that end() does not refuse. An action that has already ended the dialog skips
        // that call.
        s.cancel = true;
        if (!s.ended)
            s.end();
    });
    dlg.exec();
    // The widgets die when this function returns, so the state must not keep pointing at them.
    s.dialog = nullptr;
    s.label = nullptr;
    s.bar = nullptr;
}

}  // namespace

}  // namespace fw

void MSGMETER(fw::MeterAction bAction, std::string cMsg, std::string cTitle)
{
    // Lets ModalDepth() count the progress dialog while the action runs, including for boxes the
    // action opens.
    fw::ModalScope scope;
    fw::MeterState s;
    s.title = std::move(cTitle);
    s.text = std::move(cMsg);
    if (fw::ModalScripted())
        fw::scripted(s, bAction);
    else
        fw::shown(s, bAction);
}
