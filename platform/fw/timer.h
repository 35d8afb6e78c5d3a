// TTimer: a timer of a window that evaluates its action at every tick (WM_TIMER).
//
//   auto clock = fw::TTimer::New(17, rt::Value::block([] { ... }), frame.get());
//   clock->Activate();   // ... clock->End();
#pragma once

#include "platform/rt/value.h"
#include "platform/win/wintypes.h"

#include <memory>

namespace fw {

class TWindow;

class TTimer : public rt::Object {
public:
    static std::shared_ptr<TTimer> New(int nInterval, rt::Value bAction, TWindow* oWnd);
    ~TTimer() override;

    int nInterval = 0;  // milliseconds
    rt::Value bAction;
    TWindow* oWnd = nullptr;
    UINT nId = 0;
    bool lActive = false;

    void Activate();
    void DeActivate();
    void End();
    // One tick: evaluates the action.
    void Tick();
};

}  // namespace fw
