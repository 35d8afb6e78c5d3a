// The MDI frame with its children, menu, message bar, button bar and timer.
#include "platform/fw/buttonbar.h"
#include "platform/fw/mdi.h"
#include "platform/fw/menu.h"
#include "platform/fw/msgbar.h"
#include "platform/fw/timer.h"
#include "platform/res/resource.h"
#include "platform/win/menu.h"
#include "platform/win/window_qt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <string>
#include <vector>

namespace {

res::MenuItem item(std::string caption, int id)
{
    res::MenuItem i;
    i.caption = std::move(caption);
    i.id = id;
    return i;
}

res::MenuItem separator()
{
    res::MenuItem i;
    i.separator = true;
    return i;
}

res::MenuItem popup(std::string caption, std::vector<res::MenuItem> items)
{
    // A pop-up gets no id here, so the tests reach it by its position through GetPopup, while
    // items are looked up by id.
    res::MenuItem i;
    i.caption = std::move(caption);
    i.popup = true;
    i.items = std::move(items);
    return i;
}

// A small menu in the shape of the program's main menu.
res::MenuTemplate sampleMenu()
{
    // Captions hold the key text after a tab, and that text is part of cPrompt. Tests that press
    // keys set them separately with SetAccelerator; item 208 shows no key text and still gets one
    // there.
    res::MenuTemplate t;
    t.name = "test_menu";
    t.items = {
        popup("&Datei", {item("&Neu", 101), separator(), item("&Beenden\tAlt+X", 199)}),
        popup("&Bearbeiten", {item("&Ausschneiden\tStrg+X", 202), item("&Einfügen\tStrg+V", 204),
                              item("Zeile &löschen\tStrg+Einfg", 207), item("Zeile &einfügen", 208)}),
        popup("&Fenster", {item("&Tabelle\tAlt+1", 801), item("&Diagramm\tAlt+2", 802)}),
    };
    return t;
}

// Gives each test a fresh, activated MDI frame with the sample menu and a message bar, plus
// helpers that make children and send input. Tests drive the event queue themselves: input is
// sent, then SysRefresh lets queued commands run.
class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before Activate: the call has to return so that the test body can run, instead
        // of staying in a message loop until the frame closes.
        SetMessageLoop(false);
        menu = fw::TMenu::FromTemplate(sampleMenu());
        fw::FrameArgs fa;
        fa.cCaption = "zup - Grafik";
        fa.oMenu = menu;
        fa.nClrBack = RGB(128, 128, 128);
        frame = fw::TMdiFrame::New(fa);
        // The returned pointer is dropped on purpose; the tests reach the bar through
        // frame->oMsgBar.
        fw::TMsgBar::New(frame.get(), "Vorgabetext", 25, RGB(192, 192, 192));
        frame->Activate({});
        // A fixed size makes the tiling tests independent of the default window size and leaves
        // them enough height to divide.
        MoveWindow(frame->hWnd, 0, 0, 800, 600, TRUE);
        SysRefresh();
    }
    void TearDown() override
    {
        // The hooks are cleared before anything is destroyed. They capture local variables of the
        // test body, which are gone by now, and a bValid that still answers false could keep a
        // window open.
        for (auto& c : frame->Children())
            c->bValid = rt::Value();
        frame->bValid = rt::Value();
        frame->bPullDown = rt::Value();
        // The close cascade test has already closed the frame by the time it gets here.
        if (frame->IsAlive())
            frame->Destroy();
        SysRefresh();
    }
    std::shared_ptr<fw::TMdiChild> child(const std::string& caption, int top, int left)
    {
        fw::ChildArgs a;
        a.oWnd = frame.get();
        a.cCaption = caption;
        a.nTop = top;
        a.nLeft = left;
        // Every child starts 250 wide and 150 high: top 100 and left 100 give bottom 250 and right
        // 350. The tiling tests therefore see a real change of geometry.
        a.nBottom = top + 150;
        a.nRight = left + 250;
        auto c = fw::TMdiChild::New(a);
        // Activating makes the newest child the active one, so a test that needs another order
        // calls SetFocus afterwards.
        c->Activate({});
        return c;
    }
    QRect geometryOf(const std::shared_ptr<fw::TWindow>& w) { return win::FrameWidget(w->hWnd)->geometry(); }
    rt::Value counter(int& n)
    {
        // The block holds a reference to n, so the caller's variable must live as long as the
        // action can still run.
        return rt::Value::block([&n] { ++n; });
    }
    void key(QWidget* target, int k, Qt::KeyboardModifiers mods)
    {
        // The events go straight to the target widget, so the test does not depend on which window
        // holds the keyboard focus. The final SysRefresh runs commands that were only queued by
        // the press.
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QApplication::sendEvent(target, &release);
        SysRefresh();
    }
    // The Qt action that shows the item (the pop-ups are Qt menus of their own).
    QAction* actionOf(int id)
    {
        // The match is made on the full caption, tab and key text included, so captions must be
        // unique across the pop-ups. The id must exist in the menu, since the item is used without
        // a check.
        std::string prompt = menu->GetMenuItem(id)->cPrompt;
        for (int i = 0; i < menu->Count(); ++i)
            if (auto p = menu->GetPopup(i))
                for (QAction* a : win::PopupOf(p->hMenu)->actions())
                    if (a->text().toStdString() == prompt)
                        return a;
        ADD_FAILURE() << "no action for " << id;
        // After the failure is reported, callers still get a valid object, so they can go on with
        // calls such as isEnabled and trigger.
        static QAction none;
        return &none;
    }
    std::shared_ptr<fw::TMenu> menu;
    std::shared_ptr<fw::TMdiFrame> frame;
};

}  // namespace

// ---- MDI ------------------------------------------------------------------------------------

TEST_F(Frame, TileHorizontalStacksFullWidthChildrenActiveFirst)
{
    auto sheet = child("Tabelle", 0, 0);
    auto chart = child("Diagramm", 100, 100);
    // The chart was created last and is active, so focus moves to the sheet to make it the first
    // in the tiling.
    sheet->SetFocus();
    frame->TileHorizontal();
    RECT area = frame->GetClientAreaRect();
    // The client area starts at 0, 0, so right and bottom serve directly as width and height.
    int w = area.right, h = area.bottom;
    ASSERT_GT(h, 100);
    EXPECT_EQ(geometryOf(sheet), QRect(0, 0, w, h / 2));
    // The second child takes the rest, not another half, so an odd height leaves no gap: 501 would
    // split into 250 and 251.
    EXPECT_EQ(geometryOf(chart), QRect(0, h / 2, w, h - h / 2));
    // The children's client areas follow (WM_SIZE reaches their resize callbacks).
    EXPECT_EQ(sheet->nWidth(), win::ClientWidget(sheet->hWnd)->width());
}

TEST_F(Frame, TileVerticalPutsChildrenSideBySide)
{
    auto sheet = child("Tabelle", 0, 0);
    auto chart = child("Diagramm", 100, 100);
    // Both children get the focus in turn, so the order is set by the latest one and not by the
    // order of creation, which the second half of the test then reverses.
    chart->SetFocus();
    sheet->SetFocus();
    frame->TileVertical();
    RECT area = frame->GetClientAreaRect();
    int w = area.right, h = area.bottom;
    EXPECT_EQ(geometryOf(sheet), QRect(0, 0, w / 2, h));
    EXPECT_EQ(geometryOf(chart), QRect(w / 2, 0, w - w / 2, h));
    // Focus on the chart first puts the chart first.
    chart->SetFocus();
    frame->TileVertical();
    EXPECT_EQ(geometryOf(chart), QRect(0, 0, w / 2, h));
}

TEST_F(Frame, MaximiseAChildAndTileRestoresIt)
{
    auto sheet = child("Tabelle", 0, 0);
    auto chart = child("Diagramm", 100, 100);
    int resized = 0;
    // Only the fact that a resize arrived matters, so the arguments go unread and an empty value
    // is returned.
    chart->bResized = rt::Value::callback([&](rt::Args& a) {
        ++resized;
        return rt::Value();
    });
    chart->SetFocus();
    chart->Maximize();
    SysRefresh();
    EXPECT_TRUE(chart->IsZoomed());
    EXPECT_GT(resized, 0);
    RECT area = frame->GetClientAreaRect();
    // The comparison allows 20 pixels of difference between the child's client width and the
    // frame's area, so it does not depend on exact border sizes.
    EXPECT_GE(chart->nWidth(), area.right - 20);
    frame->TileHorizontal();
    EXPECT_FALSE(chart->IsZoomed());
    EXPECT_EQ(geometryOf(chart).width(), area.right);
    // The callback refers to a local counter and TearDown does not clear bResized, so it has to be
    // emptied here before the windows are destroyed.
    chart->bResized = rt::Value();
}

// Closing runs in three rounds with the same hooks. The answers are captured by reference, so
// flipping frameOk and chartOk changes what the hooks say without setting them again.
TEST_F(Frame, TheCloseCascadeAsksFrameThenEachChild)
{
    auto sheet = child("Tabelle", 0, 0);
    auto chart = child("Diagramm", 100, 100);
    std::vector<std::string> asked;
    bool frameOk = false, chartOk = false;
    frame->bValid = rt::Value::block([&] {
        asked.push_back("frame");
        return frameOk;
    });
    sheet->bValid = rt::Value::block([&] {
        asked.push_back("sheet");
        return true;
    });
    chart->bValid = rt::Value::block([&] {
        asked.push_back("chart");
        return chartOk;
    });
    // The frame says no: nothing else is asked, nothing closes.
    SendMessage(frame->hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"frame"}));
    EXPECT_TRUE(frame->IsAlive());
    // A child says no: the frame stays open with that child.
    frameOk = true;
    asked.clear();
    EXPECT_FALSE(frame->End());
    // The frame is asked again in each round, then the children in the order they were made.
    EXPECT_EQ(asked, (std::vector<std::string>{"frame", "sheet", "chart"}));
    EXPECT_TRUE(frame->IsAlive());
    // A yes takes effect even when a later child refuses: the sheet is gone although the frame
    // stays.
    EXPECT_FALSE(sheet->IsAlive());
    EXPECT_TRUE(chart->IsAlive());
    // Everybody agrees: the frame goes (the close box takes the same road).
    chartOk = true;
    asked.clear();
    // The handle is saved first because the frame is gone after the event, and IsWindow needs the
    // old value.
    HWND h = frame->hWnd;
    QCloseEvent close;
    QApplication::sendEvent(win::FrameWidget(h), &close);
    // The sheet closed in the round before, so it is not asked a second time.
    EXPECT_EQ(asked, (std::vector<std::string>{"frame", "chart"}));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(chart->IsAlive());
}

TEST_F(Frame, AChildClosesThroughItsOwnValidityWithoutTouchingItsHook)
{
    auto chart = child("Diagramm", 0, 0);
    bool quit = false;
    // The refused close must leave both the child and its event handler in place; the same hook
    // then agrees once quit is true.
    chart->bValid = rt::Value::block([&] { return quit; });
    chart->bEventHandler = rt::Value::block([] {});
    SendMessage(chart->hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(chart->IsAlive());
    EXPECT_FALSE(chart->bEventHandler.isNil());
    quit = true;
    EXPECT_TRUE(chart->End());
    EXPECT_FALSE(chart->IsAlive());
    chart->bEventHandler = rt::Value();
}

TEST_F(Frame, ChildMouseInputReachesItsCallbacks)
{
    auto chart = child("Diagramm", 0, 0);
    std::vector<int> got;
    chart->bLClicked = rt::Value::callback([&](rt::Args& a) {
        got = {a[0].toInt(), a[1].toInt(), a[2].toInt()};
        return rt::Value();
    });
    QWidget* surface = win::ClientWidget(chart->hWnd);
    // The press is at x 40 and y 25 of the client widget. The global position is worked out from
    // the same point so that both agree.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 25), QPointF(surface->mapToGlobal(QPoint(40, 25))),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(surface, &press);
    SysRefresh();
    // The callback gets the row before the column, so y 25 comes first and x 40 second. The third
    // value joins the button and the Shift key as Windows flags.
    EXPECT_EQ(got, (std::vector<int>{25, 40, MK_LBUTTON | MK_SHIFT}));
    // The callback writes to a local vector, and TearDown does not clear this hook.
    chart->bLClicked = rt::Value();
}

// ---- Menus --------------------------------------------------------------------------------

TEST_F(Frame, MenuItemsAreFoundByIdAndRunTheirActions)
{
    int runs = 0;
    auto quit = menu->GetMenuItem(199);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->cPrompt, "&Beenden\tAlt+X");
    // An unknown id gives a null pointer, so code that looks up items must be ready for it.
    EXPECT_EQ(menu->GetMenuItem(12345), nullptr);
    EXPECT_EQ(menu->GetPopup(1)->GetMenuItem(204)->nId, 204);
    // Separators count as entries: "Neu", the line and "Beenden" make three.
    EXPECT_EQ(menu->GetPopup(0)->Count(), 3);
    quit->SetAction(counter(runs));
    QAction* a = actionOf(199);
    ASSERT_NE(a, nullptr);
    a->trigger();
    EXPECT_EQ(runs, 0);  // the command is queued
    SysRefresh();
    EXPECT_EQ(runs, 1);
}

TEST_F(Frame, AcceleratorsChooseTheirItems)
{
    struct Case {
        int id;
        BYTE mod;
        WORD vk;
        int qtKey;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        {199, FALT, 'X', Qt::Key_X, Qt::AltModifier},
        {202, FCONTROL, 'X', Qt::Key_X, Qt::ControlModifier},
        {204, FCONTROL, 'V', Qt::Key_V, Qt::ControlModifier},
        {207, FCONTROL, VK_INSERT, Qt::Key_Insert, Qt::ControlModifier},
        {208, FCONTROL, 0x2B, Qt::Key_Execute, Qt::ControlModifier},
        {801, FALT, '1', Qt::Key_1, Qt::AltModifier},
        {802, FALT, '2', Qt::Key_2, Qt::AltModifier},
    };
    std::map<int, int> runs;
    for (auto& c : cases) {
        auto it = menu->GetMenuItem(c.id);
        // The id is copied into the block because the blocks run long after this loop, while the
        // counters are shared by reference.
        int id = c.id;
        it->SetAction(rt::Value::block([&runs, id] { ++runs[id]; }));
        it->SetAccelerator(c.mod, c.vk);
    }
    auto sheet = child("Tabelle", 0, 0);
    // The same keys must work from the frame and from the client area of a child, which is where
    // the focus is while the user edits.
    QWidget* targets[] = {win::FrameWidget(frame->hWnd), win::ClientWidget(sheet->hWnd)};
    for (QWidget* target : targets) {
        // Emptied for each target, so counts from the frame do not add to those from the child.
        runs.clear();
        for (auto& c : cases) {
            SCOPED_TRACE(c.id);
            key(target, c.qtKey, c.mods);
            // Counts stay through the whole pass, so a key that had also chosen a later item would
            // make that item's count 2 at its own turn.
            EXPECT_EQ(runs[c.id], 1);
        }
        EXPECT_EQ(runs.size(), std::size(cases));  // each key chose only its own item
    }
    // A plain X is no accelerator; Ctrl+Shift+X neither.
    runs.clear();
    key(targets[0], Qt::Key_X, Qt::NoModifier);
    // Modifiers have to match exactly: Shift added to a registered Ctrl+X makes it a different
    // key.
    key(targets[0], Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(runs.empty());
    // Keys typed in a dialog of the frame are the dialog's.
    QWidget dialog(targets[0], Qt::Dialog);
    dialog.show();
    key(&dialog, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(runs.empty());
}

TEST_F(Frame, DisabledItemsAreGreyAndTheirAcceleratorsDoNothing)
{
    int runs = 0;
    auto paste = menu->GetMenuItem(204);
    paste->SetAction(counter(runs));
    paste->SetAccelerator(FCONTROL, 'V');
    paste->Disable();
    EXPECT_FALSE(paste->lActive);
    // The masked value is compared with both flags. A plain truth test would already pass with
    // only one of them set.
    EXPECT_EQ(GetMenuState(menu->hMenu, 204, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), MF_GRAYED | MF_DISABLED);
    EXPECT_FALSE(actionOf(204)->isEnabled());
    key(win::FrameWidget(frame->hWnd), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(runs, 0);
    // Enabling is enough to bring the key back; the accelerator set above is not set again.
    paste->Enable();
    EXPECT_TRUE(paste->lActive);
    EXPECT_TRUE(actionOf(204)->isEnabled());
    key(win::FrameWidget(frame->hWnd), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
}

TEST_F(Frame, CheckMarksAreSetAndCleared)
{
    auto it = menu->GetMenuItem(801);
    it->SetCheck(true);
    EXPECT_TRUE(it->lChecked);
    // The handle is that of the menu bar, while item 801 sits in a pop-up: a query by command id
    // searches the submenus as well.
    EXPECT_TRUE(GetMenuState(menu->hMenu, 801, MF_BYCOMMAND) & MF_CHECKED);
    // The mark has to agree in three places: the item's own flag, the Windows menu state and the
    // Qt action the user sees.
    EXPECT_TRUE(actionOf(801)->isChecked());
    it->SetCheck(false);
    EXPECT_FALSE(it->lChecked);
    EXPECT_FALSE(GetMenuState(menu->hMenu, 801, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(actionOf(801)->isChecked());
}

TEST_F(Frame, ThePullDownHookRunsBeforeAnyPopupOpens)
{
    int calls = 0;
    auto paste = menu->GetMenuItem(204);
    // Disabled first, so that the enabled action at the end can only be the work of the hook.
    paste->Disable();
    fw::ActivateArgs a;
    a.bPullDown = rt::Value::block([&] {
        ++calls;
        paste->Enable();
    });
    // A second Activate on a frame that is already up sets the hook. TearDown clears bPullDown
    // again because the block uses locals of this test.
    frame->Activate(a);
    for (int i = 0; i < menu->Count(); ++i) {
        QMenu* q = win::PopupOf(menu->GetPopup(i)->hMenu);
        ASSERT_NE(q, nullptr);
        // The signal is emitted directly, which runs the hook as an opening pop-up would but puts
        // no menu on the screen.
        emit q->aboutToShow();
        // Exactly one call for each pop-up: 1 after the first, 2 after the second, 3 after the
        // third.
        EXPECT_EQ(calls, i + 1);
    }
    EXPECT_TRUE(actionOf(204)->isEnabled());
}

TEST_F(Frame, ItemsAreAddedAndDeletedAtRunTime)
{
    auto file = menu->GetPopup(0);
    // The pop-up starts with 3 entries at positions 0 to 2. The separator lands on 3, item 180 on
    // 4 and item 181 on 5, so before + 1 is 180.
    int before = GetMenuItemCount(file->hMenu);
    std::string chosen;
    file->AddSeparator();
    file->AddItem("&1 C:\\DATEN\\A.ZGR", 180, rt::Value::block([&] { chosen = "a"; }), "Datenblatt laden");
    file->AddItem("&2 C:\\DATEN\\B.ZGR", 181, rt::Value::block([&] { chosen = "b"; }), "Datenblatt laden");
    EXPECT_EQ(GetMenuItemCount(file->hMenu), before + 3);
    EXPECT_EQ(GetMenuItemID(file->hMenu, before + 1), 180u);
    // WM_COMMAND through SendMessage runs the action before it returns, so the result is read
    // without SysRefresh, unlike a triggered Qt action.
    SendMessage(frame->hWnd, WM_COMMAND, 181, 0);
    EXPECT_EQ(chosen, "b");
    EXPECT_TRUE(file->DelItem(180));
    EXPECT_EQ(menu->GetMenuItem(180), nullptr);
    EXPECT_EQ(GetMenuItemCount(file->hMenu), before + 2);
    // Item 181 has moved up from position 5 to 4 after the deletion.
    EXPECT_EQ(GetMenuItemID(file->hMenu, before + 1), 181u);
    // Deleting an id that is no longer there is reported by false and changes nothing.
    EXPECT_FALSE(file->DelItem(180));
    // Deleting through the menu bar finds the item in its pop-up.
    EXPECT_TRUE(menu->DelItem(181));
    // The separator added above stays, which is the one entry more than at the start.
    EXPECT_EQ(GetMenuItemCount(file->hMenu), before + 1);
}

TEST_F(Frame, TheMessageBarShowsTheStatusTextOfTheHighlightedItem)
{
    auto bar = frame->oMsgBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetShownText(), "Vorgabetext");
    // The text is set after the menu was built, so the bar must read it from the item at the time
    // of the highlight.
    menu->GetMenuItem(101)->SetMsg("Neues Datenblatt");
    actionOf(101)->hover();
    EXPECT_EQ(bar->GetShownText(), "Neues Datenblatt");
    // The menu closes: the default text is back.
    SendMessage(frame->hWnd, WM_MENUSELECT, 0, MAKELONG(0xFFFF, 0));
    EXPECT_EQ(bar->GetShownText(), "Vorgabetext");
}

TEST_F(Frame, TheMenuOfTheProgramBuildsFromTheResourceLibrary)
{
    // The library is loaded only if no earlier test has done so. Without the file the test is
    // skipped, not failed.
    if (!res::IsLoaded() && !res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc"))
        GTEST_SKIP() << "no resource library: " << res::LastError();
    const res::MenuTemplate* t = res::FindMenu("haupt_menu");
    ASSERT_NE(t, nullptr);
    auto m = fw::TMenu::Resource("haupt_menu");
    // Each id of the template must lead to an item with the same caption, whatever the depth of
    // its pop-up.
    for (int id : t->ids()) {
        auto it = m->GetMenuItem(id);
        ASSERT_NE(it, nullptr) << id;
        EXPECT_EQ(it->cPrompt, t->find(id)->caption);
    }
    // Only the top-level entries are counted here, not the items inside them.
    EXPECT_EQ(m->Count(), int(t->items.size()));
}

// ---- Bars and timer ---------------------------------------------------------------------------

TEST_F(Frame, ButtonBarLaysOutGroupsAndRunsActions)
{
    auto bar = fw::TBar::New(frame.get(), 27, 23, false, RGB(128, 128, 128));
    int runs = 0;
    auto b1 = fw::TBtnBmp::New(bar, "btn_neu", "Neue Grafik erstellen", counter(runs));
    auto b2 = fw::TBtnBmp::New(bar, "btn_oeffnen", "Grafikdatei laden", {});
    auto b3 = fw::TBtnBmp::New(bar, "btn_ausschneiden", "Ausschneiden", {}, /*lGroup*/ true);
    EXPECT_EQ(frame->oBar, bar);
    // Groups are checked by edges: the second button starts where the first one ends, and the
    // third, made with the group flag, starts nGroupGap further right.
    RECT r1 = b1->GetRect(), r2 = b2->GetRect(), r3 = b3->GetRect();
    EXPECT_EQ(r1.right - r1.left, 27);
    EXPECT_EQ(r1.bottom - r1.top, 23);
    EXPECT_EQ(r2.left, r1.right);                    // no gap inside a group
    EXPECT_EQ(r3.left, r2.right + bar->nGroupGap);   // a gap before a new group
    EXPECT_GT(bar->nGroupGap, 0);

    // With no button in the bar, value(0) gives a null pointer instead of failing, and the
    // assertion below catches it.
    auto* widget = win::ClientWidget(bar->hWnd)->findChildren<QAbstractButton*>().value(0);
    ASSERT_NE(widget, nullptr);
    widget->click();
    // A click queues the action, so the count is only right after the queue has run.
    SysRefresh();
    EXPECT_EQ(runs, 1);

    // Pointing at a button shows its status text.
    QEnterEvent enterEvent(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // Enter and leave events are sent by hand, so the test does not depend on where the mouse
    // pointer is.
    QApplication::sendEvent(widget, &enterEvent);
    EXPECT_EQ(frame->oMsgBar->GetShownText(), "Neue Grafik erstellen");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    EXPECT_EQ(frame->oMsgBar->GetShownText(), "Vorgabetext");

    b1->SetBitmap("btn_extern_enabled");
    EXPECT_EQ(b1->cBitmap, "btn_extern_enabled");
    bar->End();
    // Ending the bar must also clear the frame's pointer to it, or the frame would go on using a
    // bar that has ended.
    EXPECT_EQ(frame->oBar, nullptr);
}

TEST_F(Frame, ATimerWritesAClockIntoTheMessageBar)
{
    auto bar = frame->oMsgBar;
    int ticks = 0;
    auto clock = fw::TTimer::New(17, rt::Value::block([&] {
        ++ticks;
        // The text is stored under its position, so the check below must work out the same column
        // from the bar's width to find it.
        bar->Say(4, bar->Width() - 60, "12:34:56", RGB(0, 255, 0), RGB(0, 0, 0));
    }), frame.get());
    clock->Activate();
    QElapsedTimer t;
    t.start();
    // The loop ends at two ticks or after two seconds. A timer that never fires thus fails the
    // check below instead of hanging the test.
    while (ticks < 2 && t.elapsed() < 2000)
        SysRefresh();
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(bar->SaidAt(4, bar->Width() - 60), "12:34:56");
    clock->End();
    // The count is taken only after End, so a tick that arrived before it does not matter. Pumping
    // events for another 60 ms gives a timer that is still running the chance to show itself.
    int after = ticks;
    t.restart();
    while (t.elapsed() < 60)
        SysRefresh();
    EXPECT_EQ(ticks, after);
}
