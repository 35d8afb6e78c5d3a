// Texts and display texts of the run time.
//
// Texts in memory are UTF-8. Trims work on blanks (the space character) only, as the run time's
// trims do; AllTrim on blanks at both ends. Widths given to PadR/PadL count characters.
#pragma once

#include <string>
#include <string_view>

#include "platform/rt/value.h"

namespace rt {

// Upper and lower case: ASCII letters and the German umlauts (ä ö ü, Ä Ö Ü); ß stays.
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);

std::string Trim(std::string_view s);  // trailing blanks removed (the run time's TRIM)
inline std::string RTrim(std::string_view s) { return Trim(s); }
std::string LTrim(std::string_view s);     // leading blanks removed
std::string AllTrim(std::string_view s);   // blanks removed at both ends

// Number of characters of a UTF-8 text.
std::size_t charCount(std::string_view s);
// The first n characters / from character `start` (1-based) on, n characters at most.
std::string Left(std::string_view s, std::size_t n);
std::string SubStr(std::string_view s, std::size_t start, std::size_t n = std::string::npos);
// Cut or padded with blanks on the right / left to n characters.
std::string PadR(std::string_view s, std::size_t n);
std::string PadL(std::string_view s, std::size_t n);
inline std::string Space(std::size_t n) { return std::string(n, ' '); }

// The exact comparison in force for the whole run: equal only when equal in full,
// trailing blanks aside ("ab " equals "ab"; "abc" does not equal "ab").
bool exactEqual(std::string_view a, std::string_view b);
// Ordering under the same rule (byte order, trailing blanks aside): <0, 0, >0.
int exactCompare(std::string_view a, std::string_view b);

// VAL: the number at the start of a text. Leading blanks are skipped; an optional sign, digits,
// at most one decimal point and its digits are read; reading stops at the first character that
// cannot continue the number; no number at all gives 0. The result carries the count of digits
// read after the point as its decimals and no width of its own.
Value Val(std::string_view s);
inline double ValNum(std::string_view s) { return Val(s).num(); }
// The number of VAL without a Value; the count of decimals read goes to *decimals when given.
double ValNumber(std::string_view s, int* decimals = nullptr);
// A number and nothing else, as a user types it: blanks around it, a sign, digits with at most
// one decimal point or comma.
bool isNumberText(std::string_view s);
// The number of a text that isNumberText accepts, its comma read as the decimal point.
double numberOfText(std::string_view s);

// STR: n right-aligned in `width` characters with `dec` decimals (rounded, halves away from zero);
// a number that does not fit gives `width` asterisks.
std::string Str(double n, int width = 10, int dec = 0);
// The display text of a number Value in its own width and decimals (see XTOC).
std::string Str(const Number& n);

// Picture formatting of a Value. Number pictures are made of "9" (digit places, "#" alike) with
// at most one "." ("9999999.999", "999.9", "99"): the number is rounded to the picture's decimals
// and right-aligned in its width; a negative number takes one digit place for its sign; a number
// that does not fit gives the picture with "*" in every digit place. A text with a picture of
// "X"/"x"/"9"/"!" places is cut or padded to the picture's length ("!" upper-cases the character);
// other picture characters take the place of the text's character there, or with "@R" are
// inserted between the text's characters. "@!" upper-cases the whole text. An empty picture gives
// XTOC of the value.
std::string Transform(const Value& v, std::string_view picture);

// A number picture that a sheet cell can show and read back as the number it was given: digit
// places ("9" or "#") with at most one "." after the first of them, and no other character (a
// literal such as "," would be read back as a decimal point, letters would replace the digits).
// At most kMaxNumberPicture characters, so no cell text grows beyond what a double carries.
constexpr std::size_t kMaxNumberPicture = 32;
bool isNumberPicture(std::string_view picture);

// XTOC: the display text of any Value.
//   text       the text itself
//   number     right-aligned in its own width with its own decimals; a number without a width of
//              its own takes 10 places for its integer part (plus the point and its decimals);
//              a non-integral number with neither width nor decimals (a computed one) shows 2
//   logical    ".t." / ".f."
//   date       "dd.mm.yy" ("  .  .  " for the empty date)
//   nothing    ""
//   callback   "Codeblock"
//   object     "Object"
//   array      ""
std::string XTOC(const Value& v);

}  // namespace rt
