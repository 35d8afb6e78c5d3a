// TWindow: the base window class of the window class library.
//
// A TWindow object stands for one window. The library's single window procedure sends every
// message of the window to the object's HandleEvent; an answer of nothing lets the default
// window procedure handle the message, a number is returned to the sender.
//
// HandleEvent runs the program's hooks first:
//   1. bEventHandler (if set) with (message number by reference, word, long parameter);
//      the following steps use the message number as the hook left it;
//   2. WM_DDE_INITIATE .. WM_DDE_EXECUTE except advise and unadvise: the matching bDDE_*
//      callback with (word, long parameter) answers, or 0 without one; nothing else runs;
//   3. WM_INITMENUPOPUP: bPullDown with no arguments, then the library as usual;
//   4. the library's own handling, cHandleEvent.
//
// Objects are held by std::shared_ptr (a rt::Value can hold them). While its window exists
// the library keeps the object alive; after the window is destroyed hWnd is 0.
//
// Callbacks get these arguments:
//   bLClicked, bRClicked, bMMoved, bLButtonUp, bRButtonUp (row, column, key flags MK_*)
//   bPainted (hDC)                bResized (size type, width, height)    bMoved (row, column)
//   bKeyDown, bKeyChar (key, flags)  bGotFocus, bLostFocus ()   bInit (window)   bValid () -> logical
#pragma once

#include "platform/rt/value.h"
#include "platform/win/window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class TMenu;
class TTimer;

// The options of Activate, in place of the library's 20 positional parameters.
struct ActivateArgs {
    std::string cShow = "NORMAL";  // "NORMAL", "ICONIZED" or "MAXIMIZED"
    rt::Value bLClicked, bMoved, bResized, bPainted, bKeyDown;
    rt::Value bInit;  // evaluated with the window after it is shown
    rt::Value bUp, bDown, bPgUp, bPgDown, bLeft, bRight, bPgLeft, bPgRight;  // scroll callbacks
    rt::Value bValid, bDropFiles, bLButtonUp;
    // Stored before the window is shown and before bInit runs; not given: bPullDown stays.
    std::optional<rt::Value> bPullDown;
    // Run the message loop until the window is destroyed (frames do; see SetMessageLoop).
    bool lLoop = false;
};

// Where a window is created: pixel coordinates, inclusive, as the library keeps them.
struct WindowArgs {
    int nTop = 0, nLeft = 0, nBottom = 99, nRight = 199;
    std::string cCaption;
    DWORD nStyle = WS_OVERLAPPEDWINDOW;
    COLORREF nClrFore = 0x000000;
    COLORREF nClrBack = 0xFFFFFF;
    class TWindow* oWnd = nullptr;  // parent: a child window lies in its client area
};

class TWindow : public rt::Object, public std::enable_shared_from_this<TWindow> {
public:
    TWindow();
    ~TWindow() override;
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // A plain window with a drawing surface (top-level, or a child of oWnd).
    static std::shared_ptr<TWindow> New(const WindowArgs& args);
    // The object of a window handle (nullptr when the window has none).
    static std::shared_ptr<TWindow> FromHandle(HWND hwnd);

    // ---- The library's members ----
    HWND hWnd = 0;
    std::string cCaption;
    int nTop = 0, nLeft = 0, nBottom = 0, nRight = 0;
    COLORREF nClrText = 0x000000;
    COLORREF nClrPane = 0xFFFFFF;
    TWindow* oWnd = nullptr;  // parent window object
    std::shared_ptr<TMenu> oMenu;
    rt::Value cargo;
    HDC hDC = 0;  // the window's current device context (see GetDC); may be swapped for a printer or metafile
    int nPaintCount = 0;
    bool lFocused = false;

    rt::Value bLClicked, bRClicked, bMMoved, bLButtonUp, bRButtonUp, bLDblClick;
    rt::Value bPainted, bResized, bMoved, bKeyDown, bKeyChar, bGotFocus, bLostFocus;
    rt::Value bInit, bValid, bDropFiles;
    rt::Value bUp, bDown, bPgUp, bPgDown, bLeft, bRight, bPgLeft, bPgRight;

    // ---- The program's hooks (nothing at creation) ----
    rt::Value bPullDown;
    rt::Value bEventHandler;
    rt::Value bDDE_ACK;
    rt::Value bDDE_DATA;
    rt::Value bDDE_INIT;
    rt::Value bDDE_EXE;
    rt::Value bDDE_REQ;
    rt::Value bDDE_POKE;
    rt::Value bDDE_TERM;

    // ---- Messages ----
    virtual rt::Value HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam);
    // The library's own handling of a message (reached after the hooks).
    virtual rt::Value cHandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam);
    // What the window procedure does with an answer of nothing.
    virtual LRESULT DefProc(UINT nMsg, WPARAM nWParam, LPARAM nLParam);

    // ---- Life ----
    // Shows the window (cShow), stores the callbacks given (a callback not given keeps its
    // value), evaluates bInit and, with lLoop, runs the message loop until the window is gone.
    virtual void Activate(const ActivateArgs& args = {});
    // Close request of the base class: asks bValid; if it agrees, drops bEventHandler and
    // posts WM_CLOSE. Answers the validity.
    virtual bool End();
    // The validity callback's answer (true without one).
    bool lValid();
    // Destroys the window at once, without asking.
    void Destroy();
    bool IsAlive() const;

    // ---- Handy calls on the window ----
    void Refresh(bool lErase = true);  // invalidate the whole client area
    int nWidth() const;   // client width in pixels
    int nHeight() const;  // client height
    RECT GetCliRect() const;  // client rectangle (0, 0, width, height)
    RECT GetRect() const;     // outer rectangle, screen coordinates
    void SetText(const std::string& cText);
    std::string GetText() const;
    bool IsVisible() const;
    bool IsZoomed() const;
    // A reference-counted device context on the window's surface: the first GetDC takes it
    // (into hDC), the last ReleaseDC gives it back. A swapped-in hDC is not released here.
    HDC GetDC();
    void ReleaseDC();

    // Timers of this window (TTimer registers itself); WM_TIMER runs their actions.
    void AddTimer(TTimer* timer);
    void DelTimer(TTimer* timer);

    // The callbacks of a child window get the object of their window; controls use this.
    std::vector<TWindow*> aControls;

    // Binds this object to an existing window handle (made with CreateWindow or
    // win::BindWidget): its messages reach HandleEvent from now on. The object must be held
    // by a shared_ptr.
    void Link(HWND hwnd);

protected:
    // Called once the window has been destroyed (hWnd is still set).
    virtual void Destroyed();
    // Evaluates a mouse callback with (row, column, flags); answers 0 when it was set.
    rt::Value mouseCallback(const rt::Value& cb, LPARAM lParam, WPARAM flags);

    bool lCloseApproved_ = false;  // End has asked the validity for the WM_CLOSE it posted

private:
    int nDCCount_ = 0;
    HDC ownDC_ = 0;
    std::vector<TTimer*> timers_;
    friend struct WindowLink;
};

using TWindowRef = std::shared_ptr<TWindow>;

// The library's window procedure for an object: every message goes to HandleEvent.
WNDPROC WndProcOf(const std::shared_ptr<TWindow>& window);

// Values a window object answers (helpers for Value <-> result).
LRESULT ResultOf(const rt::Value& v);

}  // namespace fw
