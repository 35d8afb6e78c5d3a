// Windows metafiles in the published WMF format: record numbers, a reader that lists the
// records of a metafile's bytes, and the placeable header that other programs need in front
// of a ".wmf" file.
//
// Layout: an 18-byte header (type, header size 9 words, version 0x0300, size in words,
// number of object slots, largest record in words, 0), then records of a 32-bit size in words,
// a 16-bit function number and 16-bit parameters (in the reverse order of the call's
// arguments), ended by the record META_EOF (size 3, function 0).
#pragma once

#include "platform/win/gdi/gdi.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_RESTOREDC = 0x0127,
    META_INVERTREGION = 0x012A,
    META_PAINTREGION = 0x012B,
    META_SELECTCLIPREGION = 0x012C,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_OFFSETVIEWPORTORG = 0x0211,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_FILLREGION = 0x0228,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_EXTTEXTOUT = 0x0A32,
};

// One record: its function number and its parameter words as they stand in the file.
struct MetaRecord {
    uint16_t function = 0;
    std::vector<uint16_t> params;
    int16_t p(std::size_t i) const { return i < params.size() ? int16_t(params[i]) : int16_t(0); }
    // The text of a META_TEXTOUT or META_EXTTEXTOUT record (bytes as recorded), else empty.
    std::string text() const;
};

struct MetaHeader {
    uint16_t type = 1;  // 1 memory, 2 disk
    uint16_t headerSize = 9;
    uint16_t version = 0x0300;
    uint32_t sizeWords = 0;
    uint16_t objects = 0;
    uint32_t maxRecordWords = 0;
    uint16_t parameters = 0;
};

// The records of a metafile (with or without a placeable header in front), META_EOF last.
// ok is false when the bytes end inside a record or do not start with a metafile header.
struct MetaListing {
    bool ok = false;
    bool placeable = false;
    MetaHeader header;
    std::vector<MetaRecord> records;
};
MetaListing ReadMetaRecords(const std::vector<uint8_t>& bytes);
MetaListing ReadMetaRecords(HMETAFILE metafile);
// "META_LINETO" and so on; a number in hex for functions this layer does not know.
std::string MetaFunctionName(uint16_t function);

// The 22-byte placeable header for a picture of the given bounding box in units of
// unitsPerInch: key 0x9AC6CDD7, handle 0, box, units per inch, reserved 0, and the checksum,
// the exclusive or of the ten words before it.
std::vector<uint8_t> PlaceableHeader(int left, int top, int right, int bottom, int unitsPerInch);
// The bytes of a placeable metafile file: that header in front of the metafile's bytes, their
// header marked as that of a memory metafile.
std::vector<uint8_t> MakePlaceable(const std::vector<uint8_t>& wmf, int left, int top, int right,
                                   int bottom, int unitsPerInch);
// Writes such a file; false when it cannot be written.
bool WritePlaceableMetaFile(const std::string& path, const std::vector<uint8_t>& wmf, int left, int top,
                            int right, int bottom, int unitsPerInch);
