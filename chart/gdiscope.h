// Scope guards for what the chart's drawing borrows from the window system, so that every way
// out of a drawer gives it back: an object selected into a context, a pen, brush, font, region
// or bitmap made for one drawing, a window's context and the mouse capture.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/window.h"

// An object selected into a context for one scope (nothing for 0). select() puts another one in
// its place; at the end the object that the first selection replaced comes back.
class SelectScope {
public:
    SelectScope(HDC dc, HGDIOBJ obj) : dc_(dc) { select(obj); }
    ~SelectScope()
    {
        if (old_)
            SelectObject(dc_, old_);
    }
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;

    void select(HGDIOBJ obj)
    {
        if (!dc_ || !obj)
            return;
        HGDIOBJ was = SelectObject(dc_, obj);
        if (!old_)
            old_ = was;
    }

private:
    HDC dc_;
    HGDIOBJ old_ = 0;
};

// A GDI object owned by one scope and deleted at its end. Declared before the SelectScope that
// selects it, it outlives the selection.
template <class H>
class GdiObject {
public:
    explicit GdiObject(H h = 0) : h_(h) {}
    ~GdiObject()
    {
        if (h_)
            DeleteObject(h_);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    H get() const { return h_; }
    operator H() const { return h_; }
    // Hands the object over to someone who deletes it.
    H release()
    {
        H h = h_;
        h_ = 0;
        return h;
    }

private:
    H h_;
};

// A window's device context for one scope (GetDC and ReleaseDC).
class WindowDC {
public:
    explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDC()
    {
        if (dc_)
            ReleaseDC(hwnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// A memory context compatible with another for one scope (CreateCompatibleDC and DeleteDC).
class MemoryDC {
public:
    explicit MemoryDC(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDC()
    {
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

// The mouse captured for a window for one scope; released at the end unless someone else has
// taken it meanwhile.
class CaptureScope {
public:
    explicit CaptureScope(HWND hwnd) : hwnd_(hwnd) { SetCapture(hwnd_); }
    ~CaptureScope()
    {
        if (GetCapture() == hwnd_)
            ReleaseCapture();
    }
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

private:
    HWND hwnd_;
};
