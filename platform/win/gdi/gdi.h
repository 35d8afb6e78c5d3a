// The Windows 3.1 graphics interface of this program: device contexts, pens, brushes, fonts,
// bitmaps, regions, mapping modes and Windows metafiles, with the Windows names and rules.
//
// Everything the system's own code draws goes through these calls, so one drawing can go to a
// window's surface, a memory bitmap, a printer page or a metafile. The rules are the Windows
// rules: Rectangle and FillRect leave out the right column and the bottom row, LineTo leaves
// out its end point, pen widths and font heights are logical units, a null pen draws nothing.
//
// Handles are 16-bit numbers (0 = none) from one table shared by every GDI object, device
// context and metafile of the process. The table owns each object; DeleteObject, DeleteDC and
// DeleteMetaFile are the one place where each kind is freed. Stock objects are never freed.
//
// This header carries no Qt: app/, sheet/ and chart/ include it. The Qt side (making a device
// context on an image or a printer) is in gdi_qt.h.
#pragma once

#include "platform/win/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Constants that the shared vocabulary does not carry -------------------------------------

// GetObjectType
enum : int {
    OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_METADC = 4, OBJ_FONT = 6,
    OBJ_BITMAP = 7, OBJ_REGION = 8, OBJ_METAFILE = 9, OBJ_MEMDC = 10,
};
// Further GetDeviceCaps indexes (the page size of a printer is HORZRES x VERTRES pixels).
enum : int { TECHNOLOGY = 2, PLANES = 14, NUMCOLORS = 24, RASTERCAPS = 38, ASPECTX = 40, ASPECTY = 42 };
enum : int { DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_METAFILE = 5 };
// Font families, character sets and precisions of LOGFONT (only stored and recorded).
enum : BYTE { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, OEM_CHARSET = 255 };
enum : BYTE { OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0, DEFAULT_QUALITY = 0 };
enum : BYTE { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2 };
enum : BYTE { FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30 };
enum : int { FW_DONTCARE = 0, FW_LIGHT = 300, FW_MEDIUM = 500, FW_SEMIBOLD = 600 };
// Raster operations of PatBlt and BitBlt that this layer carries out.
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD PATINVERT = 0x005A0049;
// Print job results
enum : int { SP_ERROR = -1 };

// ---- Logical object descriptions ---------------------------------------------------------------

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth{};  // only x counts
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    int lbHatch = 0;
};

constexpr int LF_FACESIZE = 32;
struct LOGFONT {
    int lfHeight = 0;  // < 0: character height, > 0: cell height, 0: default
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = ANSI_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = 0;  // DEFAULT_PITCH | FF_DONTCARE
    char lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmFirstChar = 0x20;
    BYTE tmLastChar = 0xFF;
    BYTE tmDefaultChar = 0x80;
    BYTE tmBreakChar = 0x20;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = ANSI_CHARSET;
    int tmOverhang = 0;
    int tmDigitizedAspectX = 96;
    int tmDigitizedAspectY = 96;
};

// The clipboard's metafile picture: four 16-bit words, 8 bytes, in this order.
struct METAFILEPICT {
    int16_t mm = MM_ANISOTROPIC;
    int16_t xExt = 0;  // 0.01 mm in MM_ANISOTROPIC
    int16_t yExt = 0;
    HMETAFILE hMF = 0;
};
static_assert(sizeof(METAFILEPICT) == 8);

// The device mode of a printer as Windows 3.1 lays it out (68 bytes); the orientation is the
// 16-bit field at byte 44 (1 portrait, 2 landscape).
struct DEVMODE {
    char dmDeviceName[32] = {};
    WORD dmSpecVersion = 0x030A;
    WORD dmDriverVersion = 0;
    WORD dmSize = 68;
    WORD dmDriverExtra = 0;
    DWORD dmFields = 0x0001;  // DM_ORIENTATION
    int16_t dmOrientation = 1;
    int16_t dmPaperSize = 9;  // A4
    int16_t dmPaperLength = 0;
    int16_t dmPaperWidth = 0;
    int16_t dmScale = 100;
    int16_t dmCopies = 1;
    int16_t dmDefaultSource = 0;
    int16_t dmPrintQuality = 0;
    int16_t dmColor = 1;
    int16_t dmDuplex = 1;
    int16_t dmYResolution = 0;
    int16_t dmTTOption = 0;
};
static_assert(sizeof(DEVMODE) == 68);
enum : int16_t { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    const char* lpszDocName = nullptr;
    const char* lpszOutput = nullptr;  // a file name: the job goes there
};

// ---- Device contexts ---------------------------------------------------------------------------

// A memory device context compatible with hdc (0: the screen). It starts with a 1 x 1 bitmap.
HDC CreateCompatibleDC(HDC hdc);
// An information context: it answers metrics and measures text but draws nowhere.
// CreateIC("DISPLAY", ...) is the screen's; the other arguments are not used.
HDC CreateIC(const char* driver, const char* device = nullptr, const char* output = nullptr,
             const void* devmode = nullptr);
// A printer context for the named printer (device), the default printer when the name is
// empty; output naming a ".pdf" file prints into that file without a printer. The device
// mode's orientation is taken when given. 0 when there is no such printer. "DISPLAY" gives
// an information context as CreateIC does.
HDC CreateDC(const char* driver, const char* device, const char* output, const DEVMODE* devmode);
// Frees a device context made by this layer (memory, information, image, printer).
BOOL DeleteDC(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);  // -1: the last saved state

// ---- Objects -----------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int object);
// Selects a pen, brush, font or bitmap and answers the object it replaced (0 on failure).
// A region selected into a device context becomes its clipping region; the answer is then
// the region kind.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Deletes a pen, brush, font, bitmap or region. Stock objects, objects selected into a
// device context and unknown handles are refused (FALSE).
BOOL DeleteObject(HGDIOBJ object);
int GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, int objectType);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* face);
HFONT CreateFontIndirect(const LOGFONT* font);
// Reads the logical description of a pen (LOGPEN), brush (LOGBRUSH) or font (LOGFONT).
int GetObject(HGDIOBJ object, int size, void* out);

// ---- Attributes ----------------------------------------------------------------------------------

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
UINT SetTextAlign(HDC hdc, UINT align);
int SetROP2(HDC hdc, int mode);  // R2_COPYPEN, R2_NOT, R2_XORPEN
int SetPolyFillMode(HDC hdc, int mode);

// ---- Mapping -------------------------------------------------------------------------------------
// The DWORD answers pack the previous value: x (or cx) in the low word, y (or cy) in the high.

int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
DWORD SetWindowOrg(HDC hdc, int x, int y);
DWORD SetWindowExt(HDC hdc, int cx, int cy);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD SetViewportExt(HDC hdc, int cx, int cy);
DWORD OffsetViewportOrg(HDC hdc, int dx, int dy);
DWORD OffsetWindowOrg(HDC hdc, int dx, int dy);
DWORD GetWindowExt(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
BOOL DPtoLP(HDC hdc, POINT* points, int count);

// ---- Drawing -------------------------------------------------------------------------------------

DWORD MoveTo(HDC hdc, int x, int y);  // answers the old position packed
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);  // the end point is not painted
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);  // fill by the poly-fill mode
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
// Arc and Pie go counter-clockwise from the ray through (xStart, yStart) to the ray through
// (xEnd, yEnd), both from the centre of the bounding box.
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC hdc, const RECT* rect);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside or on a metafile
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Texts are UTF-8 in memory; count -1 takes the whole text.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count = -1);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, int count = -1,
                const int* dx = nullptr);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
// Width in the low word, height in the high word, logical units.
DWORD GetTextExtent(HDC hdc, const char* text, int count = -1);
BOOL GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size);

// ---- Bitmaps -------------------------------------------------------------------------------------

// A colour bitmap of the device's format; its pixels start black.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop);

// ---- Regions -------------------------------------------------------------------------------------
// InvertRgn, FillRgn and FrameRgn take the region in the logical units of the
// context; SelectClipRgn in its device units (with MM_TEXT both are pixels).

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// dest must exist; answers ERROR_RGN, NULLREGION, SIMPLEREGION or COMPLEXREGION.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL InvertRgn(HDC hdc, HRGN region);  // exclusive or with white
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);
int SelectClipRgn(HDC hdc, HRGN region);  // 0: no clipping
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);

// ---- Print jobs ----------------------------------------------------------------------------------

// A printer context takes the device mode's orientation for the pages of its next job;
// answers hdc, or 0 when it is no printer context or a job is running.
HDC ResetDC(HDC hdc, const DEVMODE* devmode);
int StartDoc(HDC hdc, const DOCINFO* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);

// ---- Windows metafiles ---------------------------------------------------------------------------

// A metafile device context; name 0 (or empty) records in memory, else on that disk file.
HDC CreateMetaFile(const char* name);
// Ends the recording; the device context is gone and the metafile handle stands for it.
HMETAFILE CloseMetaFile(HDC hdcMeta);
// Frees the handle; a disk metafile's file stays.
BOOL DeleteMetaFile(HMETAFILE metafile);
// Opens a disk metafile (plain or placeable) by name.
HMETAFILE GetMetaFile(const char* name);
BOOL PlayMetaFile(HDC hdc, HMETAFILE metafile);

// The metafile's bytes (header and records) as a memory metafile has them. The global-memory
// forms GetMetaFileBits and SetMetaFileBits stand with the clipboard (platform/win/clipboard.h).
std::vector<uint8_t> GetMetaFileBytes(HMETAFILE metafile);
// Metafile bytes handed to other programs say memory metafile (type word 1) in their header:
// LibreOffice shows a blank picture of a placeable file whose header says disk metafile (2).
// Marks the header at the front of the n bytes so when it says disk.
void MarkAsMemoryMetaFile(void* header, std::size_t n);
// A metafile handle from such bytes (a placeable header in front is skipped); 0 if they
// are no metafile.
HMETAFILE SetMetaFileBytes(const std::vector<uint8_t>& bytes);
// Ends the handle and answers its bytes, as GetMetaFileBits does: afterwards the handle names
// no metafile. Empty for an unknown handle.
std::vector<uint8_t> TakeMetaFileBytes(HMETAFILE metafile);

// ---- Diagnostics ---------------------------------------------------------------------------------

// Number of live GDI objects, device contexts and metafiles (stock objects not counted).
int GdiLiveObjectCount();
