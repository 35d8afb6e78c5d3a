// The window-event hooks of TWindow: the event handler, the DDE hooks, the pull-down hook,
// the activation and the close request of the base class.
#include "platform/fw/twindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window that records what reaches the library's handler and the default procedure.
class Probe : public fw::TWindow {
public:
    // Link ties the object to the new window, and the window then holds its own reference to it,
    // so the pointer returned here is not the only owner.
    static std::shared_ptr<Probe> Make()
    {
        auto p = std::make_shared<Probe>();
        p->Link(CreateWindow("probe", WS_OVERLAPPEDWINDOW, 0, 0, 120, 80, 0, {}));
        return p;
    }
    // The number is recorded before the base class runs, so a message counts as reached whatever
    // the base does with it. The base's answer is passed back unchanged, so recording does not
    // alter the dispatch.
    rt::Value cHandleEvent(UINT nMsg, WPARAM w, LPARAM l) override
    {
        library.push_back(nMsg);
        trace.push_back("library");
        return TWindow::cHandleEvent(nMsg, w, l);
    }
    LRESULT DefProc(UINT nMsg, WPARAM w, LPARAM l) override
    {
        defaults.push_back(nMsg);
        return TWindow::DefProc(nMsg, w, l);
    }
    // Looks through everything recorded since the list was last cleared, not just the latest
    // message.
    bool reachedLibrary(UINT m) const { return std::find(library.begin(), library.end(), m) != library.end(); }
    bool reachedDefault(UINT m) const { return std::find(defaults.begin(), defaults.end(), m) != defaults.end(); }
    std::vector<UINT> library, defaults;
    // The tests' hooks may write here too. One shared list is what lets a test compare the order
    // of hook and library.
    std::vector<std::string> trace;
};

// Each test gets a fresh fixture and so a new window, with no hooks or records left from the test
// before.
class Hooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageLoop(false);
        w = Probe::Make();
        ASSERT_TRUE(IsWindow(w->hWnd));
    }
    // Reads w before looking at the handle, so a test that lets go of the object must put another
    // in its place.
    void TearDown() override
    {
        // The hooks capture locals of the test body: drop them before the window goes.
        w->bEventHandler = w->bPullDown = w->bValid = rt::Value();
        // The handle is 0 once a test has closed the window, and there is nothing left to destroy.
        if (w->hWnd)
            w->Destroy();
    }
    std::shared_ptr<Probe> w;
};

// The pointer to member lets one loop set any of the hooks on a window through ->*.
struct DdeRow {
    UINT msg;
    rt::Value fw::TWindow::*hook;
    const char* name;
};
// WM_DDE_ADVISE and WM_DDE_UNADVISE are not listed; a test below sends them and expects none of
// these hooks to run.
const DdeRow kDdeRows[] = {
    {WM_DDE_ACK, &fw::TWindow::bDDE_ACK, "ACK"},          {WM_DDE_DATA, &fw::TWindow::bDDE_DATA, "DATA"},
    {WM_DDE_INITIATE, &fw::TWindow::bDDE_INIT, "INIT"},   {WM_DDE_EXECUTE, &fw::TWindow::bDDE_EXE, "EXE"},
    {WM_DDE_REQUEST, &fw::TWindow::bDDE_REQ, "REQ"},      {WM_DDE_POKE, &fw::TWindow::bDDE_POKE, "POKE"},
    {WM_DDE_TERMINATE, &fw::TWindow::bDDE_TERM, "TERM"},
};

}  // namespace

TEST_F(Hooks, EachDdeMessageGoesToItsHookOnlyWhichAnswers)
{
    for (auto& row : kDdeRows) {
        SCOPED_TRACE(row.name);
        w->library.clear();
        w->defaults.clear();
        // Every hook set, each answering its own number, so a wrong one shows.
        for (auto& other : kDdeRows) {
            // A copy, because the callback runs after this turn of the loop has ended.
            UINT tag = other.msg;
            (w.get()->*other.hook) = rt::Value::callback([tag](rt::Args& a) -> rt::Value {
                EXPECT_EQ(a.size(), 2u);
                return rt::Value(int(tag) * 1000 + a[0].toInt() + a[1].toInt());
            });
        }
        // The parameters add up to 27, far below the factor 1000, so the answer names the hook
        // that ran: for WM_DDE_ACK, 996 in Win32, it is 996027.
        LRESULT r = SendMessage(w->hWnd, row.msg, 7, 20);
        EXPECT_EQ(r, LRESULT(row.msg) * 1000 + 27);
        EXPECT_FALSE(w->reachedLibrary(row.msg));
        EXPECT_FALSE(w->reachedDefault(row.msg));
    }
}

TEST_F(Hooks, ADdeMessageWithoutItsHookAnswersZeroAndReachesNeitherHandler)
{
    w->bDDE_POKE = rt::Value::callback([](rt::Args&) { return rt::Value(5); });  // another hook
    for (auto& row : kDdeRows) {
        // The one message whose hook is set would answer 5, not 0.
        if (row.msg == WM_DDE_POKE)
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SendMessage(w->hWnd, row.msg, 1, 2), 0);
        EXPECT_FALSE(w->reachedLibrary(row.msg));
        EXPECT_FALSE(w->reachedDefault(row.msg));
    }
}

TEST_F(Hooks, AdviseAndUnadviseReachTheLibraryEvenWithHooksSet)
{
    int hookCalls = 0;
    for (auto& row : kDdeRows)
        (w.get()->*row.hook) = rt::Value::callback([&](rt::Args&) {
            ++hookCalls;
            return rt::Value(1);
        });
    for (UINT m : {UINT(WM_DDE_ADVISE), UINT(WM_DDE_UNADVISE)}) {
        SendMessage(w->hWnd, m, 0, 0);
        EXPECT_TRUE(w->reachedLibrary(m)) << m;
    }
    EXPECT_EQ(hookCalls, 0);
}

TEST_F(Hooks, TheEventHandlerRunsFirstAndMayRenumberTheMessage)
{
    std::vector<std::string> order;
    int poked = 0;
    // The arguments come by reference, and what the handler leaves in a[0] is the number the
    // message is dispatched by.
    w->bEventHandler = rt::Value::callback([&](rt::Args& a) {
        order.push_back("hook");
        EXPECT_EQ(a.size(), 3u);
        if (a[1].toInt() == 42)  // word parameter 42: turn the message into a poke
            a[0] = rt::Value(int(WM_DDE_POKE));
        return rt::Value(12345);  // ignored
    });
    w->bDDE_POKE = rt::Value::callback([&](rt::Args& a) {
        ++poked;
        return rt::Value(a[1].toInt());
    });
    // The poke hook gets only the two parameters, 42 and 77, without the message number, so its
    // a[1] is 77. That is the result, not the handler's 12345.
    EXPECT_EQ(SendMessage(w->hWnd, WM_USER + 9, 42, 77), 77);
    EXPECT_EQ(poked, 1);
    EXPECT_FALSE(w->reachedLibrary(WM_USER + 9));

    // Otherwise the message goes on under its own number, after the hook.
    w->trace.clear();
    order.clear();
    SendMessage(w->hWnd, WM_USER + 9, 1, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"hook"}));
    EXPECT_TRUE(w->reachedLibrary(WM_USER + 9));
    EXPECT_TRUE(w->reachedDefault(WM_USER + 9));  // the library answered nothing
}

TEST_F(Hooks, TheEventHandlerGetsTheMessageNumberAndBothParameters)
{
    std::vector<int> got;
    w->bEventHandler = rt::Value::callback([&](rt::Args& a) {
        got = {a[0].toInt(), a[1].toInt(), a[2].toInt()};
        return rt::Value();
    });
    // The long parameter arrives still packed: 5 + 9 * 65536 = 589829. The mouse callbacks further
    // down get it split into row and column.
    SendMessage(w->hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 9));
    EXPECT_EQ(got, (std::vector<int>{WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 9)}));
}

TEST_F(Hooks, InitMenuPopupRunsThePullDownHookThenTheLibrary)
{
    int calls = 0;
    w->bPullDown = rt::Value::callback([&](rt::Args& a) {
        EXPECT_TRUE(a.empty());
        ++calls;
        w->trace.push_back("pulldown");
        return rt::Value();
    });
    SendMessage(w->hWnd, WM_INITMENUPOPUP, 0, 0);
    EXPECT_EQ(calls, 1);
    // Comparing the whole list checks the order and also that each side ran exactly once.
    EXPECT_EQ(w->trace, (std::vector<std::string>{"pulldown", "library"}));
    // Without the hook the library still gets it.
    w->bPullDown = rt::Value();
    w->trace.clear();
    SendMessage(w->hWnd, WM_INITMENUPOPUP, 0, 0);
    EXPECT_EQ(w->trace, (std::vector<std::string>{"library"}));
}

TEST_F(Hooks, ActivationStoresThePullDownHookBeforeInitAndKeepsItWhenNotGiven)
{
    bool setAtInit = false;
    fw::ActivateArgs a;
    a.bPullDown = rt::Value::block([] {});
    a.bInit = rt::Value::callback([&](rt::Args& args) {
        // Noted in a flag and checked after Activate, so the test also fails if the initialisation
        // never runs.
        setAtInit = !w->bPullDown.isNil();
        EXPECT_TRUE(w->IsVisible());  // shown before the initialisation
        EXPECT_EQ(args.at(0).as<fw::TWindow>(), w);
        return rt::Value();
    });
    w->Activate(a);
    EXPECT_TRUE(setAtInit);
    auto first = w->bPullDown.callbackRef();
    w->Activate({});  // no pull-down given
    // Compares the callback itself; a check for not nil would miss a hook replaced by another.
    EXPECT_EQ(w->bPullDown.callbackRef(), first);
}

TEST_F(Hooks, ARefusedCloseRequestLeavesTheWindowOpenWithItsHook)
{
    w->bEventHandler = rt::Value::block([] {});
    w->bValid = rt::Value::block([] { return false; });
    EXPECT_FALSE(w->End());
    // Handles what is queued, so a close posted despite the refusal would take effect before the
    // window is checked.
    SysRefresh();
    EXPECT_TRUE(IsWindow(w->hWnd));
    EXPECT_FALSE(w->bEventHandler.isNil());
    EXPECT_EQ(QueuedMessageCount(), 0);  // no WM_CLOSE went out
}

TEST_F(Hooks, AnAcceptedCloseRequestDropsTheHookAndPostsClose)
{
    std::vector<int> seenByHook;
    int valids = 0;
    w->bEventHandler = rt::Value::callback([&](rt::Args& a) {
        seenByHook.push_back(a[0].toInt());
        return rt::Value();
    });
    w->bValid = rt::Value::block([&] {
        ++valids;
        return true;
    });
    // Kept apart because w->hWnd becomes 0 when the window closes.
    HWND h = w->hWnd;
    EXPECT_TRUE(w->End());
    EXPECT_TRUE(w->bEventHandler.isNil());  // before WM_CLOSE is handled
    EXPECT_TRUE(IsWindow(h));                // posted, not sent
    MSG m;
    // PM_NOREMOVE leaves the message in the queue; taken out here, it would never reach the window
    // and SysRefresh would not close it.
    ASSERT_TRUE(PeekMessage(&m, h, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    SysRefresh();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(w->hWnd, 0);
    // End has already asked, so handling the WM_CLOSE it posted must not ask again. A WM_CLOSE
    // that did not come from End does ask, as the next test shows.
    EXPECT_EQ(valids, 1);  // the validity is asked once
    EXPECT_TRUE(std::find(seenByHook.begin(), seenByHook.end(), int(WM_CLOSE)) == seenByHook.end());
}

TEST_F(Hooks, TheCloseBoxAsksTheValidity)
{
    bool allow = false;
    // Captured by reference, so changing allow changes the answer of the block already set.
    w->bValid = rt::Value::block([&] { return allow; });
    SendMessage(w->hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(w->hWnd));
    allow = true;
    HWND h = w->hWnd;
    SendMessage(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(Hooks, MouseCallbacksGetRowColumnAndKeyFlags)
{
    std::vector<int> got;
    auto record = rt::Value::callback([&](rt::Args& a) {
        got = {a[0].toInt(), a[1].toInt(), a[2].toInt()};
        return rt::Value();
    });
    struct Case {
        UINT msg;
        rt::Value fw::TWindow::*cb;
    };
    for (Case c : {Case{WM_LBUTTONDOWN, &fw::TWindow::bLClicked}, Case{WM_RBUTTONDOWN, &fw::TWindow::bRClicked},
                   Case{WM_MOUSEMOVE, &fw::TWindow::bMMoved}, Case{WM_LBUTTONUP, &fw::TWindow::bLButtonUp}}) {
        SCOPED_TRACE(c.msg);
        w.get()->*c.cb = record;
        // All four cases expect the same values, so without this a callback that never ran would
        // pass on the result of the case before.
        got.clear();
        EXPECT_EQ(SendMessage(w->hWnd, c.msg, MK_LBUTTON | MK_CONTROL, MAKELONG(30, 12)), 0);
        // MAKELONG(30, 12) holds x = 30 in the low word and y = 12 in the high word, and the
        // callback gets them the other way round.
        EXPECT_EQ(got, (std::vector<int>{12, 30, MK_LBUTTON | MK_CONTROL}));  // row = y, column = x
    }
}

TEST_F(Hooks, AnObjectLivesAsLongAsItsWindow)
{
    // Watches the object without owning it, so only the fixture's pointer and the window count.
    std::weak_ptr<Probe> weak = w;
    HWND h = w->hWnd;
    // The pointer returned here is a temporary that is gone after this line, so it does not
    // prolong the object's life.
    EXPECT_EQ(fw::TWindow::FromHandle(h), w);
    w.reset();
    EXPECT_FALSE(weak.expired());  // the window keeps it
    DestroyWindow(h);
    EXPECT_TRUE(weak.expired());
    w = Probe::Make();  // for TearDown
}
