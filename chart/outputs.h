// The chart's outputs besides the window: the placeable metafile file, the clipboard copies and
// printing.
#pragma once

#include <string>

#include "platform/win/gdi/gdi.h"

// What MAKEWMF could not do.
enum class WmfResult {
    Ok = 0,
    SourceUnreadable,  // the disk metafile cannot be opened or read
    TargetUnwritable,  // the target cannot be created or written
};

// Writes cTarget as a placeable metafile: the 22-byte header (key 0x9AC6CDD7, box 0, 0, 640,
// 480, 110 units per inch, checksum) and then the bytes of the disk metafile cSource, its
// header marked as that of a memory metafile (type 1): LibreOffice shows nothing of a placeable
// file whose header says disk metafile. nErrno receives the system's error code of a failure.
WmfResult MAKEWMF(const std::string& cSource, const std::string& cTarget, int* nErrno = nullptr);

// The placeable header that MAKEWMF writes.
std::string WmfPlaceableHeader();

// The first drawing of a metafile run: the whole 640 x 480 picture white. Readers that frame a
// metafile by what it draws then show the chart at the placeable header's size.
void MetaBackground(HDC hDC);
