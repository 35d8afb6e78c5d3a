// Windows and the message queue: delivery order, draining, peeking, input translation,
// timers, capture, focus and painting.
#include "platform/win/window.h"
#include "platform/win/window_qt.h"
#include "platform/win/gdi/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM w;
    LPARAM l;
};

// A window that records every message it gets (except the noise of creation and painting).
class Recorder {
public:
    // The window procedure keeps this pointer, so a Recorder must not be moved or copied while its
    // window lives. The list and onMessage are ready before CreateWindow runs, but hwnd is not set
    // until it returns, so the procedure records the handle it is given.
    explicit Recorder(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND parent = 0)
    {
        hwnd = CreateWindow("test", style, 10, 10, 200, 100, parent, [this](HWND h, UINT m, WPARAM w, LPARAM l) {
            // onMessage comes first and can end the handling: an answer of 0 or more goes back to
            // the caller, and the message is neither recorded nor passed to DefWindowProc. A
            // negative value means "carry on", so a test cannot use it as a real answer.
            if (onMessage)
                if (auto r = onMessage(h, m, w, l); r >= 0)
                    return LRESULT(r);
            if (m != WM_CREATE && m != WM_PAINT && m != WM_NCDESTROY)
                seen.push_back({h, m, w, l});
            return DefWindowProc(h, m, w, l);
        });
    }
    // A test may have destroyed the window already. If not, it goes here, while seen and onMessage
    // still exist for the messages that destruction sends.
    ~Recorder()
    {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    // Both ends of the range belong to it, and the order of arrival is kept. Calling it with
    // WM_USER leaves out the system messages below that number, so a test can compare just its
    // own.
    std::vector<UINT> messages(UINT from = 0, UINT to = 0xFFFF) const
    {
        std::vector<UINT> out;
        for (auto& s : seen)
            if (s.msg >= from && s.msg <= to)
                out.push_back(s.msg);
        return out;
    }
    // The search runs from the back, so the newest message of that kind wins. The pointer leads
    // into seen and is no longer valid once another message is recorded or the list is cleared.
    const Seen* last(UINT msg) const
    {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->msg == msg)
                return &*it;
        return nullptr;
    }
    HWND hwnd = 0;
    std::vector<Seen> seen;
    std::function<long(HWND, UINT, WPARAM, LPARAM)> onMessage;  // >= 0: answer that
};

// This keeps refreshing for the whole time instead of sleeping, because timers and paints only get
// their turn while events are processed.
void pumpFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        SysRefresh();
}

// Numbers above WM_USER are left to the application, so these three do not collide with system
// messages.
constexpr UINT kA = WM_USER + 1, kB = WM_USER + 2, kC = WM_USER + 3;

}  // namespace

TEST(Messages, SendRunsAtOncePostWaitsForTheQueueInOrder)
{
    Recorder w;
    // Start-up messages are run and cleared first, because the checks below index into seen.
    SysRefresh();
    w.seen.clear();
    PostMessage(w.hwnd, kA, 1, 10);
    PostMessage(w.hwnd, kB, 2, 20);
    // The sent message overtakes the two that were posted earlier, since it calls the procedure
    // directly. DefWindowProc supplies the 0.
    EXPECT_EQ(SendMessage(w.hwnd, kC, 3, 30), 0);
    EXPECT_EQ(w.messages(WM_USER), (std::vector<UINT>{kC}));
    SysRefresh();
    ASSERT_EQ(w.messages(WM_USER), (std::vector<UINT>{kC, kA, kB}));
    EXPECT_EQ(w.seen[1].w, 1);
    EXPECT_EQ(w.seen[1].l, 10);
}

TEST(Messages, SendAnswersWhatTheProcedureAnswers)
{
    Recorder w;
    // Only kA is answered, here with 4 + 5 = 9; the -1 sends everything else down the Recorder's
    // usual path.
    w.onMessage = [](HWND, UINT m, WPARAM wp, LPARAM lp) -> long { return m == kA ? long(wp + lp) : -1; };
    EXPECT_EQ(SendMessage(w.hwnd, kA, 4, 5), 9);
    EXPECT_EQ(SendMessage(0x7777, kA, 4, 5), 0);  // no such window
    EXPECT_FALSE(PostMessage(0x7777, kA, 0, 0));
}

TEST(Messages, SysRefreshIsReentrantAndKeepsTheOrder)
{
    Recorder w;
    SysRefresh();
    w.seen.clear();
    // While A is handled the procedure posts C and lets pending messages run: B (posted
    // before) runs inside, then C.
    w.onMessage = [&](HWND h, UINT m, WPARAM, LPARAM) -> long {
        if (m == kA) {
            // Answering 0 skips the Recorder's own recording, so kA is entered by hand. It has to
            // be entered before the inner refreshes, or B and C would stand ahead of it.
            w.seen.push_back({h, m, 0, 0});
            PostMessage(h, kC, 0, 0);
            SysRefresh();
            SysRefresh();
            return 0;
        }
        return -1;
    };
    PostMessage(w.hwnd, kA, 0, 0);
    PostMessage(w.hwnd, kB, 0, 0);
    SysRefresh();
    SysRefresh();
    EXPECT_EQ(w.messages(WM_USER), (std::vector<UINT>{kA, kB, kC}));
    EXPECT_EQ(QueuedMessageCount(), 0);
}

TEST(Messages, PeekMessageFiltersByWindowAndRangeWithoutDispatching)
{
    Recorder a, b;
    SysRefresh();
    a.seen.clear();
    b.seen.clear();
    // The queue now holds a's move, b's button-up, a's button-up and a's button-down. The position
    // (3, 4) and MK_SHIFT identify the third one later.
    PostMessage(a.hwnd, WM_MOUSEMOVE, 0, 0);
    PostMessage(b.hwnd, WM_LBUTTONUP, 0, 0);
    PostMessage(a.hwnd, WM_LBUTTONUP, MK_SHIFT, MAKELONG(3, 4));
    PostMessage(a.hwnd, WM_LBUTTONDOWN, 0, 0);

    MSG m;
    // The range rules out the first message and the window rules out the second, so the third is
    // found. PM_NOREMOVE leaves all four in place.
    EXPECT_TRUE(PeekMessage(&m, a.hwnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE));
    EXPECT_EQ(m.lParam, MAKELONG(3, 4));
    EXPECT_EQ(QueuedMessageCount(), 4);
    // Both of a's button messages lie in this range. Queue order decides, not the message number,
    // although button-down has the lower one.
    EXPECT_TRUE(PeekMessage(&m, a.hwnd, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_LBUTTONUP));  // first in the queue of those that match
    EXPECT_EQ(m.wParam, MK_SHIFT);
    EXPECT_EQ(QueuedMessageCount(), 3);
    EXPECT_FALSE(PeekMessage(&m, a.hwnd, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE));
    EXPECT_TRUE(a.seen.empty());  // peeking ran nothing
    EXPECT_TRUE(b.seen.empty());

    SysRefresh();
    // The message taken out with PM_REMOVE does not reach the procedure; the others arrive in
    // their old order.
    EXPECT_EQ(a.messages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN}));
    EXPECT_EQ(b.messages(), (std::vector<UINT>{WM_LBUTTONUP}));
}

TEST(Messages, DestroyWindowSendsDestroyAndDropsItsQueuedMessages)
{
    Recorder parent;
    Recorder child(WS_CHILD | WS_VISIBLE, parent.hwnd);
    std::vector<HWND> destroyed;
    // Both windows share one list, which shows the order between them; -1 keeps the default
    // handling.
    auto note = [&](HWND h, UINT m, WPARAM, LPARAM) -> long {
        if (m == WM_DESTROY)
            destroyed.push_back(h);
        return -1;
    };
    parent.onMessage = note;
    child.onMessage = note;
    // The message waits for the child while the parent is the window being destroyed, so the empty
    // queue at the end shows that children's messages are dropped too.
    PostMessage(child.hwnd, kA, 0, 0);
    EXPECT_TRUE(DestroyWindow(parent.hwnd));
    EXPECT_EQ(destroyed, (std::vector<HWND>{parent.hwnd, child.hwnd}));  // parent first, as on Windows
    EXPECT_FALSE(IsWindow(parent.hwnd));
    EXPECT_FALSE(IsWindow(child.hwnd));
    EXPECT_EQ(QueuedMessageCount(), 0);
}

TEST(Messages, CloseByDefaultDestroysTheWindow)
{
    Recorder w;
    // No onMessage is set, so WM_CLOSE falls through to DefWindowProc, which does the destroying.
    // The Recorder's destructor then finds no window left.
    SendMessage(w.hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w.hwnd));
}

TEST(Messages, BroadcastReachesEveryTopLevelWindow)
{
    Recorder a, b;
    Recorder child(WS_CHILD, a.hwnd);
    // The sender's own window a is a top-level window too and gets its own broadcast; the child is
    // passed over.
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, a.hwnd, MAKELONG(1, 2));
    EXPECT_NE(a.last(WM_DDE_INITIATE), nullptr);
    EXPECT_NE(b.last(WM_DDE_INITIATE), nullptr);
    EXPECT_EQ(child.last(WM_DDE_INITIATE), nullptr);
}

// ---- Input ------------------------------------------------------------------------------

class Input : public ::testing::Test {
protected:
    // The window is a member and exists before this runs. The assertion matters because each test
    // uses widget without checking it, and a fatal failure here keeps the test body from running.
    void SetUp() override
    {
        SysRefresh();
        w.seen.clear();
        widget = win::ClientWidget(w.hwnd);
        ASSERT_NE(widget, nullptr);
    }
    // As in Qt, button is the one that changed and buttons are those held after the event, so a
    // release no longer lists its own button. The global position must match the local one,
    // because capture and cursor position are checked against it.
    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, mods);
        QApplication::sendEvent(widget, &e);
    }
    Recorder w;
    QWidget* widget = nullptr;
};

TEST_F(Input, MouseMessagesCarryKeyFlagsAndClientPosition)
{
    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers mods;
        UINT msg;
        WPARAM flags;
    };
    // The expected flags follow from the buttons still held and the modifiers. Releasing the left
    // button with Ctrl down gives MK_CONTROL alone, while pressing the middle one with the left
    // held gives both button flags.
    const Case cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, WM_LBUTTONDOWN, MK_LBUTTON},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT},
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier, WM_LBUTTONUP, MK_CONTROL},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::NoModifier, WM_RBUTTONDOWN, MK_RBUTTON},
        {QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::NoModifier, WM_RBUTTONUP, 0},
        {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton | Qt::LeftButton, Qt::NoModifier,
         WM_MBUTTONDOWN, MK_MBUTTON | MK_LBUTTON},
        // No double-click messages: the second press is another button-down.
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, WM_LBUTTONDOWN, MK_LBUTTON},
    };
    int i = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(i);
        w.seen.clear();
        // The position changes with each round, and x and y differ: (17, 33), then (18, 35). A
        // swapped or left-over coordinate would therefore show.
        QPoint pos(17 + i, 33 + 2 * i);
        mouse(c.type, c.button, c.buttons, pos, c.mods);
        EXPECT_TRUE(w.seen.empty()) << "input is queued, not sent";
        SysRefresh();
        ASSERT_EQ(w.seen.size(), 1u);
        EXPECT_EQ(w.seen[0].msg, c.msg);
        EXPECT_EQ(w.seen[0].w, c.flags);
        EXPECT_EQ(LOWORD(DWORD(w.seen[0].l)), pos.x());
        EXPECT_EQ(HIWORD(DWORD(w.seen[0].l)), pos.y());
        ++i;
    }
}

TEST_F(Input, ButtonMessagesCanBePickedOutOfTheQueueByALoop)
{
    // A drag loop removes the window's button messages while it polls; nothing else runs.
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {5, 5});
    // The move is queued ahead of the release, so the peek has to reach past it and leave it in
    // the queue.
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {6, 6});
    MSG m;
    EXPECT_TRUE(PeekMessage(&m, w.hwnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_LBUTTONUP));
    EXPECT_TRUE(w.seen.empty());
    SysRefresh();
    EXPECT_EQ(w.messages(), (std::vector<UINT>{WM_MOUSEMOVE}));
}

TEST_F(Input, MouseMovesWaitingInTheQueueAreMerged)
{
    // With nothing run in between, three moves leave one message that carries the last position,
    // (3, 4).
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {1, 1});
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {2, 2});
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {3, 4});
    SysRefresh();
    ASSERT_EQ(w.messages(), (std::vector<UINT>{WM_MOUSEMOVE}));
    EXPECT_EQ(w.seen[0].l, MAKELONG(3, 4));
}

TEST_F(Input, CaptureSendsEveryMouseMessageToTheCapturingWindow)
{
    Recorder other;
    SysRefresh();
    other.seen.clear();
    // SetCapture answers the window that held the capture before, and 0 says there was none.
    EXPECT_EQ(SetCapture(other.hwnd), 0);
    EXPECT_EQ(GetCapture(), other.hwnd);
    // Qt still delivers the event to w's widget; the redirection to the capturing window happens
    // on the way into the queue.
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {20, 20});
    SysRefresh();
    EXPECT_TRUE(w.seen.empty());
    ASSERT_EQ(other.messages(), (std::vector<UINT>{WM_MOUSEMOVE}));
    // In the capturing window's own coordinates.
    QPoint expected = win::ClientWidget(other.hwnd)->mapFromGlobal(widget->mapToGlobal(QPoint(20, 20)));
    // Under capture the mouse can be left of or above the window. Such a coordinate is negative,
    // and the cast restores its sign: -5 is stored as 0xFFFB and would otherwise read as 65531.
    EXPECT_EQ(int16_t(LOWORD(DWORD(other.seen[0].l))), expected.x());
    EXPECT_EQ(int16_t(HIWORD(DWORD(other.seen[0].l))), expected.y());
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {21, 21});
    SysRefresh();
    EXPECT_EQ(w.messages(), (std::vector<UINT>{WM_MOUSEMOVE}));
}

TEST_F(Input, CursorPositionFollowsTheMouseAndConvertsToClient)
{
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {40, 30});
    POINT p;
    // No refresh comes before this, so the position has to be taken over when the event arrives
    // and not when its message is handled.
    ASSERT_TRUE(GetCursorPos(&p));
    QPoint g = widget->mapToGlobal(QPoint(40, 30));
    EXPECT_EQ(p, (POINT{g.x(), g.y()}));
    // Both conversions overwrite the point they are given, so going there and back must end at the
    // screen position again.
    ScreenToClient(w.hwnd, &p);
    EXPECT_EQ(p, (POINT{40, 30}));
    ClientToScreen(w.hwnd, &p);
    EXPECT_EQ(p, (POINT{g.x(), g.y()}));
}

TEST_F(Input, TheCursorStaysWhereItWasLastPutWhenQtEchoesAnEarlierPlacement)
{
    // A drag's loop puts the cursor over the window and then beyond it before the events run.
    const QPoint over = widget->mapToGlobal(QPoint(40, 30));
    SetCursorPos(over.x(), over.y());
    // Qt may report the first placement only during the refresh below. That late event must not
    // pull the stored position back from the second one.
    SetCursorPos(over.x() + 5000, over.y());
    SysRefresh();
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p, (POINT{over.x() + 5000, over.y()}));
}

TEST_F(Input, KeysBecomeVirtualKeyAndCharacterMessages)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        UINT down;
        WORD vk;
        WORD ch;  // 0: no character message
    };
    // Key and character are separate values: the A key is 'A' in WM_KEYDOWN whether or not Shift
    // is held, while WM_CHAR carries the typed 'a'. The keypad's plus gets its own code VK_ADD,
    // and Alt turns the pair into WM_SYSKEYDOWN and WM_SYSKEYUP.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", WM_KEYDOWN, 'A', 'a'},
        {Qt::Key_Delete, Qt::NoModifier, "", WM_KEYDOWN, VK_DELETE, 0},
        {Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)), WM_KEYDOWN, VK_DELETE, 0},  // as X11 sends it
        {Qt::Key_Insert, Qt::ControlModifier, "", WM_KEYDOWN, VK_INSERT, 0},
        {Qt::Key_Plus, Qt::KeypadModifier, "+", WM_KEYDOWN, VK_ADD, '+'},
        {Qt::Key_X, Qt::AltModifier, "", WM_SYSKEYDOWN, 'X', 0},
        {Qt::Key_F4, Qt::NoModifier, "", WM_KEYDOWN, VK_F4, 0},
        {Qt::Key_Adiaeresis, Qt::NoModifier, QString(QChar(0xE4)), WM_KEYDOWN, VK_OEM_7, 0xE4},
    };
    int i = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(i++);
        w.seen.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods, c.text);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.mods, c.text);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
        SysRefresh();
        // The character message belongs between down and up, so the list is built in that order: A
        // gives three messages, Delete gives two.
        std::vector<UINT> expected{c.down};
        if (c.ch)
            expected.push_back(WM_CHAR);
        expected.push_back(c.down == WM_SYSKEYDOWN ? UINT(WM_SYSKEYUP) : UINT(WM_KEYUP));
        EXPECT_EQ(w.messages(), expected);
        ASSERT_NE(w.last(c.down), nullptr);
        EXPECT_EQ(w.last(c.down)->w, c.vk);
        // The low 16 bits of lParam hold the repeat count, which is 1 for a single press.
        EXPECT_EQ(DWORD(w.last(c.down)->l) & 0xFFFF, 1u);  // repeat count
        if (c.ch) {
            EXPECT_EQ(w.last(WM_CHAR)->w, c.ch);
        }
        // If the last message is still the button-down of the key, no release has arrived; the
        // null pointer turns that into a failed assertion.
        const Seen* up = w.seen.back().msg == c.down ? nullptr : &w.seen.back();
        ASSERT_NE(up, nullptr);
        EXPECT_TRUE(DWORD(up->l) & 0xC0000000u);  // released, was down
    }
}

TEST(BoundControls, InputThatTheProcedurePassesOnReachesTheQtControl)
{
    // A Qt control under a window: its procedure takes Delete for itself and lets other keys
    // through to the control.
    struct KeyWidget : QWidget {
        // This holds the keys that got as far as the control, to compare with those the procedure
        // saw.
        std::vector<int> keys;
        void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
    };
    auto* control = new KeyWidget;
    std::vector<WORD> seen;
    HWND h = win::BindWidget(control, [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_KEYDOWN) {
            seen.push_back(w);
            // Returning here without DefWindowProc is what keeps Delete from the control. The
            // default handling hands a key on to Qt, so Right appears in both lists.
            if (w == VK_DELETE)
                return 0;
        }
        return DefWindowProc(hwnd, m, w, l);
    }, {});
    for (int key : {Qt::Key_Delete, Qt::Key_Right}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(control, &press);
    }
    EXPECT_EQ(seen, (std::vector<WORD>{VK_DELETE, VK_RIGHT}));  // sent at once, no queue
    EXPECT_EQ(control->keys, (std::vector<int>{Qt::Key_Right}));
    DestroyWindow(h);
}

TEST(Focus, SetFocusSendsKillAndSetFocus)
{
    Recorder a, b;
    // The focus is first put on a known window, so that the next SetFocus has a definite previous
    // owner to name.
    SetFocus(a.hwnd);
    SysRefresh();
    a.seen.clear();
    b.seen.clear();
    EXPECT_EQ(SetFocus(b.hwnd), a.hwnd);
    EXPECT_EQ(GetFocus(), b.hwnd);
    ASSERT_NE(a.last(WM_KILLFOCUS), nullptr);
    // Each message names the other side: WM_KILLFOCUS the window that gets the focus, WM_SETFOCUS
    // the one that lost it. Both are there without a refresh, so they are sent, not queued.
    EXPECT_EQ(a.last(WM_KILLFOCUS)->w, b.hwnd);
    ASSERT_NE(b.last(WM_SETFOCUS), nullptr);
    EXPECT_EQ(b.last(WM_SETFOCUS)->w, a.hwnd);
}

// ---- Timers ------------------------------------------------------------------------------

TEST(Timers, TicksArriveAsTimerMessagesUntilKilled)
{
    Recorder w;
    SysRefresh();
    w.seen.clear();
    EXPECT_EQ(SetTimer(w.hwnd, 7, 5), 7u);
    // At 5 ms a tick, 80 ms has room for about 16. Asking for only two lets the test pass on a
    // busy machine.
    pumpFor(80);
    auto ticks = w.messages(WM_TIMER, WM_TIMER).size();
    EXPECT_GE(ticks, 2u);
    EXPECT_EQ(w.last(WM_TIMER)->w, 7);
    EXPECT_TRUE(KillTimer(w.hwnd, 7));
    // Earlier ticks are forgotten, so the 40 ms that follow, about eight intervals, must stay
    // silent.
    w.seen.clear();
    pumpFor(40);
    EXPECT_TRUE(w.messages(WM_TIMER, WM_TIMER).empty());
    EXPECT_FALSE(KillTimer(w.hwnd, 7));
}

TEST(Timers, ATickIsNotQueuedTwice)
{
    Recorder w;
    SetTimer(w.hwnd, 1, 1);
    // Let Qt run the timer without draining our queue: only one tick may wait.
    QElapsedTimer t;
    t.start();
    MSG m;
    while (t.elapsed() < 30)
        PeekMessage(&m, w.hwnd, WM_NULL, WM_NULL, PM_NOREMOVE);
    // Some thirty intervals of 1 ms have passed by now, yet only a single tick may be found.
    int waiting = 0;
    while (PeekMessage(&m, w.hwnd, WM_TIMER, WM_TIMER, PM_REMOVE))
        ++waiting;
    EXPECT_EQ(waiting, 1);
    KillTimer(w.hwnd, 1);
}

// ---- Painting -------------------------------------------------------------------------------

TEST(Painting, InvalidWindowsGetOnePaintWhenTheQueueIsEmpty)
{
    int paints = 0;
    std::vector<UINT> order;
    // The procedure holds references to paints and order, so the window has to be destroyed before
    // this test returns.
    HWND h = CreateWindow("p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 40, 0,
                          [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                              if (m == WM_PAINT) {
                                  ++paints;
                                  order.push_back(m);
                                  PAINTSTRUCT ps;
                                  // BeginPaint marks the window as valid again. Without it the
                                  // area would stay invalid and WM_PAINT would come back at each
                                  // refresh.
                                  EXPECT_NE(BeginPaint(hwnd, &ps), 0);
                                  // The client area is the full 50 by 40 passed to CreateWindow,
                                  // with nothing taken off for a frame.
                                  EXPECT_EQ(ps.rcPaint, (RECT{0, 0, 50, 40}));
                                  EndPaint(hwnd, &ps);
                                  return 0;
                              }
                              if (m == kA)
                                  order.push_back(m);
                              return DefWindowProc(hwnd, m, w, l);
                          });
    SysRefresh();
    ASSERT_NE(win::WindowImage(h), nullptr);
    EXPECT_EQ(win::WindowImage(h)->size(), QSize(50, 40));
    // The paints that belong to creation are done and must not count below.
    paints = 0;
    order.clear();
    // Two invalidations make one paint, and it waits behind posted messages. kA is posted last and
    // still runs first.
    InvalidateRect(h, nullptr, TRUE);
    InvalidateRect(h, nullptr, TRUE);
    PostMessage(h, kA, 0, 0);
    SysRefresh();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(order, (std::vector<UINT>{kA, WM_PAINT}));
    InvalidateRect(h, nullptr, FALSE);
    // UpdateWindow paints without a refresh, so the count rises from 1 to 2 right here.
    UpdateWindow(h);  // at once
    EXPECT_EQ(paints, 2);
    HDC dc = GetDC(h);
    EXPECT_NE(dc, 0);
    EXPECT_EQ(ReleaseDC(h, dc), 1);
    // The context was given back just before, so a second release finds nothing and answers 0.
    EXPECT_EQ(ReleaseDC(h, dc), 0);
    DestroyWindow(h);
}

TEST(Painting, AWindowWhoseRedrawIsHeldPaintsNeitherItselfNorItsChildrenUntilReleased)
{
    std::vector<HWND> painted;
    auto proc = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT)
            painted.push_back(hwnd);
        return DefWindowProc(hwnd, m, w, l);
    };
    HWND parent = CreateWindow("p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 80, 60, 0, proc);
    HWND child = CreateWindow("c", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, parent, proc);
    SysRefresh();
    painted.clear();
    SendMessage(parent, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 3; ++i) {
        InvalidateRect(parent, nullptr, TRUE);
        InvalidateRect(child, nullptr, TRUE);
        UpdateWindow(child);
        SysRefresh();
    }
    EXPECT_TRUE(painted.empty());
    SendMessage(parent, WM_SETREDRAW, TRUE, 0);
    SysRefresh();
    std::sort(painted.begin(), painted.end());
    EXPECT_EQ(painted, (std::vector<HWND>{std::min(parent, child), std::max(parent, child)})) << "each once";
    DestroyWindow(parent);
}

TEST(Painting, TheImageFollowsTheWindowSizeAndSizeMessagesCarryIt)
{
    Recorder w;
    SysRefresh();
    w.seen.clear();
    // The checks follow without a refresh, so the image and WM_SIZE must keep up within the call
    // itself. WM_SIZE has the width in the low word and the height in the high word.
    MoveWindow(w.hwnd, 5, 6, 120, 70, TRUE);
    RECT r;
    GetClientRect(w.hwnd, &r);
    EXPECT_EQ(r, (RECT{0, 0, 120, 70}));
    EXPECT_EQ(win::WindowImage(w.hwnd)->size(), QSize(120, 70));
    const Seen* s = w.last(WM_SIZE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, SIZE_RESTORED);
    EXPECT_EQ(s->l, MAKELONG(120, 70));
}

// ---- Cursor and system -----------------------------------------------------------------------

TEST(Cursor, WaitCursorAndBackToTheWindowsOwn)
{
    HCURSOR wait = LoadCursor(0, IDC_WAIT);
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    EXPECT_NE(wait, 0);
    EXPECT_NE(arrow, wait);
    // The wait cursor is set as Qt's override cursor, which covers the whole application. It must
    // therefore be removed, not replaced, for the widgets' own cursors to show again.
    SetCursor(wait);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(SetCursor(0), wait);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // no blank cursor left behind
    // The same way back is tried with the arrow: it removes the override just as 0 does.
    SetCursor(wait);
    SetCursor(arrow);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(System, FiguresAndVersion)
{
    for (UINT which : {0u, 1u, 2u}) {
        SCOPED_TRACE(testing::Message() << "which " << which);
        UINT v = GetFreeSystemResources(which);
        EXPECT_GT(v, 0u);
        EXPECT_LE(v, 100u);
    }
    EXPECT_LE(GetFreeSystemResources(0), std::min(GetFreeSystemResources(1), GetFreeSystemResources(2)));
    EXPECT_EQ(LOWORD(GetVersion()), 0x0A03);  // Windows 3.10
    EXPECT_EQ(SetHandleCount(50), 50);
    int before = win::MessageBeepCount();
    MessageBeep(0);
    EXPECT_EQ(win::MessageBeepCount(), before + 1);
}

TEST(Painting, ContextsDrawIntoTheBackingImageAtAnyTime)
{
    Recorder w;
    SysRefresh();
    SetWindowBackground(w.hwnd, RGB(0, 0, 255));
    InvalidateRect(w.hwnd, nullptr, TRUE);
    SysRefresh();  // the default paint erases with the background
    QImage* img = win::WindowImage(w.hwnd);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->pixelColor(3, 3), QColor(0, 0, 255));

    HDC dc = GetDC(w.hwnd);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{10, 10, 20, 20};
    FillRect(dc, &r, red);
    // The window grows while the context is out; the context goes on drawing into the new image.
    MoveWindow(w.hwnd, 0, 0, 300, 150, FALSE);
    RECT far{250, 100, 260, 110};
    // This rectangle starts at x 250, outside the original 200 by 100, so it can only show if the
    // context has followed the window to its new size.
    FillRect(dc, &far, red);
    ReleaseDC(w.hwnd, dc);
    DeleteObject(red);
    // Growing brings a new image, so the earlier pointer must not be used any more.
    img = win::WindowImage(w.hwnd);
    EXPECT_EQ(img->size(), QSize(300, 150));
    EXPECT_EQ(img->pixelColor(15, 15), QColor(255, 0, 0));    // kept through the resize
    EXPECT_EQ(img->pixelColor(255, 105), QColor(255, 0, 0));
    EXPECT_EQ(img->pixelColor(20, 20), QColor(0, 0, 255));    // right and bottom edges excluded
}

// The widget shows what a context draws, also while the context stays out across paints:
// after each paint the next drawing asks for another.
TEST(Painting, AHeldContextsDrawingsReachTheWidgetAfterEachPaint)
{
    struct PaintCounter : QObject {
        int paints = 0;
        // The filter only counts; false lets each event continue to the widget, which still has to
        // paint.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    Recorder w;
    SysRefresh();
    QWidget* client = win::ClientWidget(w.hwnd);
    ASSERT_NE(client, nullptr);
    client->installEventFilter(&counter);
    // It returns at the first paint, so the time is only an upper limit when a paint is expected.
    // When none is expected, the full time is waited.
    auto paintedWithin = [&](int ms) {
        counter.paints = 0;
        QElapsedTimer t;
        t.start();
        while (counter.paints == 0 && t.elapsed() < ms)
            SysRefresh();
        return counter.paints > 0;
    };
    EXPECT_FALSE(paintedWithin(50));  // nothing drawn, nothing to show

    HDC dc = GetDC(w.hwnd);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The context stays out over all three rounds. Each round waits for a paint before the next
    // begins, so a request made only once would pass round 0 and fail round 1.
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 100; ++k) {
            RECT r{k % 50, i * 10, k % 50 + 5, i * 10 + 5};
            FillRect(dc, &r, red);
            MoveTo(dc, 0, 50 + i);
            LineTo(dc, 100, 50 + i);
        }
        EXPECT_TRUE(paintedWithin(2000)) << "round " << i;
    }
    // Once the drawing stops the paints must stop too, even though the context is still held.
    EXPECT_FALSE(paintedWithin(50));
    ReleaseDC(w.hwnd, dc);
    DeleteObject(red);
    client->removeEventFilter(&counter);
}

TEST(Messages, AnErrorInAProcedureGoesToTheErrorHandlerAndTheQueueGoesOn)
{
    std::vector<std::string> errors;
    win::SetErrorHandler([&](std::exception_ptr e) {
        // An exception_ptr cannot be read directly, so it is thrown again here to get at its text.
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            errors.push_back(ex.what());
        }
    });
    Recorder w;
    w.onMessage = [](HWND, UINT m, WPARAM, LPARAM) -> long {
        // The exception leaves the procedure before the Recorder records anything, which is why
        // only kB appears in seen.
        if (m == kA)
            throw std::runtime_error("Division durch Null");
        return -1;
    };
    SysRefresh();
    w.seen.clear();
    PostMessage(w.hwnd, kA, 0, 0);
    PostMessage(w.hwnd, kB, 0, 0);
    SysRefresh();
    EXPECT_EQ(errors, (std::vector<std::string>{"Division durch Null"}));
    EXPECT_EQ(w.messages(WM_USER), (std::vector<UINT>{kB}));
    // A sender sees the error itself.
    EXPECT_THROW(SendMessage(w.hwnd, kA, 0, 0), std::runtime_error);
    // The handler refers to the local errors list, so it has to be taken out before the test ends.
    win::SetErrorHandler({});
}

TEST(BoundControls, AWidgetDeletedByQtTakesItsWindowAlong)
{
    auto* control = new QWidget;
    int destroyed = 0;
    HWND h = win::BindWidget(control, [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_DESTROY)
            ++destroyed;
        return DefWindowProc(hwnd, m, w, l);
    }, {});
    ASSERT_TRUE(IsWindow(h));
    // The widget is deleted directly, not through DestroyWindow. The procedure must still get
    // WM_DESTROY, exactly once.
    delete control;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(destroyed, 1);
    // The old handle must give a null pointer, not the address of the deleted widget.
    EXPECT_EQ(win::ClientWidget(h), nullptr);
}
