// The Windows 3.1 vocabulary of this program: 16-bit handles, message numbers, packing macros,
// geometry and the numbered constants the code uses. Numbers are the Windows numbers.
#pragma once

#include <cstdint>

using WORD = uint16_t;
using DWORD = uint32_t;
using BYTE = uint8_t;
using UINT = uint16_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using BOOL = int;
using ATOM = uint16_t;
using COLORREF = uint32_t;  // 0x00BBGGRR

// Handles are 16-bit numbers, 0 = none. One table per kind hands them out (see handles.h).
using HANDLE = uint16_t;
using HWND = uint16_t;
using HDC = uint16_t;
using HGDIOBJ = uint16_t;
using HPEN = uint16_t;
using HBRUSH = uint16_t;
using HFONT = uint16_t;
using HBITMAP = uint16_t;
using HRGN = uint16_t;
using HMENU = uint16_t;
using HICON = uint16_t;
using HCURSOR = uint16_t;
using HGLOBAL = uint16_t;
using HMETAFILE = uint16_t;
using HINSTANCE = uint16_t;

// BOOL is a plain int here, so a comparison or a count converts to it without a cast. Test a BOOL
// against FALSE or as a condition rather than with == TRUE, since other nonzero values also count
// as true.
constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// The parameter is unsigned, so a negative LPARAM arrives as its 32-bit pattern: LOWORD(-1) is
// 0xFFFF. The result is unsigned too. A packed coordinate of -5 comes out as 65531 and needs a
// cast to int16_t to get its sign back.
constexpr WORD LOWORD(DWORD l) { return WORD(l & 0xFFFF); }
constexpr WORD HIWORD(DWORD l) { return WORD((l >> 16) & 0xFFFF); }
// The high word is widened to DWORD before the shift, because a WORD would be promoted to a signed
// int and 0x8000 << 16 does not fit one. MAKELONG(10, 20) is 0x0014000A, from which LOWORD gives
// 10 and HIWORD 20. A high word of 0x8000 or more makes the result negative.
constexpr LPARAM MAKELONG(WORD lo, WORD hi) { return LPARAM(DWORD(lo) | (DWORD(hi) << 16)); }
// Each part is cut to its low byte, not clamped: 256 becomes 0 and -1 becomes 255. Red lies in the
// lowest byte, so RGB(255, 128, 0) is 0x000080FF, the reverse of the order in Qt's QRgb. The top
// byte stays 0.
constexpr COLORREF RGB(int r, int g, int b) { return COLORREF((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)); }
// These three undo RGB and ignore the top byte, so each result lies in 0 to 255.
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

// Coordinates are full ints, wider than the 16-bit halves of a message's LPARAM, so packing one
// with MAKELONG loses all but its low 16 bits.
struct POINT {
    int x = 0;
    int y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};
struct SIZE {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};
// Right and bottom lie just outside the area: left 10 and right 20 cover columns 10 to 19, a width
// of 10. QRect's corner constructor takes the last pixel inside instead, so converting between the
// two needs a step of one, as InvalidateRect and BeginPaint do.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

// Window messages
enum : UINT {
    // The underlying type is UINT, the type of the message parameters, so these names pass to
    // SendMessage and stand in case labels without casts.
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETREDRAW = 0x000B,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    // Invalid windows are not put into the queue as WM_PAINT: the pump sends it for them once the
    // queue is empty, and UpdateWindow sends it at once.
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021,
    WM_GETMINMAXINFO = 0x0024,
    WM_DRAWITEM = 0x002B,
    WM_SETFONT = 0x0030,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_INITMENU = 0x0116,
    WM_INITMENUPOPUP = 0x0117,  // 279
    WM_MENUSELECT = 0x011F,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,  // 513
    WM_LBUTTONUP = 0x0202,    // 514
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MDIACTIVATE = 0x0222,
    WM_MDITILE = 0x0226,
    WM_MDIMAXIMIZE = 0x0225,
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
    // FIRST and LAST repeat the numbers of INITIATE and EXECUTE to bound a range test. A switch
    // cannot have a case for both names of one number.
    WM_DDE_FIRST = 0x03E0,
    WM_DDE_INITIATE = 0x03E0,   // 992
    WM_DDE_TERMINATE = 0x03E1,  // 993
    WM_DDE_ADVISE = 0x03E2,     // 994
    WM_DDE_UNADVISE = 0x03E3,   // 995
    WM_DDE_ACK = 0x03E4,        // 996
    WM_DDE_DATA = 0x03E5,       // 997
    WM_DDE_REQUEST = 0x03E6,    // 998
    WM_DDE_POKE = 0x03E7,       // 999
    WM_DDE_EXECUTE = 0x03E8,    // 1000
    WM_DDE_LAST = 0x03E8,
    // Numbers from here upward are for a program's own messages; the system's messages used here
    // lie below.
    WM_USER = 0x0400,
};

// More window messages
enum : UINT {
    // These numbers fall between those of the list above. Check a new one against both lists,
    // because the compiler accepts equal values and objects only when two of them meet in one
    // switch.
    WM_QUERYENDSESSION = 0x0011,
    WM_ENDSESSION = 0x0016,
    WM_ACTIVATEAPP = 0x001C,
    WM_NCDESTROY = 0x0082,
    WM_SYSCHAR = 0x0106,
    WM_MENUCHAR = 0x0120,
    WM_ENTERIDLE = 0x0121,
    WM_MDICREATE = 0x0220,
    WM_MDIDESTROY = 0x0221,
    WM_MDIRESTORE = 0x0223,
    WM_MDINEXT = 0x0224,
    WM_MDICASCADE = 0x0227,
    WM_MDIICONARRANGE = 0x0228,
    WM_MDIGETACTIVE = 0x0229,
    WM_MDISETMENU = 0x0230,
    WM_DROPFILES = 0x0233,
};

// WM_SIZE word parameter
enum : WORD { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// WM_MDITILE word parameter
enum : WORD { MDITILE_VERTICAL = 0x0000, MDITILE_HORIZONTAL = 0x0001, MDITILE_SKIPDISABLED = 0x0002 };

// The window handle that addresses every top-level window at once.
constexpr HWND HWND_BROADCAST = 0xFFFF;

// Window styles
enum : DWORD {
    // Zero has no bit to test: a window is overlapped when neither WS_POPUP nor WS_CHILD is set.
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_MINIMIZE = 0x20000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_MAXIMIZE = 0x01000000,
    // This is WS_BORDER and WS_DLGFRAME together. Test it with (style & WS_CAPTION) == WS_CAPTION,
    // since a plain & is also nonzero for a window with only a border.
    WS_CAPTION = 0x00C00000,
    WS_BORDER = 0x00800000,
    WS_DLGFRAME = 0x00400000,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_GROUP = 0x00020000,
    WS_TABSTOP = 0x00010000,
    // The two box styles share their bits with WS_GROUP and WS_TABSTOP. The bits mean group and
    // tab stop on a control in a dialog, and the boxes on a window with a caption.
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_OVERLAPPEDWINDOW = 0x00CF0000,
};

// Accelerator flags (modifier of an accelerator key)
enum : BYTE { FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };

// Mouse key flags (word parameter of mouse messages)
enum : WORD { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010 };

// Virtual keys
enum : WORD {
    // Letters and digits have no names here, as their key codes are the ASCII codes of '0' to '9'
    // and of the capitals 'A' to 'Z'.
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_CANCEL = 0x03,
    VK_MBUTTON = 0x04,
    VK_CLEAR = 0x0C,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_SELECT = 0x29,
    VK_PRINT = 0x2A,
    VK_EXECUTE = 0x2B,
    VK_SNAPSHOT = 0x2C,
    VK_HELP = 0x2F,
    // The other keypad digits follow in order, so digit 5 is VK_NUMPAD0 + 5 = 0x65.
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F6 = 0x75,
    VK_F7 = 0x76,
    VK_F8 = 0x77,
    VK_F9 = 0x78,
    VK_F10 = 0x79,
    VK_F11 = 0x7A,
    VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    // Which character an OEM key gives depends on the keyboard layout, so take text from WM_CHAR
    // and not from these codes.
    VK_OEM_1 = 0xBA,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,
    VK_OEM_3 = 0xC0,
    VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD,
    VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
};

// ShowWindow
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
};

// MessageBox
enum : UINT {
    // Two fields in one number: the low four bits choose the buttons, the next four the icon.
    // MB_YESNO | MB_ICONQUESTION is 0x0024. Compare each field as a whole, because
    // MB_ICONEXCLAMATION (0x30) contains the bits of both the hand and the question mark.
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONINFORMATION = 0x0040,
};
// The answers start at 1, which leaves 0 free to mean that no button was chosen.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Pens, brushes, background modes, text alignment, ExtTextOut
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6 };
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : UINT {
    // Horizontal and vertical alignment are fields, not single bits: TA_CENTER (6) contains
    // TA_RIGHT (2), and TA_BASELINE (24) contains TA_BOTTOM (8). Mask first, then compare, as in
    // (align & 6) == TA_CENTER.
    TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
    TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
    TA_NOUPDATECP = 0, TA_UPDATECP = 1,
};
enum : UINT { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004 };
enum : int { FW_NORMAL = 400, FW_BOLD = 700 };

// Mapping modes
enum : int {
    // In the metric, English and twips modes y grows upward, while in MM_TEXT it grows downward.
    MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5,
    MM_TWIPS = 6, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8,
};

// Raster operations
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD DSTINVERT = 0x00550009;
// These pen modes are numbered apart from the block-copy codes above and cannot replace them. With
// R2_NOT or R2_XORPEN, drawing the same line a second time restores what was under it.
enum : int { R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13 };

// Stock objects
enum : int {
    // Numbers 9 and 15 have no name here, so the range cannot be walked as if it were full.
    WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
    NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
    OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14, SYSTEM_FIXED_FONT = 16,
};

// Regions
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// ERROR_RGN is 0, but an empty region answers 1, so a nonzero result does not mean that there is
// any area.
enum : int { ERROR_RGN = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
enum : int { ALTERNATE = 1, WINDING = 2 };

// GetDeviceCaps
enum : int {
    // These are the indexes of the values to ask for, not the values. The SIZE pair is answered in
    // millimetres, the RES pair in pixels.
    HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12,
    LOGPIXELSX = 88, LOGPIXELSY = 90,
};

// Clipboard formats
enum : UINT { CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_OEMTEXT = 7, CF_DIB = 8 };

// Global memory
enum : UINT {
    GMEM_FIXED = 0x0000,
    GMEM_MOVEABLE = 0x0002,
    GMEM_ZEROINIT = 0x0040,
    GMEM_DDESHARE = 0x2000,
};

// PeekMessage
enum : UINT { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001 };

// Menu flags
enum : UINT {
    // The four zero flags are defaults and cannot be found with &. An item is enabled when neither
    // MF_GRAYED nor MF_DISABLED is set, and it is addressed by command when MF_BYPOSITION is
    // absent.
    MF_BYCOMMAND = 0x0000,
    MF_ENABLED = 0x0000,
    MF_UNCHECKED = 0x0000,
    MF_STRING = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010,
    MF_BYPOSITION = 0x0400,
    MF_SEPARATOR = 0x0800,
};

// System cursors
enum : int { IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515, IDC_SIZEALL = 32646 };
