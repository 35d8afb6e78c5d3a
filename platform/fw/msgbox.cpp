// Message boxes through the modal driver: a QMessageBox in the program, a scripted answer in tests.
#include "platform/fw/msgbox.h"

#include "platform/fw/modal.h"
#include "platform/win/window_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

using namespace fw;

namespace {

// The id is what MessageBox returns when this button is pressed. Order matters in the lists below:
// the first entry is the default button, and no list is empty, so front() is valid in scripted and
// shown.
struct BoxButton {
    int id;
    const char* caption;
};

// The captions carry their mnemonics: Alt and the letter, or the letter alone, press them.
std::vector<BoxButton> buttonsOf(UINT flags)
{
    switch (flags & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "&OK"}, {IDCANCEL, "&Abbrechen"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abbruch"}, {IDRETRY, "&Wiederholen"}, {IDIGNORE, "&Ignorieren"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Ja"}, {IDNO, "&Nein"}, {IDCANCEL, "&Abbrechen"}};
    case MB_YESNO: return {{IDYES, "&Ja"}, {IDNO, "&Nein"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Wiederholen"}, {IDCANCEL, "&Abbrechen"}};
    default: return {{IDOK, "&OK"}};
    }
}

// The icon sits in the second hex digit of the flags and the button set in the first: MB_YESNO |
// MB_ICONQUESTION is 0x24, which gives 0x04 for buttonsOf and 0x20 here.
const char* iconOf(UINT flags)
{
    switch (flags & 0xF0) {
    case MB_ICONSTOP: return "stop";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "exclamation";
    case MB_ICONINFORMATION: return "information";
    default: return "";
    }
}

// What closing the box answers; 0 when it cannot be closed without a button.
int closeAnswer(const std::vector<BoxButton>& buttons)
{
    // Cancel wins wherever it stands in the list, so Retry/Cancel closes as IDCANCEL. Yes/No has
    // neither a Cancel button nor a lone OK and falls through to 0.
    for (auto& b : buttons)
        if (b.id == IDCANCEL)
            return IDCANCEL;
    if (buttons.size() == 1 && buttons[0].id == IDOK)
        return IDOK;
    return 0;
}

// Only the real box uses this; the scripted record keeps the text with its CR LF, so tests compare
// against the text as the caller passed it.
QString display(const std::string& text)
{
    QString t = QString::fromStdString(text);
    t.replace("\r\n", "\n");
    return t;
}

int scripted(const std::string& text, const std::string& title, UINT flags, const std::vector<BoxButton>& buttons)
{
    // Takes the answer before anything else, which fixes the record's slot. Boxes opened by a Call
    // step below get later slots.
    ModalTicket t = TakeModalAnswer(ModalKind::MessageBox, {}, title);
    ModalRecord r;
    r.kind = ModalKind::MessageBox;
    r.title = title;
    r.text = text;
    r.flags = flags;
    r.icon = iconOf(flags);
    for (auto& b : buttons)
        r.buttons.push_back(b.caption);

    int result = buttons.front().id;  // an empty answer presses the default button
    // The first press or close ends the box, and steps after it are not looked at. Call steps run
    // and go on to the next one, so an answer holding only calls still ends with the default
    // button.
    for (auto& step : t.answer.steps()) {
        if (step.op == ModalStep::Op::Call) {
            step.call();
            continue;
        }
        if (step.op == ModalStep::Op::Close) {
            result = closeAnswer(buttons);
            if (result == 0)
                ModalFault("the message box \"" + text + "\" has no Cancel button and cannot be closed");
            r.closed = true;
            break;
        }
        if (step.op != ModalStep::Op::Press)
            ModalFault("a message box only takes a button press or a close (\"" + text + "\")");
        bool found = false;
        for (auto& b : buttons)
            found = found || b.id == step.id;
        if (!found)
            ModalFault("the message box \"" + text + "\" has no button " + std::to_string(step.id));
        result = step.id;
        break;
    }
    r.result = result;
    // Reached only when the answer fitted: ModalFault throws, so a faulty answer leaves this slot
    // unfilled.
    RecordModal(t.slot, std::move(r));
    return result;
}

// The owner's top-level widget; the active window when there is no owner.
QWidget* ownerOf(HWND hwnd)
{
    // Tries the frame widget first and the client widget second. A handle that yields neither is
    // treated like no owner.
    QWidget* w = hwnd ? win::FrameWidget(hwnd) : nullptr;
    if (!w && hwnd)
        w = win::ClientWidget(hwnd);
    return w ? w->window() : QApplication::activeWindow();
}

int shown(HWND hwnd, const std::string& text, const std::string& title, UINT flags, const std::vector<BoxButton>& buttons)
{
    QMessageBox box(ownerOf(hwnd));
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(display(text));
    switch (flags & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Zero means the box must be left through a button; it affects the roles, the escape button
    // and the loop below.
    int close = closeAnswer(buttons);
    std::vector<std::pair<QAbstractButton*, int>> map;
    for (auto& b : buttons) {
        // A box that cannot be closed gets no role Qt would take for Escape ("Nein" would be).
        QMessageBox::ButtonRole role = b.id == IDCANCEL           ? QMessageBox::RejectRole
                                       : b.id == IDNO && close   ? QMessageBox::NoRole
                                       : b.id == IDNO             ? QMessageBox::ActionRole
                                       : b.id == IDYES            ? QMessageBox::YesRole
                                                                  : QMessageBox::AcceptRole;
        QPushButton* pb = box.addButton(QString::fromUtf8(b.caption), role);
        map.push_back({pb, b.id});
    }
    // The map was filled in button order, so its front is the first button. The cast holds because
    // the stored pointers came from addButton as QPushButton.
    box.setDefaultButton(static_cast<QPushButton*>(map.front().first));
    // For a lone OK button this makes Escape answer IDOK; with a Cancel button it answers
    // IDCANCEL.
    if (close != 0) {
        for (auto& [btn, id] : map)
            if (id == close)
                box.setEscapeButton(btn);
    }
    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        // Compares pointers instead of using exec's return value, which for custom buttons is not
        // one of the ID* values.
        for (auto& [btn, id] : map)
            if (btn == clicked)
                return id;
        if (close != 0)
            return close;
        // A Yes/No box closed by the window manager: ask again, as Windows would not close it.
    }
}

}  // namespace

int MessageBox(HWND hwnd, const std::string& text, const std::string& title, UINT flags)
{
    // Counts the box as open on both paths, and the destructor ends the count even when a scripted
    // answer throws.
    ModalScope scope;
    auto buttons = buttonsOf(flags);
    if (ModalScripted())
        return scripted(text, title, flags, buttons);
    return shown(hwnd, text, title, flags, buttons);
}

void MsgAlert(const std::string& text, const std::string& title) { MessageBox(0, text, title, MB_OK | MB_ICONEXCLAMATION); }
void MsgStop(const std::string& text, const std::string& title) { MessageBox(0, text, title, MB_OK | MB_ICONSTOP); }
void MsgInfo(const std::string& text, const std::string& title) { MessageBox(0, text, title, MB_OK | MB_ICONINFORMATION); }

bool MsgYesNo(const std::string& text, const std::string& title)
{
    // A Yes/No box has no closing answer, so false means that "Nein" was pressed.
    return MessageBox(0, text, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

YesNoCancel MsgYesNoCancel(const std::string& text, const std::string& title)
{
    switch (MessageBox(0, text, title, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return YesNoCancel::Yes;
    case IDNO: return YesNoCancel::No;
    // Covers IDCANCEL, whether it came from the button, Escape or the close box.
    default: return YesNoCancel::Cancel;
    }
}
