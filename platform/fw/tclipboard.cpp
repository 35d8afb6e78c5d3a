/*
 * Moves text between strings and global memory blocks on the clipboard, with lOpened recording
 * whether this object holds the clipboard open.
 */
#include "platform/fw/tclipboard.h"

#include "platform/win/clipboard.h"
#include "platform/win/globalmem.h"

#include <cstring>

namespace fw {

TClipboard::TClipboard(HWND wnd, UINT format) : nFormat(format), hWnd(wnd) {}

TClipboard::~TClipboard() { End(); }

bool TClipboard::Open()
{
    lOpened = OpenClipboard(hWnd) != FALSE;
    return lOpened;
}

void TClipboard::Close()
{
    // Without this test, End in the destructor would close a clipboard this object never opened.
    if (lOpened)
        CloseClipboard();
    lOpened = false;
}

bool TClipboard::Empty() { return EmptyClipboard() != FALSE; }

bool TClipboard::SetText(const std::string& cText)
{
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(cText.size() + 1));
    char* p = static_cast<char*>(GlobalLock(g));
    if (!p) {
        GlobalFree(g);
        return false;
    }
    std::memcpy(p, cText.data(), cText.size());
    p[cText.size()] = 0;
    GlobalUnlock(g);
    // Once SetClipboardData succeeds the system owns the block, so it is freed here only on
    // failure.
    if (!SetClipboardData(CF_TEXT, g)) {
        GlobalFree(g);
        return false;
    }
    return true;
}

std::string TClipboard::GetText()
{
    // Notes an opening made by this call alone; a clipboard the caller had opened stays open
    // afterwards.
    bool opened = false;
    if (!lOpened) {
        if (!OpenClipboard(hWnd))
            return {};
        opened = true;
    }
    std::string text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
            // The block size bounds the scan in case the data has no ending zero.
            text.assign(p, strnlen(p, GlobalSize(h)));
            GlobalUnlock(h);
        }
    }
    if (opened)
        CloseClipboard();
    return text;
}

void TClipboard::End() { Close(); }

}  // namespace fw
