// The program's native helpers: the drawing, clipboard and coordinate helpers of
// chart/drawnative.h (the chart draws with them too), and the menu, printer, temporary-file,
// module and file-copy helpers.
#pragma once

#include "chart/drawnative.h"
#include "platform/win/wintypes.h"

#include <string>
#include <variant>

// ---- Menus ----

// The pop-up at 0-based position nPos; 0 when there is none.
HMENU GETSUBMENU(HMENU hMenu, int nPos);
bool DELETEMENU(HMENU hMenu, int nPos, UINT nFlags);
// InsertMenu with a text item; a number item (a bitmap or owner-draw value) is refused here.
bool INSMENUITM(HMENU hMenu, int nPos, UINT nFlags, UINT nId, const std::variant<std::string, long>& item);

// ---- Printer ----

// The print dialog for hWndOwner and the printer context it answers (0 when cancelled),
// turned to landscape with lLandscape. nFlags are ORed with PD_RETURNDC and PD_USEDEVMODECOPIES.
HDC GETPRINTDC(HWND hWndOwner = 0, bool lLandscape = false, DWORD nFlags = 0);

// ---- Files and modules ----

// A new temporary file name with the prefix "tmp"; the file is created empty.
std::string GETTMPF();
// The full path of the loaded module cModule ("" when no module of that name is loaded).
std::string GETMODPATH(const std::string& cModule);
// Copies cSource to cTarget: the bytes written, -1 when either file cannot be opened, -4 when
// writing fails.
// Compressed (expand-format) sources are copied as they are.
long LZCOPYFILE(const std::string& cSource, const std::string& cTarget);
