// CellAttr and CellRange: the records the program exchanges with the grid control.
//
// CellAttr is the attribute of one cell or label, 11 values in a fixed order (the document file
// stores it per cell as a positional array). CellRange is a block of cells, inclusive, in the
// order top row, left column, bottom row, right column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/rt/value.h"

// Horizontal alignment in bits 0 and 1 of CellAttr::nFlags.
enum : uint32_t {
    CKTBL_ALIGN_MASK = 0x0003,
    CKTBL_ALIGN_LEFT = 0x0000,
    CKTBL_ALIGN_CENTER = 0x0001,
    CKTBL_ALIGN_RIGHT = 0x0002,
};

struct CellAttr {
    uint32_t nFlags = 0;                   // 1: bits 0-1 alignment, the rest the grid's
    uint32_t nTextColor = 0;               // 2: 0x00BBGGRR
    uint32_t nBackColor = 0x00FFFFFF;      // 3: 0x00BBGGRR
    std::optional<std::string> cFaceName;  // 4: face name; none = "no face given" (null pointer)
    int16_t nSize = 0;                     // 5: tenths of a point, 0 = the grid's default size
    bool lBold = false;                    // 6
    bool lItalic = false;                  // 7
    bool lStrikeOut = false;               // 8
    bool lUnderline = false;               // 9
    uint16_t hFont = 0;                    // 10: when nonzero the grid draws with this font
    uint16_t nTextLimit = 0;               // 11: passed through

    uint32_t align() const { return nFlags & CKTBL_ALIGN_MASK; }
    const std::string& face() const
    {
        static const std::string none;
        return cFaceName ? *cFaceName : none;
    }

    // The positional array of 11 values. A missing face becomes the empty text, as a read
    // attribute never carries a null face.
    rt::Value toValue() const;
    // From a positional array: each element is taken only when it has its field's kind (a number
    // for 1, 2, 3, 5, 10 and 11, a text for 4, a logical for 6 to 9); any other element, or a
    // missing one, leaves the field zero (a missing face stays "none"). Not an array: all zero.
    static CellAttr fromValue(const rt::Value& v);

    friend bool operator==(const CellAttr&, const CellAttr&) = default;
};

struct CellRange {
    int nTopRow = 0;
    int nLeftCol = 0;
    int nBottomRow = 0;
    int nRightCol = 0;

    bool contains(int row, int col) const
    {
        return row >= nTopRow && row <= nBottomRow && col >= nLeftCol && col <= nRightCol;
    }
    // {top, left, bottom, right}
    rt::Value toValue() const;
    static CellRange fromValue(const rt::Value& v);

    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// The edit record of the grid's edit notifications: {row, column, text}.
struct EditRecord {
    int nRow = 0;
    int nCol = 0;
    std::string cText;

    rt::Value toValue() const;
    static EditRecord fromValue(const rt::Value& v);
};
