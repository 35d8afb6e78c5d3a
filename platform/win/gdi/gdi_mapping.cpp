// The mapping from logical to device units: mapping modes, origins and extents.
#include "platform/win/gdi/gdi_draw.h"

using namespace gdi;

// Keeps the map from logical to device units in each context's state, where mapX, mapY and their
// inverses read it afresh at every call, so a change applies from the next use on. The setters for
// origins and extents funnel through setOrigin and setExtent, and the forms without Ex pack the
// previous pair into a DWORD. On a metafile context the setters also append a record. Outside a
// metafile the mode must be set before the extents, which the fixed modes refuse.
int SetMapMode(HDC hdc, int mode)
{
    ZUP_DC_OR(0)
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int old = dc->st.mapMode;
    dc->st.mapMode = mode;
    // Without this, a later switch to a scalable mode would start with the scale left over from an
    // earlier one. The origins stay, as they count in MM_TEXT too.
    if (mode == MM_TEXT) {
        dc->st.wExt = SIZE{1, 1};
        dc->st.vExt = SIZE{1, 1};
    }
    if (dc->rec)
        dc->rec->record(META_SETMAPMODE, words({mode}));
    return old;
}
int GetMapMode(HDC hdc)
{
    ZUP_DC_OR(0)
    return dc->st.mapMode;
}

namespace {
bool extentsFixed(const DCState& s) { return s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC; }
}  // namespace

namespace {

// An origin of the mapping (window or viewport), set or moved, and recorded in a metafile.
BOOL setOrigin(HDC hdc, POINT DCState::*member, uint16_t record, int x, int y, bool offset, POINT* old)
{
    ZUP_DC_OR(FALSE)
    POINT& org = dc->st.*member;
    if (old)
        *old = org;
    org = offset ? POINT{org.x + x, org.y + y} : POINT{x, y};
    // The arguments are recorded, not the result: moving (10, 20) by (5, -3) stores (15, 17) but
    // records -3, 5.
    if (dc->rec)
        dc->rec->record(record, words({y, x}));
    return TRUE;
}

// An extent of the mapping: a metafile records any; elsewhere only the scalable modes take one,
// and never an extent of 0.
BOOL setExtent(HDC hdc, SIZE DCState::*member, uint16_t record, int cx, int cy, SIZE* old)
{
    ZUP_DC_OR(FALSE)
    SIZE& ext = dc->st.*member;
    if (old)
        *old = ext;
    // This branch comes before the checks on mode and zero, so even a window extent of 0 is
    // stored; scaleX and scaleY divide by 1 then.
    if (dc->rec) {
        dc->rec->record(record, words({cy, cx}));
        ext = SIZE{cx, cy};
        return TRUE;
    }
    if (extentsFixed(dc->st) || cx == 0 || cy == 0)
        return FALSE;
    ext = SIZE{cx, cy};
    return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old)
{
    return setOrigin(hdc, &DCState::wOrg, META_SETWINDOWORG, x, y, false, old);
}
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old)
{
    return setExtent(hdc, &DCState::wExt, META_SETWINDOWEXT, cx, cy, old);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old)
{
    return setOrigin(hdc, &DCState::vOrg, META_SETVIEWPORTORG, x, y, false, old);
}
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old)
{
    return setExtent(hdc, &DCState::vExt, META_SETVIEWPORTEXT, cx, cy, old);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old)
{
    return setOrigin(hdc, &DCState::vOrg, META_OFFSETVIEWPORTORG, dx, dy, true, old);
}

DWORD SetWindowOrg(HDC hdc, int x, int y)
{
    POINT old{};
    // Each half keeps 16 bits: an old origin of (-1, 2) returns 0x0002FFFF. An old origin of (0,
    // 0) returns 0, just as a failure does.
    return SetWindowOrgEx(hdc, x, y, &old) ? pack(old.x, old.y) : 0;
}
DWORD SetWindowExt(HDC hdc, int cx, int cy)
{
    SIZE old{};
    return SetWindowExtEx(hdc, cx, cy, &old) ? pack(old.cx, old.cy) : 0;
}
DWORD SetViewportOrg(HDC hdc, int x, int y)
{
    POINT old{};
    return SetViewportOrgEx(hdc, x, y, &old) ? pack(old.x, old.y) : 0;
}
DWORD SetViewportExt(HDC hdc, int cx, int cy)
{
    SIZE old{};
    return SetViewportExtEx(hdc, cx, cy, &old) ? pack(old.cx, old.cy) : 0;
}
DWORD OffsetViewportOrg(HDC hdc, int dx, int dy)
{
    POINT old{};
    return OffsetViewportOrgEx(hdc, dx, dy, &old) ? pack(old.x, old.y) : 0;
}
DWORD OffsetWindowOrg(HDC hdc, int dx, int dy)
{
    POINT old{};
    return setOrigin(hdc, &DCState::wOrg, META_OFFSETWINDOWORG, dx, dy, true, &old) ? pack(old.x, old.y) : 0;
}
DWORD GetWindowExt(HDC hdc)
{
    ZUP_DC_OR(0)
    return pack(dc->st.wExt.cx, dc->st.wExt.cy);
}
BOOL LPtoDP(HDC hdc, POINT* pts, int n)
{
    ZUP_DC_OR(FALSE)
    for (int i = 0; i < n; ++i)
        pts[i] = POINT{mapX(dc->st, pts[i].x), mapY(dc->st, pts[i].y)};
    return TRUE;
}
BOOL DPtoLP(HDC hdc, POINT* pts, int n)
{
    // Rounding can keep a point from coming back: at a scale of 0.5 with zero origins, logical 31
    // maps to 16, which returns as 32.
    ZUP_DC_OR(FALSE)
    for (int i = 0; i < n; ++i)
        pts[i] = POINT{unmapX(dc->st, pts[i].x), unmapY(dc->st, pts[i].y)};
    return TRUE;
}
