// TBar and TBtnBmp: the button bar at the top of a frame, with bitmap buttons.
//
//   auto bar = fw::TBar::New(frame, 27, 23, /*l3D*/ false, RGB(128, 128, 128));
//   auto b = fw::TBtnBmp::New(bar, "btn_neu", "Neue Grafik erstellen", action, /*lGroup*/ false);
//   b->SetBitmap("btn_extern_enabled");   // swaps the picture and redraws
#pragma once

#include "platform/fw/twindow.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

class TMdiFrame;
class TBtnBmp;

class TBar : public TWindow {
public:
    static std::shared_ptr<TBar> New(TMdiFrame* frame, int nBtnWidth = 27, int nBtnHeight = 23, bool l3D = false,
                                     COLORREF nClrBack = 0x808080);
    ~TBar() override;

    int nBtnWidth = 27;
    int nBtnHeight = 23;
    bool l3D = false;
    int nGroupGap = 6;  // pixels before a button that starts a new group
    TMdiFrame* oFrame = nullptr;
    std::vector<std::shared_ptr<TBtnBmp>> aButtons;

    // Removes the bar and its buttons.
    bool End() override;
    // A click arrives as WM_COMMAND (word parameter: the button's index) and runs its action.
    rt::Value cHandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) override;

private:
    friend class TBtnBmp;
    struct Impl;
    std::unique_ptr<Impl> d;
};

class TBtnBmp : public rt::Object {
public:
    static std::shared_ptr<TBtnBmp> New(const std::shared_ptr<TBar>& bar, const std::string& cBitmap,
                                        const std::string& cMsg, rt::Value bAction, bool lGroup = false);
    ~TBtnBmp() override;

    std::string cBitmap;
    std::string cMsg;
    rt::Value bAction;
    bool lGroup = false;
    TBar* oBar = nullptr;

    // Swaps the bitmap (by resource name) and redraws the button.
    void SetBitmap(const std::string& cName);
    void Enable();
    void Disable();
    bool IsEnabled() const;
    // Runs the action (as a click does).
    void Click();
    // The button's rectangle in the bar (left, top, right, bottom), for checks and layout.
    RECT GetRect() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace fw
