// The MDI frame and its children.
//
//   auto frame = fw::TMdiFrame::New({.cCaption = "zup - Grafik", .oMenu = menu,
//                                    .cIcon = "titel_icon", .nClrFore = 0,
//                                    .nClrBack = RGB(128, 128, 128)});
//   frame->SetMsgBar(...) / fw::TBar::New(frame, ...) / fw::TTimer::New(...)
//   frame->Activate({.cShow = "MAXIMIZED", .bInit = ..., .bValid = ..., .bPullDown = ...,
//                    .lLoop = true});   // returns when the frame has been destroyed
//
//   auto child = fw::TMdiChild::New({.nTop = 0, .nLeft = 0, .nBottom = 200, .nRight = 400,
//                                    .cCaption = "Tabelle", .oWnd = frame, .cIcon = "grid_icon"});
//   child->Activate({.bResized = ..., .bValid = ...});
//
// The frame has no window list in any menu. Its client area (the MDI client) lies between
// the button bar at the top and the message bar at the bottom.
#pragma once

#include "platform/fw/twindow.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

class TMdiChild;
class TMsgBar;
class TBar;

struct FrameArgs {
    int nTop = 1, nLeft = 1, nBottom = 20, nRight = 70;  // shown maximised, so rarely seen
    std::string cCaption;
    std::shared_ptr<TMenu> oMenu;
    std::string cIcon;  // icon resource name
    COLORREF nClrFore = 0x000000;
    COLORREF nClrBack = 0x808080;  // frame and MDI client area
    bool lVScroll = false, lHScroll = false;
};

class TMdiFrame : public TWindow {
public:
    static std::shared_ptr<TMdiFrame> New(const FrameArgs& args);
    ~TMdiFrame() override;

    // The MDI client area as a window of its own (children lie in it).
    std::shared_ptr<TWindow> oWndClient;
    std::shared_ptr<TMsgBar> oMsgBar;
    std::shared_ptr<TBar> oBar;

    // Living children in creation order.
    std::vector<std::shared_ptr<TMdiChild>> Children() const;
    std::shared_ptr<TMdiChild> GetActive() const;

    // Horizontal: every child as wide as the client area, one above the other.
    void TileHorizontal();
    // Vertical: side by side, each as high as the client area.
    void TileVertical();
    // Client rectangle of the MDI client area.
    RECT GetClientAreaRect() const;

    // Close request of the frame: its own validity, then each child's close request (each
    // through its own validity); the frame is destroyed only when every child has gone.
    bool End() override;
    void Activate(const ActivateArgs& args = {}) override;
    rt::Value cHandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) override;

    // Sets the menu (its owner becomes this frame).
    void SetMenu(const std::shared_ptr<TMenu>& menu);
    // Shows a status text in the message bar ("" : its default text).
    void SetStatus(const std::string& cText);

    struct Impl;  // the Qt side (mdi_qt.h)
    Impl* impl() const { return d.get(); }

private:
    friend class TMdiChild;
    std::unique_ptr<Impl> d;
    void addChild(const std::shared_ptr<TMdiChild>& c);
    void tile(bool vertical);
};

struct ChildArgs {
    int nTop = 0, nLeft = 0, nBottom = 199, nRight = 299;  // pixels, in the MDI client area
    std::string cCaption;
    TMdiFrame* oWnd = nullptr;  // or a shared_ptr through oFrame
    std::shared_ptr<TMdiFrame> oFrame;
    std::string cIcon;
    COLORREF nClrFore = 0x000000;
    COLORREF nClrBack = 0xFFFFFF;
    DWORD nStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    bool lVScroll = false, lHScroll = false;
};

class TMdiChild : public TWindow {
public:
    static std::shared_ptr<TMdiChild> New(const ChildArgs& args);

    TMdiFrame* oFrame = nullptr;

    // Makes it the active child with the keyboard focus.
    void SetFocus();
    void Maximize();
    // Close request of an MDI child: its validity decides; the event hook is not touched.
    bool End() override;
    void Activate(const ActivateArgs& args = {}) override;
    rt::Value cHandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) override;
    void SetIcon(const std::string& cIconName);

protected:
    void Destroyed() override;
};

}  // namespace fw
