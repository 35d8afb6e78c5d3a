// Translation of Qt events into messages: the mouse and keys of a window's widget, its focus,
// size, place and closing, and the accelerators looked at before any widget sees a key.
#include "platform/win/window.h"

#include "platform/rt/encoding.h"
#include "platform/win/window_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>

namespace win::detail {

// The delivery in progress is at the back. It is a stack because a window procedure can set off
// another synchronous delivery before it returns, and each one needs its own answer.
std::vector<InputFrame> g_inputFrames;

namespace {

// Expects the buttons held after the event, as QMouseEvent::buttons() gives them, so a release no
// longer carries its own button. A left press with Shift gives MK_LBUTTON | MK_SHIFT, 0x0005.
WORD keyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WORD f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// x goes in the low word and y in the high word, each as a signed 16-bit value, since a captured
// mouse can be left of or above the client area: (-5, 10) becomes 0x000AFFFB.
LPARAM pointParam(QPoint p) { return MAKELONG(WORD(int16_t(p.x())), WORD(int16_t(p.y()))); }

// Delivers input to a window: queued, or sent at once. Answers whether the Qt event is used
// up (false: the Qt control gets it as well).
bool deliverInput(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    auto* r = Window(hwnd);
    if (!r)
        return false;
    // The procedure has not seen a queued message yet, so its answer can't be awaited: the event
    // counts as used and the Qt control doesn't get it.
    if (r->queuedInput) {
        // Only the last message in the queue is replaced, so a move never jumps over a click or
        // key: move, button down, move stays three messages.
        if (msg == WM_MOUSEMOVE && !g_queue.empty() && g_queue.back().hwnd == hwnd &&
            g_queue.back().message == WM_MOUSEMOVE) {
            g_queue.back() = makeMsg(hwnd, msg, w, l);  // moves are merged, as on Windows
        } else {
            g_queue.push_back(makeMsg(hwnd, msg, w, l));
        }
        schedule();
        return true;
    }
    g_inputFrames.push_back({hwnd, msg, false});
    // guarded catches what the procedure throws, so the frame pushed above is still popped. A
    // procedure that throws before passing the message on leaves the event used.
    guarded([&] { callProc(hwnd, msg, w, l); });
    // Read through back() after the call: nested deliveries may have grown the vector and moved
    // its elements, so a reference taken earlier could dangle.
    bool defaulted = g_inputFrames.back().defaulted;
    g_inputFrames.pop_back();
    return !defaulted;
}

// Turns one Qt mouse event into one message for the capturing window, or else for the window under
// the event. The result is deliverInput's, so false lets the Qt control handle the event too.
bool translateMouse(WindowRec& r, QMouseEvent* me)
{
    HWND target = r.hwnd;
    QPoint pos = me->position().toPoint();
    QPoint global = me->globalPosition().toPoint();
    // A move Qt makes up for the cursor SetCursorPos placed comes later, and may name a place
    // the cursor has left since: SetCursorPos has told where it is.
    if (me->source() != Qt::MouseEventSynthesizedByQt) {
        g_cursorPos = POINT{global.x(), global.y()};
        g_cursorKnown = true;
    }
    // The event's own position is relative to the widget that received it, so for the capturing
    // window it is worked out again from the global position. If that window or its widget is
    // gone, the receiver keeps the message.
    if (g_capture && g_capture != target) {
        if (auto* c = Window(g_capture); c && c->client) {
            target = g_capture;
            pos = c->client->mapFromGlobal(global);
        }
    }
    UINT msg = 0;
    switch (me->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:  // no double-click messages: a second button-down
        msg = me->button() == Qt::LeftButton    ? WM_LBUTTONDOWN
              : me->button() == Qt::RightButton ? WM_RBUTTONDOWN
              : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                 : 0;
        break;
    case QEvent::MouseButtonRelease:
        msg = me->button() == Qt::LeftButton    ? WM_LBUTTONUP
              : me->button() == Qt::RightButton ? WM_RBUTTONUP
              : me->button() == Qt::MiddleButton ? WM_MBUTTONUP
                                                 : 0;
        break;
    case QEvent::MouseMove:
        msg = WM_MOUSEMOVE;
        break;
    default:
        break;
    }
    // Buttons other than left, right and middle have no message here and are left to Qt.
    if (!msg)
        return false;
    return deliverInput(target, msg, keyFlags(me->buttons(), me->modifiers()), pointParam(pos));
}

// Tells apart keys that share a virtual key: the keypad's Enter from Return, and the separate
// arrow and editing keys from those on the keypad with Num Lock off. The latter carry the keypad
// flag and so answer false.
bool extendedKey(int key, bool keypad)
{
    if (keypad)
        return key == Qt::Key_Enter || key == Qt::Key_Slash;
    switch (key) {
    case Qt::Key_Insert: case Qt::Key_Delete: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// One Qt key event can become two messages, the key itself and, for a press with text, its
// character. Both carry the same lParam.
bool translateKey(WindowRec& r, QKeyEvent* ke)
{
    bool keypad = ke->modifiers() & Qt::KeypadModifier;
    WORD vk = VirtualKeyOfQtKey(ke->key(), keypad);
    bool alt = ke->modifiers() & Qt::AltModifier;
    bool press = ke->type() == QEvent::KeyPress;
    if (!vk && ke->text().isEmpty())
        return false;
    // Repeat count 1 in the low word, the scan code in bits 16 to 23. Scan code 0x1E gives
    // 0x001E0001 for a first press and 0xC01E0001 for its release.
    DWORD l = 1 | (DWORD(ke->nativeScanCode() & 0xFF) << 16);
    if (extendedKey(ke->key(), keypad))
        l |= 1u << 24;
    // Bit 29 tells that Alt was down. Bit 30 tells that the key was down before, which holds for
    // releases and repeats, and bit 31 marks a release.
    if (alt)
        l |= 1u << 29;
    if (!press)
        l |= (1u << 30) | (1u << 31);
    else if (ke->isAutoRepeat())
        l |= 1u << 30;
    bool used = false;
    // Without a virtual key there is still text, as checked above, so a press then sends only its
    // character.
    if (vk) {
        UINT msg = press ? UINT(alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : UINT(alt ? WM_SYSKEYUP : WM_KEYUP);
        used = deliverInput(r.hwnd, msg, vk, LPARAM(l));
    }
    // X11 gives the Delete key the text DEL (0x7F); Windows makes no character of that key, and
    // a second delivery would let the control act on a key its procedure has already answered.
    const bool noChar = ke->key() == Qt::Key_Delete;
    if (press && !noChar && !ke->text().isEmpty() && Window(r.hwnd)) {
        QChar c = ke->text().at(0);
        WORD code = c.unicode();
        // The euro sign, U+20AC, becomes 0x80. A character with no place in the code page keeps
        // its UTF-16 value.
        if (code >= 0x80) {  // the ANSI code page where the character has a place in it
            const int b = rt::cp1252Byte(code);
            if (b >= 0)
                code = WORD(b);
        }
        bool usedChar = deliverInput(r.hwnd, alt ? UINT(WM_SYSCHAR) : UINT(WM_CHAR), code, LPARAM(l));
        // A single Qt event stands for both messages, so it is used up only if neither was passed
        // on. If the procedure handed either one to the default handling, the Qt control gets the
        // event.
        used = vk ? (used && usedChar) : usedChar;
    }
    return used;
}

}  // namespace

void setFocusWindow(HWND hwnd)
{
    // SetFocus reaches this function twice, through the FocusIn event its setFocus call may cause
    // and then directly. The second call ends here, so the messages aren't repeated.
    if (hwnd == g_focus)
        return;
    HWND old = g_focus;
    // Changed before any message goes out, so a procedure asking GetFocus during WM_KILLFOCUS
    // already sees the new window.
    g_focus = hwnd;
    if (old && Window(old))
        SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    // The WM_KILLFOCUS handler may have destroyed the new window or moved the focus elsewhere. In
    // either case WM_SETFOCUS would be untrue by now.
    if (hwnd && Window(hwnd) && g_focus == hwnd)
        SendMessage(hwnd, WM_SETFOCUS, old, 0);
}

// Minimised and maximised are states of the frame, so it is asked first and the client only when
// there is none. Minimised is tested before maximised because Qt can report both for a maximised
// window that was then minimised.
int sizeType(const WindowRec& r)
{
    QWidget* f = r.frame ? r.frame.data() : r.client.data();
    if (!f)
        return SIZE_RESTORED;
    if (f->isMinimized())
        return SIZE_MINIMIZED;
    if (f->isMaximized())
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// Reached from resize and state events and also directly from MoveWindow and ShowWindow. The
// comparison with the last reported size and type keeps one change from giving several WM_SIZE
// messages.
void clientResized(WindowRec& r)
{
    if (!r.client)
        return;
    QSize s = r.client->size();
    if (auto* mw = qobject_cast<QMainWindow*>(r.client.data()); mw && mw->centralWidget())
        s = mw->centralWidget()->size();  // below the menu bar
    int type = sizeType(r);
    if (s == r.lastSize && type == r.lastSizeType)
        return;
    // Stored before WM_SIZE is sent, so a resize made inside the handler is compared with this
    // size and not the one before. The surface is resized first as well, so that the handler can
    // draw at the new size.
    r.lastSize = s;
    r.lastSizeType = type;
    resizeSurface(r, s);
    // The WM_SIZE handler may destroy the window and r with it, so afterwards only this copy of
    // the handle is used.
    HWND h = r.hwnd;
    // Width in the low word, height in the high word: 640 by 480 gives 0x01E00280.
    SendMessage(h, WM_SIZE, WORD(type), MAKELONG(WORD(s.width()), WORD(s.height())));
    if (Window(h))
        InvalidateRect(h, nullptr, TRUE);
}

// Reports the client's top left corner, relative to the parent's client widget or, without one, to
// the screen. With the parent's client at (100, 80) and this one at (130, 120) on screen, WM_MOVE
// carries (30, 40).
void frameMoved(WindowRec& r)
{
    if (!r.client)
        return;
    QPoint p;
    if (auto* parent = Window(r.parent); parent && parent->client)
        p = parent->client->mapFromGlobal(r.client->mapToGlobal(QPoint(0, 0)));
    else
        p = r.client->mapToGlobal(QPoint(0, 0));
    if (p == r.lastPos)
        return;
    r.lastPos = p;
    SendMessage(r.hwnd, WM_MOVE, 0, pointParam(p));
}

// Climbs from the widget to the nearest one that belongs to a window, so a Qt control inside a
// window counts as that window. Gives 0 for objects that aren't widgets.
HWND windowOfReceiver(QObject* o)
{
    for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
        if (HWND h = WindowOfWidget(w))
            return h;
    return 0;
}

namespace {

// These keys have virtual keys of their own, so findAccelerator must sort them out before it
// compares.
bool isModifierOnly(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

// The accelerator of a key event in the window or one of its parents.
const Accelerator* findAccelerator(HWND start, QWidget* receiver, QKeyEvent* ke, HWND* owner)
{
    if (isModifierOnly(ke->key()))
        return nullptr;
    WORD vk = VirtualKeyOfQtKey(ke->key(), ke->modifiers() & Qt::KeypadModifier);
    if (!vk)
        return nullptr;
    BYTE mods = FVIRTKEY;
    if (ke->modifiers() & Qt::ShiftModifier)
        mods |= FSHIFT;
    if (ke->modifiers() & Qt::ControlModifier)
        mods |= FCONTROL;
    if (ke->modifiers() & Qt::AltModifier)
        mods |= FALT;
    // Only the windows of the key's own top-level window count: a dialog or another
    // top-level window does not choose the frame's commands.
    QWidget* topOfKey = receiver ? receiver->window() : nullptr;
    // Searches from the inside out, so a child's accelerator wins over the same key in its parent.
    // A window without a widget or under another top-level one is passed over, and the climb goes
    // on.
    for (HWND h = start; h; h = GetParent(h)) {
        auto* r = Window(h);
        if (!r)
            break;
        QWidget* f = r->frame ? r->frame.data() : r->client.data();
        if (!f || f->window() != topOfKey)
            continue;
        // Modifiers must match exactly: an entry for Ctrl+S doesn't answer Ctrl+Shift+S. FNOINVERT
        // is set on both sides and so plays no part.
        for (auto& a : r->accelerators)
            if (a.key == vk && BYTE(a.fVirt | FVIRTKEY | FNOINVERT) == BYTE(mods | FNOINVERT)) {
                *owner = h;
                // Points into the window's own list, so it holds only while that list is
                // unchanged.
                return &a;
            }
    }
    return nullptr;
}

// Keeps no state of its own: the window is looked up afresh for each event, so one object can
// serve every window.
class Translator : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(obj);
        HWND h = w ? WindowOfWidget(w) : 0;
        auto* r = Window(h);
        // A window being destroyed gets no more messages from the events its widgets still
        // produce.
        if (!r || r->destroying)
            return false;
        bool isClient = r->client == w;
        // Without a separate frame the client is its own frame, and both flags are true. With one,
        // sizes, paints and input come from the client, moves and closing from the frame.
        bool isFrame = (r->frame ? r->frame.data() : r->client.data()) == w;
        bool used = false;
        guarded([&] { used = handle(*r, isClient, isFrame, e); });
        return used;
    }

private:
    bool handle(WindowRec& r, bool isClient, bool isFrame, QEvent* e)
    {
        switch (e->type()) {
        case QEvent::Paint:
            // Using up the event keeps the widget's own painting from running over the image.
            if (isClient && r.surface) {
                paintSurface(r);
                return true;
            }
            return false;
        case QEvent::Resize:
            if (isClient)
                clientResized(r);
            return false;
        // Taken from either widget, since the state may change on the frame alone. clientResized
        // drops the repeats.
        case QEvent::WindowStateChange:
            clientResized(r);
            return false;
        case QEvent::Move:
            if (isFrame)
                frameMoved(r);
            return false;
        case QEvent::Close:
            if (isFrame) {
                // Keeps Qt from closing the widget by itself: what happens to the window is left
                // to the procedure's answer to WM_CLOSE.
                static_cast<QCloseEvent*>(e)->ignore();
                SendMessage(r.hwnd, WM_CLOSE, 0, 0);
                return true;
            }
            return false;
        case QEvent::FocusIn:
            if (isClient)
                setFocusWindow(r.hwnd);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            if (isClient && r.input)
                return translateMouse(r, static_cast<QMouseEvent*>(e));
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (isClient && r.input)
                return translateKey(r, static_cast<QKeyEvent*>(e));
            return false;
        default:
            return false;
        }
    }
};

// Accelerators are looked at before any widget sees the key, wherever the focus is.
class AcceleratorFilter : public QObject {
public:
    // Qt offers a key first as ShortcutOverride and then as KeyPress. The first is only claimed,
    // and the command is posted on the second, so one stroke gives one command.
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        HWND start = windowOfReceiver(obj);
        if (!start)
            return false;
        // The cast can't fail here, as windowOfReceiver finds a window only for widgets.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != qobject_cast<QWidget*>(obj)->window())
            return false;  // a modal dialog has the keyboard
        HWND owner = 0;
        const Accelerator* a = findAccelerator(start, qobject_cast<QWidget*>(obj), ke, &owner);
        if (!a)
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();  // the key comes as a key press, not as a Qt shortcut
            return true;
        }
        WORD cmd = a->cmd;
        int state = MenuCommandState(owner, cmd);
        // A command not in the menu gives -1, which has every bit set, so the sign is tested
        // before the flags. A greyed command is not posted, yet its key is still used up. The 1 in
        // lParam's high word marks the command as coming from an accelerator.
        if (state < 0 || !(state & (MF_GRAYED | MF_DISABLED)))
            PostMessage(owner, WM_COMMAND, cmd, MAKELONG(0, 1));
        return true;
    }
};

}  // namespace

QObject& translator()
{
    // Never deleted here, so widgets destroyed late in the run still have a live filter.
    static Translator* t = new Translator;
    return *t;
}

void installAcceleratorFilter()
{
    static bool done = false;
    // A call before the application exists leaves done false, so a later one can still install the
    // filter. After that, calls do nothing, and no key is looked at by two filters.
    if (done || !QCoreApplication::instance())
        return;
    done = true;
    // Owned by the application, so it goes when the application does.
    auto* filter = new AcceleratorFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace win::detail

namespace win {

// Gives 0 for keys without an entry: translateKey then sends at most a character, and
// findAccelerator finds nothing. Letters give their capital whatever the Shift state, so Key_C is
// 'A' + 2, 0x43.
WORD VirtualKeyOfQtKey(int k, bool keypad)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return WORD('A' + (k - Qt::Key_A));
    // Key_5 is VK_NUMPAD5 on the keypad and '5' elsewhere.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? WORD(VK_NUMPAD0 + (k - Qt::Key_0)) : WORD('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return WORD(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    // Qt reports Shift+Tab as a key of its own, while Windows knows only Tab with Shift held.
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Select: return VK_SELECT;
    case Qt::Key_Printer: return VK_PRINT;
    case Qt::Key_Execute: return VK_EXECUTE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta: return 0x5B;
    // Plus and asterisk share one key on a German keyboard, so both give its code. The keypad has
    // a key for each.
    case Qt::Key_Asterisk: return keypad ? WORD(VK_MULTIPLY) : WORD(VK_OEM_PLUS);
    case Qt::Key_Plus: return keypad ? WORD(VK_ADD) : WORD(VK_OEM_PLUS);
    case Qt::Key_Minus: return keypad ? WORD(VK_SUBTRACT) : WORD(VK_OEM_MINUS);
    case Qt::Key_Period: return keypad ? WORD(VK_DECIMAL) : WORD(VK_OEM_PERIOD);
    case Qt::Key_Slash: return keypad ? WORD(VK_DIVIDE) : WORD(VK_OEM_2);
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // The umlauts, the sharp s and the signs after them follow the German layout's OEM codes.
    case Qt::Key_Udiaeresis: return VK_OEM_1;
    case Qt::Key_Odiaeresis: return VK_OEM_3;
    case Qt::Key_Adiaeresis: return VK_OEM_7;
    case Qt::Key_ssharp: return VK_OEM_4;
    case Qt::Key_NumberSign: return VK_OEM_2;
    case Qt::Key_Less: case Qt::Key_Greater: return VK_OEM_102;
    case Qt::Key_AsciiCircum: return VK_OEM_5;
    case Qt::Key_Apostrophe: return VK_OEM_7;
    default: return 0;
    }
}

}  // namespace win
