// The rules a document must meet to be read: the kind, count and range of every value it
// stores, as the program writes them. A file that breaks one is damaged or foreign.
#pragma once

#include "platform/rt/value.h"

namespace docrules {

// The grid's line numbers are 16-bit.
constexpr int kMaxLines = 32767;
// The values of blocks 5 to 15 (sheet settings, chart, chart type), one rule each.
constexpr int kRestCount = 53;

// A count of rows or columns.
bool isLineCount(const rt::Value& v);
// R rows and C columns are no more than a file of fileBytes bytes can hold.
bool sheetFits(double R, double C, long long fileBytes);
// The background colour of a row or column label.
bool isLabelColour(const rt::Value& v);
// The attribute stored with a cell.
bool isCellAttr(const rt::Value& v);
// Value i (0 .. kRestCount - 1) of blocks 5 to 15.
bool restFits(int i, const rt::Value& v);

}  // namespace docrules
