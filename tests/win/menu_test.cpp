// Menus at the Windows level: items by command and position, state flags, and the messages
// a menu sends to its owner window.
#include "platform/win/menu.h"
#include "platform/win/window.h"
#include "platform/win/window_qt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <vector>

namespace {

// Each test starts with a window whose bar holds two pop-ups: file at position 0 with 101, a
// separator and 199, and edit at position 1 with 204, which is grey. The tests call the Windows
// functions or act on the Qt actions, then read in seen what the owner was told.
struct MenuFixture : ::testing::Test {
    void SetUp() override
    {
        owner = CreateWindow("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0,
                             [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                 // Only these three kinds are recorded, so the exact counts in the
                                 // tests are not disturbed by other traffic such as key or paint
                                 // messages. Recording does not replace the default handling,
                                 // which follows.
                                 if (m == WM_INITMENUPOPUP || m == WM_COMMAND || m == WM_MENUSELECT)
                                     seen.push_back({m, w, l});
                                 return DefWindowProc(h, m, w, l);
                             });
        bar = CreateMenu();
        file = CreatePopupMenu();
        edit = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 101, "&Neu");
        AppendMenu(file, MF_SEPARATOR, 0, "");
        AppendMenu(file, MF_STRING, 199, "&Beenden\tAlt+X");
        AppendMenu(edit, MF_STRING | MF_GRAYED, 204, "&Einfügen");
        // With MF_POPUP the third argument is the handle of the pop-up instead of a command
        // number.
        AppendMenu(bar, MF_POPUP, file, "&Datei");
        AppendMenu(bar, MF_POPUP, edit, "&Bearbeiten");
        ASSERT_TRUE(SetMenu(owner, bar));
        // Messages left over from creating the window and setting the menu are delivered here and
        // then forgotten, so that seen[0] is the first message a test causes.
        SysRefresh();
        seen.clear();
    }
    void TearDown() override
    {
        // The window goes first, so that the menu still exists as long as a window uses it.
        DestroyWindow(owner);
        DestroyMenu(bar);
    }
    // Separators count as positions, so 199 is found at 2. A position past the end gives a null
    // pointer, and the callers use the result at once, so they must pass one that exists.
    QAction* action(HMENU popup, int pos) { return win::PopupOf(popup)->actions().value(pos); }

    struct Seen {
        UINT msg;
        WPARAM w;
        LPARAM l;
    };
    HWND owner = 0;
    HMENU bar = 0, file = 0, edit = 0;
    std::vector<Seen> seen;
};

}  // namespace

TEST_F(MenuFixture, ItemsByPositionAndCommand)
{
    EXPECT_EQ(GetMenu(owner), bar);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(GetSubMenu(bar, 1), edit);
    // The bar has positions 0 and 1, so 2 is past the end.
    EXPECT_EQ(GetSubMenu(bar, 2), 0);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 101u);
    EXPECT_EQ(GetMenuItemID(file, 1), 0u);        // separator
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFu);    // pop-up
    EXPECT_EQ(GetMenuString(bar, 204, MF_BYCOMMAND), "&Einfügen");  // found inside its pop-up
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_POPUP, MF_POPUP);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(bar, 555, MF_BYCOMMAND), -1);

    // With MF_BYCOMMAND the second argument names the item to insert before. 199 stood at position
    // 2, so 150 takes that place and 199 moves to 3 until the delete brings it back.
    EXPECT_TRUE(InsertMenu(file, 199, MF_BYCOMMAND | MF_STRING, 150, "&Zwischen"));
    EXPECT_EQ(GetMenuItemID(file, 2), 150u);
    // The Qt menu has to change together with the Windows items, since both are addressed by the
    // same positions.
    EXPECT_EQ(action(file, 2)->text(), QString("&Zwischen"));
    // The item sits in file, but the search starts at the bar and goes down into the pop-ups.
    EXPECT_TRUE(DeleteMenu(bar, 150, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemID(file, 2), 199u);
    EXPECT_FALSE(DeleteMenu(bar, 150, MF_BYCOMMAND));
}

TEST_F(MenuFixture, EnableGreyAndCheckAnswerThePreviousState)
{
    // The answer is the state before the call: 204 was appended grey, so enabling it answers
    // MF_GRAYED, and greying it again answers MF_ENABLED.
    EXPECT_EQ(EnableMenuItem(bar, 204, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(action(edit, 0)->isEnabled());
    EXPECT_EQ(EnableMenuItem(bar, 204, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED), MF_ENABLED);
    EXPECT_FALSE(action(edit, 0)->isEnabled());
    // MF_ENABLED is 0, so a missing item needs -1 to be told apart from an enabled one.
    EXPECT_EQ(EnableMenuItem(bar, 777, MF_BYCOMMAND), -1);

    EXPECT_EQ(CheckMenuItem(file, 101, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_TRUE(action(file, 0)->isChecked());
    EXPECT_EQ(CheckMenuItem(file, 101, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_FALSE(action(file, 0)->isChecked());
}

TEST_F(MenuFixture, OwnerGetsInitMenuPopupSelectAndCommand)
{
    // Opening the second pop-up.
    QMenu* q = win::PopupOf(edit);
    // popup() returns without waiting for a choice. The owner's message is expected before any
    // SysRefresh, so it is sent directly and the owner can still adjust the items.
    q->popup(QPoint(10, 10));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].msg, UINT(WM_INITMENUPOPUP));
    EXPECT_EQ(seen[0].w, edit);
    EXPECT_EQ(LOWORD(DWORD(seen[0].l)), 1);  // its position in the menu bar
    q->hide();

    seen.clear();
    // hover() stands in for the mouse or arrow keys reaching the item. The message carries the
    // command in wParam and the pop-up's handle in the high word of lParam.
    action(file, 2)->hover();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, UINT(WM_MENUSELECT));
    EXPECT_EQ(seen[0].w, 199);
    EXPECT_EQ(HIWORD(DWORD(seen[0].l)), file);

    seen.clear();
    action(file, 2)->trigger();
    EXPECT_TRUE(seen.empty());  // queued
    SysRefresh();
    // The refresh delivers more than the command, so the two kinds are sorted out before they are
    // counted.
    std::vector<Seen> commands, closed;
    for (auto& s : seen) {
        if (s.msg == WM_COMMAND)
            commands.push_back(s);
        // Flags of 0xFFFF with a menu handle of 0 are the Windows sign for a closed menu. It was
        // still waiting when hide() returned, which is why the hover check above finds just one
        // message.
        if (s.msg == WM_MENUSELECT && s.l == MAKELONG(0xFFFF, 0))
            closed.push_back(s);
    }
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].w, 199);
    EXPECT_EQ(commands[0].l, 0);
    EXPECT_EQ(closed.size(), 1u);  // the pop-up that was hidden: the menu has been left
}

TEST_F(MenuFixture, AcceleratorsQueueCommandsWithTheirOwnMark)
{
    AddAccelerator(owner, FVIRTKEY | FCONTROL, 'V', 204);
    AddAccelerator(owner, FVIRTKEY | FALT, 'X', 199);
    QWidget* w = win::ClientWidget(owner);
    // The key event is handled inside sendEvent, but the command it causes is queued, so the
    // refresh is needed before seen can be read.
    auto press = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(w, &e);
        SysRefresh();
    };
    press(Qt::Key_X, Qt::AltModifier);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].w, 199);
    // The high word 1 marks an accelerator, where a command chosen from the menu has 0 in all of
    // lParam.
    EXPECT_EQ(seen[0].l, MAKELONG(0, 1));
    // The command of a grey item does not go out.
    seen.clear();
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(seen.empty());
    // The item's state is looked up when the key is pressed, so the accelerator needs no new
    // registration after the item is enabled.
    EnableMenuItem(bar, 204, MF_BYCOMMAND | MF_ENABLED);
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].w, 204);
    // Removed: the key is an ordinary key again.
    EXPECT_TRUE(RemoveAccelerator(owner, FCONTROL, 'V'));
    seen.clear();
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(seen.empty());
}
