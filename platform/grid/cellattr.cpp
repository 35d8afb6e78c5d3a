/*
 * Converts cell attributes, cell ranges and edit records to and from the positional arrays the
 * program handles. Writing fills a fixed order of elements and reading takes the same positions,
 * counted from 1, so both directions must change together.
 */
#include "platform/grid/cellattr.h"
#include "platform/rt/toint.h"

rt::Value CellAttr::toValue() const
{
    rt::ValueArray a;
    a.reserve(11);
    a.emplace_back(double(nFlags));
    a.emplace_back(double(nTextColor));
    a.emplace_back(double(nBackColor));
    // A record without a face is written as empty text, so reading it back gives a face that is
    // set but empty.
    a.emplace_back(face());
    a.emplace_back(int(nSize));
    a.emplace_back(lBold);
    a.emplace_back(lItalic);
    a.emplace_back(lStrikeOut);
    a.emplace_back(lUnderline);
    a.emplace_back(int(hFont));
    a.emplace_back(int(nTextLimit));
    return rt::Value(std::move(a));
}

namespace {
uint32_t u32(const rt::Value& v)
{
    if (!v.isNumber())
        return 0;
    double d = v.num();
    // Colours and flags arrive as non-negative numbers; a negative one keeps its 32-bit pattern.
    return d < 0 ? uint32_t(rt::toInt<int32_t>(d)) : rt::toInt<uint32_t>(d);
}
// Wraps to 16 bits: 65541 gives 5, and -5 gives 65531, which fromValue casts back to -5 for nSize.
uint16_t u16(const rt::Value& v) { return v.isNumber() ? uint16_t(rt::toInt<int32_t>(v.num())) : 0; }
bool flag(const rt::Value& v) { return v.isLogical() && v.logical(); }
}  // namespace

CellAttr CellAttr::fromValue(const rt::Value& v)
{
    CellAttr a;
    // The member default is white; without this, a value that is not an array would come back with
    // a white background.
    a.nBackColor = 0;
    if (!v.isArray())
        return a;
    a.nFlags = u32(v.at(1));
    a.nTextColor = u32(v.at(2));
    a.nBackColor = u32(v.at(3));
    if (v.at(4).isText())
        a.cFaceName = v.at(4).text();
    a.nSize = int16_t(u16(v.at(5)));
    a.lBold = flag(v.at(6));
    a.lItalic = flag(v.at(7));
    a.lStrikeOut = flag(v.at(8));
    a.lUnderline = flag(v.at(9));
    a.hFont = u16(v.at(10));
    a.nTextLimit = u16(v.at(11));
    return a;
}

rt::Value CellRange::toValue() const
{
    return rt::Value(rt::ValueArray{nTopRow, nLeftCol, nBottomRow, nRightCol});
}

CellRange CellRange::fromValue(const rt::Value& v)
{
    return CellRange{v.at(1).toInt(), v.at(2).toInt(), v.at(3).toInt(), v.at(4).toInt()};
}

rt::Value EditRecord::toValue() const { return rt::Value(rt::ValueArray{nRow, nCol, cText}); }

EditRecord EditRecord::fromValue(const rt::Value& v)
{
    return EditRecord{v.at(1).toInt(), v.at(2).toInt(), v.at(3).text()};
}
