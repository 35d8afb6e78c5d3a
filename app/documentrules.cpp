#include "app/documentrules.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "platform/rt/text.h"

namespace docrules {
namespace {

using Check = bool (*)(const rt::Value&);

// What one stored value must be: its kind and, for a number, its range.
struct Rule {
    enum Kind {
        Whole,    // an integral number from lo to hi
        OneOf,    // an integral number whose bit is set in `set`
        Real,     // any finite number
        Text,
        Logical,
        Date,
        Nothing,  // a slot that is never set
        Mark,     // the place of a callback: a callback marker or nothing
        Sub,      // a nested record or list that `sub` checks
    } kind;
    double lo = 0, hi = 0;
    unsigned set = 0;
    Check sub = nullptr;
    bool orNothing = false;  // nothing is allowed as well
};

constexpr Rule whole(double lo, double hi) { return {Rule::Whole, lo, hi}; }
constexpr Rule oneOf(std::initializer_list<int> values)
{
    unsigned m = 0;
    for (int v : values)
        m |= 1u << v;
    return {Rule::OneOf, 0, 0, m};
}
constexpr Rule sub(Check c) { return {Rule::Sub, 0, 0, 0, c}; }
constexpr Rule orNothing(Rule r)
{
    r.orNothing = true;
    return r;
}

// The values that the dialogs and the chart types give.
constexpr Rule kFlag = whole(0, 1);
constexpr Rule kStyle = whole(0, 2);    // solid, dashed, dotted
constexpr Rule kColour = whole(0, 15);  // index into the 16 colours
constexpr Rule kWidth = whole(1, 3);    // "1-Punkt" .. "3-Punkt": no dialog sets a wider pen
constexpr Rule kPattern = whole(0, 6);  // solid or one of the six hatches
constexpr Rule kTick = whole(0, 3);
constexpr Rule kFontStyle = whole(0, 7);  // bits: bold, italic, underline
constexpr Rule kShort = whole(-32768, 32767);
constexpr Rule kWord = whole(0, 0xFFFF);
constexpr Rule kColourValue = whole(0, 0xFFFFFF);  // a Windows colour 0x00BBGGRR
constexpr Rule kReal{Rule::Real};
constexpr Rule kText{Rule::Text};
constexpr Rule kLogical{Rule::Logical};
constexpr Rule kDate{Rule::Date};
constexpr Rule kNothing{Rule::Nothing};
constexpr Rule kMark{Rule::Mark};

bool isReal(const rt::Value& v) { return v.isNumber() && std::isfinite(v.num()); }

bool fits(const rt::Value& v, const Rule& r)
{
    if (r.orNothing && v.isNil())
        return true;
    bool integral = isReal(v) && v.num() == std::trunc(v.num());
    switch (r.kind) {
    case Rule::Whole:
        return integral && v.num() >= r.lo && v.num() <= r.hi;
    case Rule::OneOf:
        return integral && v.num() >= 0 && v.num() < 32 && (r.set >> int(v.num()) & 1u);
    case Rule::Real:
        return isReal(v);
    case Rule::Text:
        return v.isText();
    case Rule::Logical:
        return v.isLogical();
    case Rule::Date:
        return v.isDate();
    case Rule::Nothing:
        return v.isNil();
    case Rule::Mark:
        return v.isNil() || v.isCallback();
    case Rule::Sub:
        return r.sub(v);
    }
    return false;
}

// A positional record: an array with exactly one element per rule, each fitting its rule.
bool fitsRecord(const rt::Value& v, std::initializer_list<Rule> rules)
{
    if (!v.isArray() || v.len() != rules.size())
        return false;
    std::size_t i = 0;
    for (auto& r : rules)
        if (!fits(v.arr()[i++], r))
            return false;
    return true;
}

// A list of n elements (any length for n < 0), each fitting the rule.
bool fitsList(const rt::Value& v, const Rule& r, long n = -1)
{
    return v.isArray() && (n < 0 || v.len() == std::size_t(n)) &&
           std::all_of(v.arr().begin(), v.arr().end(), [&](const rt::Value& e) { return fits(e, r); });
}

bool cellAttr(const rt::Value& v)
{
    return fitsRecord(v, {whole(0, 0xFFFFFFFF), kColourValue, kColourValue, kText, kShort, kLogical, kLogical, kLogical,
                          kLogical, kWord, kWord});
}

bool isPercentile(const rt::Value& v)
{
    return fitsRecord(v, {kReal, kStyle, kColour, kWidth, kShort, kText, kShort, kFontStyle, kColour});
}

bool isPercentilePair(const rt::Value& v) { return fitsList(v, sub(isPercentile), 2); }

bool isGraphElement(const rt::Value& v)
{
    return fitsRecord(v, {kStyle, kColour, kWidth, kPattern, kColour, kColour, kFlag, kFlag, whole(0, 7), kColour,
                          whole(-1, 15), kFlag, kWidth, whole(11, 1400), whole(1, 2), sub(isPercentilePair),
                          whole(0, 8), whole(0, 4), kMark, oneOf({0, 1, 3, 4})});
}

// {bottom row, height, pixels per major interval} as the last drawing left it.
bool isGeometry(const rt::Value& v) { return v.isNil() || fitsList(v, kReal, 3); }

bool isYAxis(const rt::Value& v)
{
    return fitsRecord(v, {oneOf({0, 1, 2, 6}), kStyle, kColour, kWidth, kTick, kTick, kText, kShort, kFontStyle, kColour,
                          kReal, kReal, kReal, kReal, kReal, kNothing, kLogical, sub(isGeometry), kMark, kFlag, kLogical,
                          kNothing, oneOf({1, 2}), kNothing});
}

bool isLegend(const rt::Value& v)
{
    return fitsRecord(v, {kText, kText, kShort, kFontStyle, kColour, kReal, kReal, oneOf({1, 2}), kFlag, kPattern,
                          kColour, kColour, kFlag, kStyle, kColour, kWidth, kNothing, kNothing, kNothing, kNothing});
}

bool isLabel(const rt::Value& v)
{
    return fitsRecord(v, {kText, kText, kShort, kFontStyle, kColour, kReal, kReal, oneOf({1, 2, 3}), orNothing(kReal),
                          kStyle, kColour, kWidth, kPattern, kColour, kColour, kFlag, kFlag, kReal, kReal, kReal, kReal,
                          orNothing(kReal), kNothing, kNothing, kNothing});
}

// {unit, start time, start date, end time, end date}
bool isTimeRange(const rt::Value& v) { return fitsRecord(v, {whole(1, 5), kText, kDate, kText, kDate}); }

// Blocks 5 to 15, one rule per value in the order of the file.
const Rule kRest[] = {
    kText, sub([](const rt::Value& v) { return fitsList(v, kLogical); }),             // 5: title, filters
    sub([](const rt::Value& v) { return fitsList(v, kLogical); }),
    oneOf({1, 2}), sub([](const rt::Value& v) { return v.isText() && rt::isNumberPicture(v.text()); }), kNothing,
    sub([](const rt::Value& v) { return fitsList(v, whole(1, 3)); }),                  // 6
    sub([](const rt::Value& v) { return fitsList(v, sub(isGraphElement), 10); }),      // 7: graph elements
    kText, kFlag,                                                                      // 8: title, orientation
    whole(1, 3), kFlag, orNothing(kStyle), orNothing(kColour),                         // 9
    kWidth, whole(0, 2), kReal, orNothing(kReal), sub([](const rt::Value& v) { return fitsList(v, sub(isYAxis), 3); }),
    oneOf({1, 2, 3}), oneOf({1, 2}),                                                   // 10
    kFlag, orNothing(kStyle), orNothing(kColour), kWidth, kFlag, kStyle, kColour,      // 11
    kWidth, kTick, kTick, kLogical, kText, kShort, kFontStyle, kColour,                // 12
    kReal, kReal, kReal, kReal, kReal, kLogical, whole(0, 2), orNothing(kReal), orNothing(kReal),  // 13
    sub([](const rt::Value& v) { return v.isNil() || fitsList(v, kReal, 3); }),        // 14: axis extent,
    sub([](const rt::Value& v) { return v.isNil() || fitsList(v, kReal, 10); }),       //     pie offsets, labels
    sub([](const rt::Value& v) { return fitsList(v, sub(isLabel)); }),
    kFlag, kLogical, sub(isTimeRange), sub(isLegend),
    oneOf({1, 2, 4, 6, 7, 8}),                                                         // 15: chart type
};
static_assert(std::size(kRest) == kRestCount);

}  // namespace

bool isLineCount(const rt::Value& v) { return fits(v, whole(0, kMaxLines)); }

// The grid holds its cells densely: a grown sheet may have more lines than 512 rows and 32
// columns, but the cells beyond that table must be paid for by the file (a stored cell takes
// about 50 bytes), so a damaged count cannot make a grid out of all proportion to the file.
bool sheetFits(double R, double C, long long fileBytes)
{
    double cells = std::max(R, 512.0) * std::max(C, 32.0);
    return R <= kMaxLines && C <= kMaxLines && cells <= 512.0 * 32 + 16.0 * double(fileBytes);
}

bool isLabelColour(const rt::Value& v) { return fits(v, kColourValue); }

bool isCellAttr(const rt::Value& v) { return cellAttr(v); }

bool restFits(int i, const rt::Value& v) { return i >= 0 && i < kRestCount && fits(v, kRest[i]); }

}  // namespace docrules
