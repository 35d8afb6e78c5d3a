// The clipboard with the Windows calls, over the system clipboard of Qt.
//
// Formats: CF_TEXT (a global block of text bytes ended by a zero byte; put on the system
// clipboard as text/plain as it stands, read back with its lines ended by CR LF whether the
// other program wrote CR LF, LF or CR), CF_BITMAP (a bitmap handle; an image on the system
// clipboard) and CF_METAFILEPICT (a global block holding an 8-byte METAFILEPICT; on the system
// clipboard the metafile as a placeable WMF, image/x-wmf, and a PNG rendering of it, so that
// other programs can paste it).
//
// Ownership follows Windows: what SetClipboardData takes (the block, the bitmap, the metafile
// in the picture) belongs to the clipboard and is freed at the next EmptyClipboard; what
// GetClipboardData answers stays the clipboard's too, until the clipboard changes.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/wintypes.h"

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Needs the clipboard open: drops everything on it and makes the opener its owner.
BOOL EmptyClipboard();
// Needs the clipboard open; answers the handle, or 0 when the format is not taken.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Needs the clipboard open; 0 when the clipboard holds nothing in that format.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetOpenClipboardWindow();

// Metafile bits in global memory, as the clipboard's metafile pictures carry them.
// GetMetaFileBits ends the metafile handle and answers a block of its bytes (0 on failure);
// SetMetaFileBits makes a metafile of such a block and takes the block (freed) on success.
HGLOBAL GetMetaFileBits(HMETAFILE metafile);
HMETAFILE SetMetaFileBits(HGLOBAL bits);
