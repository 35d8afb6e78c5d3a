// The library's clipboard object: text in and out of the clipboard for one owner window.
//
//   auto oClip = std::make_shared<fw::TClipboard>(hWndFrame);
//   if (oClip->Open()) { oClip->Empty(); oClip->SetText(cText); oClip->Close(); }
//
// The chart's bitmap and metafile copies open, empty and close the clipboard through the same
// object and put their data with WNDTOCLPB and MTFTOCLIP in between.
#pragma once

#include "platform/rt/value.h"
#include "platform/win/wintypes.h"

#include <string>

namespace fw {

class TClipboard : public rt::Object {
public:
    // The owner window first (0: none); the format is text unless given.
    explicit TClipboard(HWND hWnd = 0, UINT nFormat = CF_TEXT);
    ~TClipboard() override;
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    UINT nFormat = CF_TEXT;
    HWND hWnd = 0;
    bool lOpened = false;

    bool Open();
    void Close();
    bool Empty();
    // Puts the text (as a zero-ended block) on the open clipboard.
    bool SetText(const std::string& cText);
    // The clipboard's text ("" when it has none), lines ended by CR LF; opens and closes the
    // clipboard itself when it is not open.
    std::string GetText();
    // Gives the clipboard back if the object still holds it.
    void End();
};

}  // namespace fw
