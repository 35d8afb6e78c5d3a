/*
 * Ties a timer object to its window: the window finds it by nId on WM_TIMER and calls Tick.
 */
#include "platform/fw/timer.h"

#include "platform/fw/twindow.h"
#include "platform/win/window.h"

namespace fw {

namespace {
UINT nextTimerId()
{
    static UINT id = 0x7000;
    return ++id;
}
}  // namespace

std::shared_ptr<TTimer> TTimer::New(int nInterval, rt::Value bAction, TWindow* oWnd)
{
    auto t = std::make_shared<TTimer>();
    t->nInterval = nInterval;
    t->bAction = std::move(bAction);
    t->oWnd = oWnd;
    t->nId = nextTimerId();
    return t;
}

TTimer::~TTimer() { End(); }

void TTimer::Activate()
{
    if (!oWnd || !oWnd->hWnd)
        return;
    // Registering is repeatable, as AddTimer ignores a timer it already has.
    oWnd->AddTimer(this);
    if (SetTimer(oWnd->hWnd, nId, UINT(nInterval > 0 ? nInterval : 1)))
        lActive = true;
}

void TTimer::DeActivate()
{
    if (oWnd && oWnd->hWnd)
        KillTimer(oWnd->hWnd, nId);
    lActive = false;
}

void TTimer::End()
{
    DeActivate();
    if (oWnd)
        oWnd->DelTimer(this);
    // A second End, such as the destructor's, then finds no window and does nothing more.
    oWnd = nullptr;
}

void TTimer::Tick()
{
    // The copy keeps the action alive if it replaces bAction while running.
    rt::Value action = bAction;
    action();
}

}  // namespace fw
