// The shown message box (no script): each button answers Alt and its letter, and the letter
// alone, as in the boxes of Windows.
#include "platform/fw/msgbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Presses a key in the box once it is up; gives back the buttons' shortcuts.
std::shared_ptr<std::vector<std::string>> pressInBox(Qt::Key key, Qt::KeyboardModifiers mods)
{
    auto shortcuts = std::make_shared<std::vector<std::string>>();
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, shortcuts, key, mods] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        for (QAbstractButton* b : box->buttons())
            shortcuts->push_back(b->shortcut().toString().toStdString());
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(box, &press);
    });
    timer->start(10);
    return shortcuts;  // filled while the box runs
}

}  // namespace

TEST(MsgBoxKeys, EveryButtonHasItsLetter)
{
    struct Case {
        UINT flags;
        Qt::Key key;
        int answer;
        std::vector<std::string> shortcuts;
    } cases[] = {
        {MB_YESNO, Qt::Key_J, IDYES, {"Alt+J", "Alt+N"}},
        {MB_YESNO, Qt::Key_N, IDNO, {"Alt+J", "Alt+N"}},
        {MB_YESNOCANCEL, Qt::Key_A, IDCANCEL, {"Alt+J", "Alt+N", "Alt+A"}},
        {MB_OK, Qt::Key_O, IDOK, {"Alt+O"}},
        {MB_OKCANCEL, Qt::Key_O, IDOK, {"Alt+O", "Alt+A"}},
        {MB_RETRYCANCEL, Qt::Key_W, IDRETRY, {"Alt+W", "Alt+A"}},
        {MB_ABORTRETRYIGNORE, Qt::Key_I, IDIGNORE, {"Alt+A", "Alt+W", "Alt+I"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.flags);
        auto shortcuts = pressInBox(c.key, Qt::NoModifier);
        EXPECT_EQ(MessageBox(0, "Frage", "Titel", c.flags | MB_ICONQUESTION), c.answer);
        std::sort(shortcuts->begin(), shortcuts->end());
        std::sort(c.shortcuts.begin(), c.shortcuts.end());
        EXPECT_EQ(*shortcuts, c.shortcuts);
    }
}
