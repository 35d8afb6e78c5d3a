// The chart's records: defaults and the positional form that the document stores.
#include "chart/records.h"

#include "chart/tgraph.h"

using rt::Value;
using rt::ValueArray;

namespace {

// The three readers replace a value of the wrong type by the default instead of failing. There is
// no conversion between types: a logical is not accepted as a number, nor a number as a logical.
double num(const Value& v, double dflt = 0) { return v.isNumber() ? v.num() : dflt; }
std::string txt(const Value& v, const std::string& dflt = std::string()) { return v.isText() ? v.text() : dflt; }
bool logical(const Value& v, bool dflt = false) { return v.isLogical() ? v.logical() : dflt; }

// The marker that stands for a callback in the stored form: a callback that does nothing.
Value callbackMarker() { return Value::block([] {}); }

}  // namespace

// ---- Percentile mark ----------------------------------------------------------------------------

Value Percentile::toValue() const
{
    // The place in the list is the only key to a value, so this order and the positions read in
    // fromValue must change together. Inserting an entry would shift all later ones in stored
    // documents.
    return Value(ValueArray{nPercent, nLineStyle, nLineColor, nLineWidth, nShowLabel, cFont, nFontSize,
                            nFontStyle, nFontColor});
}

Percentile Percentile::fromValue(const Value& v)
{
    Percentile p;
    // Positions count from 1. Line width, font and font size have defaults of their own; the other
    // numbers fall back to 0.
    p.nPercent = num(v.at(1));
    p.nLineStyle = num(v.at(2));
    p.nLineColor = num(v.at(3));
    p.nLineWidth = num(v.at(4), 1);
    p.nShowLabel = num(v.at(5));
    p.cFont = txt(v.at(6), "Arial");
    p.nFontSize = num(v.at(7), -16);
    p.nFontStyle = num(v.at(8));
    p.nFontColor = num(v.at(9));
    return p;
}

// ---- Graph element ------------------------------------------------------------------------------

Value GraphElement::toValue() const
{
    // Twenty entries, with the two percentile marks nested as one list at position 16. The drawer
    // cannot be stored, so position 19 only records whether there was one and keeps nHitKind at
    // position 20.
    return Value(ValueArray{nLineStyle, nLineColor, nLineWidth, nFillPattern, nFillColor, nFillBack, lLine, lFill,
                            nMarkStyle, nMarkColor, nMarkFill, lMarks, nMarkWidth, nMaxMarks, nPosVariant,
                            Value(ValueArray{aPercentile[0].toValue(), aPercentile[1].toValue()}), nType,
                            nSubType, bDraw ? callbackMarker() : Value(), nHitKind});
}

// The element comes back with its type and subtype but without a drawer, as position 19 is not
// read. The set-up routine of the chart type has to install bDraw again before the element can
// draw.
GraphElement GraphElement::fromValue(const Value& v)
{
    GraphElement e;
    e.nLineStyle = num(v.at(1));
    e.nLineColor = num(v.at(2));
    e.nLineWidth = num(v.at(3), 1);
    e.nFillPattern = num(v.at(4));
    e.nFillColor = num(v.at(5));
    e.nFillBack = num(v.at(6), 15);
    e.lLine = num(v.at(7), 1);
    e.lFill = num(v.at(8), 1);
    e.nMarkStyle = num(v.at(9), 5);
    e.nMarkColor = num(v.at(10));
    e.nMarkFill = num(v.at(11), -1);
    e.lMarks = num(v.at(12), 1);
    e.nMarkWidth = num(v.at(13), 1);
    e.nMaxMarks = num(v.at(14), 30);
    e.nPosVariant = num(v.at(15), 1);
    // If position 16 holds no usable list, both marks take the defaults of Percentile::fromValue,
    // which are not the ones that DEFAULT_EI gives.
    Value p = v.at(16);
    e.aPercentile[0] = Percentile::fromValue(p.at(1));
    e.aPercentile[1] = Percentile::fromValue(p.at(2));
    e.nType = num(v.at(17));
    e.nSubType = num(v.at(18));
    e.nHitKind = num(v.at(20));
    return e;
}

// ---- Y-axis record -----------------------------------------------------------------------------

Value YAchse::toValue() const
{
    // Twenty-four entries. The spare fields are written as well, so that the positions after them
    // stay fixed and their contents survive loading and saving.
    return Value(ValueArray{nKind, nAxLineStyle, nAxLineColor, nAxLineWidth, nMajorTick, nMinorTick, cFont,
                            nFontSize, nFontStyle, nFontColor, nSpare11, nMin, nMax, nMajorInt, nMinorInt,
                            nSpare16, lAutoScale, aGeometry, bToY ? callbackMarker() : Value(), nAxisLine,
                            lNoLabels, nSpare22, nScale, nSpare24});
}

YAchse YAchse::fromValue(const Value& v)
{
    YAchse a;
    a.nKind = num(v.at(1));
    a.nAxLineStyle = num(v.at(2));
    a.nAxLineColor = num(v.at(3));
    a.nAxLineWidth = num(v.at(4), 1);
    a.nMajorTick = num(v.at(5));
    a.nMinorTick = num(v.at(6));
    a.cFont = txt(v.at(7), "Arial");
    a.nFontSize = num(v.at(8), -16);
    a.nFontStyle = num(v.at(9));
    a.nFontColor = num(v.at(10));
    a.nSpare11 = num(v.at(11));
    a.nMin = num(v.at(12));
    a.nMax = num(v.at(13));
    a.nMajorInt = num(v.at(14));
    a.nMinorInt = num(v.at(15));
    // Kept as a raw value of whatever type it has, like positions 22 and 24; nSpare11 in contrast
    // goes through num and becomes 0 if it is not a number.
    a.nSpare16 = v.at(16);
    // One of two true logicals in this record, with lNoLabels. The flags of the other records,
    // such as lLine and lFill, are stored as numbers, so the two forms cannot be swapped.
    a.lAutoScale = logical(v.at(17));
    a.aGeometry = v.at(18).copyArray();
    // Position 19, the callback marker, is passed over, so bToY stays as a new YAchse has it and
    // must be set up again after loading.
    a.nAxisLine = num(v.at(20), 1);
    a.lNoLabels = logical(v.at(21));
    a.nSpare22 = v.at(22);
    a.nScale = num(v.at(23), 1);
    a.nSpare24 = v.at(24);
    return a;
}

// ---- Legend -------------------------------------------------------------------------------------

Value Legende::toValue() const
{
    // Twenty entries, the last four being the spare values at positions 17 to 20.
    return Value(ValueArray{cText, cFont, nFontSize, nFontStyle, nFontColor, nPosX, nPosY, nOrient, lFill,
                            nFillPattern, nFillColor, nFillBack, lFrame, nFrameStyle, nFrameColor, nFrameWidth,
                            aSpare[0], aSpare[1], aSpare[2], aSpare[3]});
}

Legende Legende::fromValue(const Value& v)
{
    Legende l;
    l.cText = txt(v.at(1));
    l.cFont = txt(v.at(2), "Arial");
    l.nFontSize = num(v.at(3), -16);
    l.nFontStyle = num(v.at(4));
    l.nFontColor = num(v.at(5));
    // Legend defaults differ from those of a free label: position 90, 10 here, but 50, 50 there.
    l.nPosX = num(v.at(6), 90);
    l.nPosY = num(v.at(7), 10);
    l.nOrient = num(v.at(8), 1);
    l.lFill = num(v.at(9), 1);
    l.nFillPattern = num(v.at(10));
    l.nFillColor = num(v.at(11), 15);
    l.nFillBack = num(v.at(12), 15);
    l.lFrame = num(v.at(13), 1);
    l.nFrameStyle = num(v.at(14));
    l.nFrameColor = num(v.at(15));
    l.nFrameWidth = num(v.at(16), 1);
    for (int i = 0; i < 4; ++i)
        l.aSpare[std::size_t(i)] = v.at(std::size_t(17 + i));
    return l;
}

// ---- Free label ---------------------------------------------------------------------------------

Value Beschriftung::toValue() const
{
    // Twenty-five entries. lFrame and lFill follow the fill colours here, at 16 and 17, whereas
    // the legend has lFill at 9 and lFrame at 13; positions cannot be carried over from one record
    // to the other.
    return Value(ValueArray{cText, cFont, nFontSize, nFontStyle, nFontColor, nPosX, nPosY, nAlign, nTextWidth,
                            nFrameStyle, nFrameColor, nFrameWidth, nFillPattern, nFillColor, nFillBack, lFrame,
                            lFill, nPadTop, nPadBottom, nPadLeft, nPadRight, nTextHeight, aSpare[0], aSpare[1],
                            aSpare[2]});
}

Beschriftung Beschriftung::fromValue(const Value& v)
{
    Beschriftung b;
    b.cText = txt(v.at(1));
    b.cFont = txt(v.at(2), "Arial");
    b.nFontSize = num(v.at(3), -16);
    b.nFontStyle = num(v.at(4));
    b.nFontColor = num(v.at(5));
    b.nPosX = num(v.at(6), 50);
    b.nPosY = num(v.at(7), 50);
    b.nAlign = num(v.at(8), 2);
    // Taken without num, so a missing width stays missing and does not turn into 0. nTextHeight is
    // treated the same way.
    b.nTextWidth = v.at(9);
    b.nFrameStyle = num(v.at(10));
    b.nFrameColor = num(v.at(11));
    b.nFrameWidth = num(v.at(12), 1);
    b.nFillPattern = num(v.at(13));
    b.nFillColor = num(v.at(14), 15);
    b.nFillBack = num(v.at(15), 15);
    b.lFrame = num(v.at(16), 1);
    b.lFill = num(v.at(17), 1);
    b.nPadTop = num(v.at(18));
    b.nPadBottom = num(v.at(19));
    b.nPadLeft = num(v.at(20));
    b.nPadRight = num(v.at(21));
    b.nTextHeight = v.at(22);
    // The spare values sit at positions 23 to 25.
    for (int i = 0; i < 3; ++i)
        b.aSpare[std::size_t(i)] = v.at(std::size_t(23 + i));
    return b;
}

// ---- Hot spot -----------------------------------------------------------------------------------

Value HotSpot::toValue() const
{
    // Id and priority form a nested pair at position 5. A pie slice adds start, end and depth, so
    // the stored list has eight entries instead of five.
    Value t(ValueArray{tag.id, tag.prio});
    if (!lPie)
        return Value(ValueArray{nTop, nLeft, nBottom, nRight, t});
    return Value(ValueArray{nTop, nLeft, nBottom, nRight, t, nStart, nEnd, nDepth});
}

// ---- Defaults -----------------------------------------------------------------------------------

int GET_STDMCO(int n)
{
    // The list 1, 2, ..., 15 at position n modulo 15; a multiple of 15 takes the last entry.
    int k = n % 15;
    // The remainder keeps the sign of n, so zero and negative results are moved up by 15: 16 gives
    // 1, 15 gives 15, and -1 gives 14.
    if (k <= 0)
        k += 15;
    return k;
}

// Fill and mark share one colour number, derived from the element number n, so elements 1 to 10
// start out with different colours.
GraphElement DEFAULT_EI(int n)
{
    GraphElement e;
    e.nFillColor = GET_STDMCO(n);
    e.nMarkColor = GET_STDMCO(n);
    // The two marks differ in percentage, line colour, label setting and font colour.
    e.aPercentile[0] = Percentile{84, 0, 1, 2, 1, "Arial", -16, 1, 1};
    e.aPercentile[1] = Percentile{0, 0, 4, 2, 2, "Arial", -16, 1, 4};
    return e;
}

// Copies the first entry of the chart's ranges as they are now; later changes to aMin and aMax do
// not reach the axis by themselves.
YAchse DEFAULT_YA(const TGraph& chart)
{
    YAchse a;
    a.nMin = chart.aMin[0];
    a.nMax = chart.aMax[0];
    return a;
}

Legende NEU_LEGEND_RECORD() { return Legende{}; }
Beschriftung NEU_BESCHR_RECORD() { return Beschriftung{}; }

// All ten elements are written, used or not, so entry i + 1 belongs to array index i when the list
// is read back.
Value GraphListToValue(const std::array<GraphElement, 10>& a)
{
    ValueArray out;
    for (auto& e : a)
        out.push_back(e.toValue());
    return Value(std::move(out));
}

void GraphListFromValue(const Value& v, std::array<GraphElement, 10>& a)
{
    // Every element is overwritten. An entry that is not a list gets the default for its number:
    // if the fourth is missing, a[3] becomes DEFAULT_EI(4) with colour 4.
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = v.at(i + 1).isArray() ? GraphElement::fromValue(v.at(i + 1)) : DEFAULT_EI(int(i + 1));
}

Value YAchsenToValue(const std::array<YAchse, 3>& a)
{
    ValueArray out;
    for (auto& e : a)
        out.push_back(e.toValue());
    return Value(std::move(out));
}

void YAchsenFromValue(const Value& v, std::array<YAchse, 3>& a)
{
    // Unlike the element list, an axis without a stored list keeps what it already holds, so the
    // caller must have put sensible records into the array before.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (v.at(i + 1).isArray())
            a[i] = YAchse::fromValue(v.at(i + 1));
}
