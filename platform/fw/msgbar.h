// TMsgBar: the message bar at the bottom of a frame. It shows its default text centred, or
// the status text of the menu item or button under the mouse; raw texts (the clock) are
// drawn over it at pixel positions.
//
//   frame->oMsgBar = fw::TMsgBar::New(frame, "zup - Grafik 1.0 ...", 25, RGB(192, 192, 192));
//   frame->oMsgBar->Say(4, width - 60, "12:00:00", RGB(0, 255, 0), RGB(0, 0, 0));
#pragma once

#include "platform/fw/twindow.h"

#include <memory>
#include <string>

namespace fw {

class TMdiFrame;

class TMsgBar : public TWindow {
public:
    static std::shared_ptr<TMsgBar> New(TMdiFrame* frame, const std::string& cDefault, int nHeight = 25,
                                        COLORREF nClrBack = 0xC0C0C0, bool lCentered = true);
    ~TMsgBar() override;

    std::string cMsgDef;  // default text
    std::string cMsg;     // the status text shown ("" : the default)
    bool lCentered = true;
    int nBarHeight = 25;

    // Shows a status text; "" shows the default text again.
    void SetMsg(const std::string& cText = {});
    std::string GetShownText() const;
    // Draws text in the bar's font with its top left corner at (nRow, nCol) pixels, in the
    // given colours; it stays until the same place is written again.
    void Say(int nRow, int nCol, const std::string& cText, COLORREF nClrFore, COLORREF nClrBack);
    // The raw text at a position ("" when none), for checks.
    std::string SaidAt(int nRow, int nCol) const;
    int Width() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct MsgBarWidget;
};

}  // namespace fw
