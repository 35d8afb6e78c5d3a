// The sheet's ties to the window class library (see sheetui.h).
#include "sheet/sheetui.h"

#include <chrono>
#include <cstring>

#include "platform/fw/dialog.h"
#include "platform/fw/mdi.h"
#include "platform/fw/msgbox.h"
#include "platform/fw/msgmeter.h"
#include "platform/fw/tclipboard.h"
#include "platform/win/clipboard.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"
#include "sheet/ttab.h"

namespace sheetui {

// ---- the sheet window -------------------------------------------------------------------------

std::shared_ptr<TMdiChild> CreateSheetWindow(TMdiFrame* frame, TTab* tab, int& w, int& h)
{
    // Set before the frame check, so a caller without a frame still gets a usable 60 by 60;
    // TTab::Init passes w and h on to the grid's creation either way.
    w = 60;
    h = 60;
    if (!frame)
        return nullptr;
    RECT rc = frame->GetClientAreaRect();
    // With a client bottom of 632 this leaves 600, so the window spans the full width and ends at
    // 300.
    rc.bottom -= 32;
    fw::ChildArgs args;
    args.nTop = 0;
    args.nLeft = 0;
    args.nBottom = rc.bottom / 2;
    args.nRight = rc.right;
    args.cCaption = "Tabelle";
    args.oWnd = frame;
    args.cIcon = "grid_icon";
    args.nClrFore = 0x000000;
    args.nClrBack = 0xFFFFFF;
    args.lVScroll = false;
    args.lHScroll = false;
    auto child = fw::TMdiChild::New(args);
    if (child) {
        // A child that reports no extent still yields 1, so the grid is not created with a zero
        // width or height.
        w = std::max(1, child->nWidth());
        h = std::max(1, child->nHeight());
    }
    (void)tab;
    return child;
}

TWindow* SheetWindowAsParent(TMdiChild* child) { return child; }

void ShowSheetWindow(TMdiChild* child, TTab* tab)
{
    if (!child)
        return;
    fw::ActivateArgs a;
    // The callbacks hold the bare tab pointer, so they must be dropped through ForgetSheetWindow
    // before the sheet is destroyed; TTab's destructor does that.
    a.bResized = rt::Value::callback([tab](rt::Args&) {
        tab->Resize();
        return rt::Value();
    });
    a.bValid = rt::Value::callback([tab](rt::Args&) { return rt::Value(tab->Quit()); });
    child->Activate(a);
    // Fits the grid once directly, whether or not the activation has already fired the resize
    // callback.
    tab->Resize();
}

// Accepts null because a sheet created without a frame has no child window.
void ForgetSheetWindow(TMdiChild* child)
{
    if (!child)
        return;
    child->bResized = rt::Value();
    child->bValid = rt::Value();
}

// ---- dialogs ----------------------------------------------------------------------------------

namespace {
// Turns a close that came from no button into 0, whatever Activate returned, so callers compare
// only button ids.
int outcome(TDialog& dlg)
{
    int r = dlg.Activate(true);
    return dlg.closed() ? 0 : r;
}
}  // namespace

int DialogLoeschen()
{
    TDialog dlg("Loeschen");
    dlg.button(101).ends(101);
    dlg.button(102).ends(102).cancel();
    return outcome(dlg);
}

// The choice is bound to the radio by reference and can differ from its preset even after Cancel,
// so test the answer before using it.
int DialogRowCol(const std::string& title, int& choice)
{
    TDialog dlg("choose_zeile_spalte", title);
    dlg.radio({101, 102}, choice);
    dlg.button(103).ends(103);
    dlg.button(104).ends(104).cancel();
    return outcome(dlg);
}

int DialogYAchse(int& axis)
{
    TDialog dlg("y_achse_zuweisen");
    dlg.radio({101, 102, 103}, axis);
    dlg.button(110).ends(110);
    dlg.button(111).ends(111).cancel();
    return outcome(dlg);
}

int DialogZFormat(int& dez, int& nachk, int& taus)
{
    TDialog dlg("zahlenformat");
    // The decimal sign and the thousands style are shown but locked; only the number of decimals
    // can be changed here.
    dlg.radio({111, 112}, dez).disable();
    fw::Radio& decimals = dlg.radio({121, 122, 123, 124}, nachk);
    dlg.radio({131, 132, 133, 134}, taus).disable();
    // The lambda reads the three variables anew at each refresh; 1, 3, 1 shows "99999999.99".
    fw::Say& sample = dlg.say(301, [&] { return ZFORMAT2(dez, nachk, taus); });
    decimals.onChange([&](int) { sample.refresh(); });
    dlg.button(201).ends(201);
    dlg.button(202).ends(202).cancel();
    return outcome(dlg);
}

void Warn(const std::string& text, const std::string& title) { MsgAlert(text, title); }

// ---- clipboard --------------------------------------------------------------------------------

namespace {
HWND clipOwner()
{
    HWND h = GetActiveWindow();
    return h;
}
}  // namespace

// Opening and closing must be given the same clip, or the object's Open would be paired with the
// bare CloseClipboard.
void ClipOpen(TClipboard* clip)
{
    if (clip)
        clip->Open();
    else
        OpenClipboard(clipOwner());
}

void ClipClose(TClipboard* clip)
{
    if (clip)
        clip->Close();
    else
        CloseClipboard();
}

// The clipboard must already be open; this neither opens nor closes it.
void ClipSetText(TClipboard* clip, const std::string& text)
{
    if (clip) {
        clip->Empty();
        clip->SetText(text);
        return;
    }
    EmptyClipboard();
    // SetClipboardData wants a movable block, and CF_TEXT ends with a NUL: "abc" takes 4 bytes.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(text.size() + 1));
    if (!h)
        return;
    if (void* p = GlobalLock(h)) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(h);
    }
    // After a successful call the system owns the block and it must not be freed here; only a
    // refused one is still ours.
    if (!SetClipboardData(CF_TEXT, h))
        GlobalFree(h);
}

// Needs the clipboard open. The block stays the clipboard's property, so its bytes are copied out
// under the lock and the handle is not freed.
std::optional<std::string> ClipTextBlock()
{
    HANDLE h = GetClipboardData(CF_TEXT);
    if (!h)
        return std::nullopt;
    std::string out;
    // GlobalSize can exceed the size asked for at allocation, so the reader has to stop at the NUL
    // and not at the end of the string.
    DWORD n = GlobalSize(h);
    if (const void* p = GlobalLock(h)) {
        out.assign(static_cast<const char*>(p), n);
        GlobalUnlock(h);
    }
    return out;
}

// ---- progress meter ---------------------------------------------------------------------------

namespace {
struct DialogMeter : Meter {
    // Both references point into the running progress dialog, so the adapter must not outlive the
    // action; through `cancel` a button press handled during Pump shows up in Cancelled.
    fw::TMeter& meter;
    bool& cancel;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    DialogMeter(fw::TMeter& m, bool& c) : meter(m), cancel(c) {}
    void SetTotal(long t) override { meter.SetTotal(double(t)); }
    void Set(long p) override { meter.Set(double(p)); }
    // Pending messages run at most every 10 ms, the first time 10 ms after the start: the
    // dialog and the clock stay alive, a pass that asks after every record does not spend its
    // time repainting, and an import done in a few milliseconds is not held up by painting a
    // dialog nobody could have seen.
    void Pump() override
    {
        auto now = std::chrono::steady_clock::now();
        if (now - last < std::chrono::milliseconds(10))
            return;
        // Stamped before the refresh, so the interval runs from start to start: a refresh of 4 ms
        // leaves 6 ms until the next one.
        last = now;
        SysRefresh();
    }
    bool Cancelled() const override { return cancel; }
};
}  // namespace

// The Meter handed to the action lives on the stack of this callback; the action must not keep its
// address.
void RunMeter(const std::string& msg, const std::string& title, const std::function<void(Meter&)>& action)
{
    MSGMETER(
        [&](fw::TMeter& oMeter, fw::TMeterText&, fw::TMeterDialog&, bool& lCancel) {
            DialogMeter m(oMeter, lCancel);
            action(m);
        },
        msg, title);
}

}  // namespace sheetui
