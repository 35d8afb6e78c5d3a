// Menus at the Windows level: menu bars and pop-ups reached through HMENU handles, items
// addressed by command id (MF_BYCOMMAND) or 0-based position (MF_BYPOSITION).
//
// A chosen item queues WM_COMMAND (wParam = id, lParam = 0) to the owner window of its menu
// bar; an accelerator queues WM_COMMAND with lParam = MAKELONG(0, 1). Before a pop-up opens,
// WM_INITMENUPOPUP (wParam = the pop-up, lParam = MAKELONG(position, 0)) is sent to the owner.
// While the mouse is over an item WM_MENUSELECT (wParam = id, lParam = MAKELONG(flags, menu))
// is sent, and MAKELONG(0xFFFF, 0) when the menu closes.
#pragma once

#include "platform/win/wintypes.h"

#include <string>

HMENU CreateMenu();       // a menu bar
HMENU CreatePopupMenu();  // a pop-up
// Frees the menu and its pop-ups (a menu bar still attached to a window is detached first).
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Appends an item (MF_STRING with id = command id), a pop-up (MF_POPUP with id = the pop-up's
// HMENU) or a separator (MF_SEPARATOR). text keeps its "&" mnemonic; a tab separates the
// accelerator text shown at the right. MF_GRAYED, MF_DISABLED and MF_CHECKED may be added.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const std::string& text);
// Inserts before the item at position (MF_BYPOSITION) or before the item with that id.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, const std::string& text);
// Removes the item (a pop-up is destroyed with it).
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// MF_ENABLED, MF_GRAYED or MF_DISABLED (by command, searched through the pop-ups, or by
// position); answers the previous state, or -1 when there is no such item.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
// MF_CHECKED or MF_UNCHECKED; answers the previous state or -1.
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
// MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR bits of an item; -1 when none.
int GetMenuState(HMENU menu, UINT item, UINT flags);
std::string GetMenuString(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The command id of the item at position; 0xFFFF for a pop-up, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);

// Makes the menu bar the window's menu (0 removes it); the window becomes the owner.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// TRUE while one of the menus' pop-ups is open: the user is choosing from a menu.
BOOL IsMenuOpen();

// Accelerators of a window: the key (a virtual key; fVirt FVIRTKEY plus FSHIFT, FCONTROL,
// FALT) queues WM_COMMAND for cmd while the window or any window inside it has the keyboard.
// The command of a disabled or grey menu item is not sent. Adding a key again rebinds it.
BOOL AddAccelerator(HWND owner, BYTE fVirt, WORD key, WORD cmd);
BOOL RemoveAccelerator(HWND owner, BYTE fVirt, WORD key);
