// Text encodings of the files and peers.
//
// Readers take Windows-1252 and UTF-8: bytes that are valid UTF-8 and hold at least one
// multi-byte sequence are UTF-8, anything else is Windows-1252. Line by line readers (text
// files, dBASE fields) decide per line, and a line that is UTF-8 but for a character cut off
// at its end by its writer loses that character only. A dBASE table that declares its code page
// is read in that code page. Writers use Windows-1252 where
// every character fits and UTF-8 otherwise, so old files stay readable and nothing is lost.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

bool isValidUtf8(std::string_view bytes);
// Valid UTF-8 with at least one multi-byte sequence.
bool looksLikeUtf8(std::string_view bytes);

std::string cp1252ToUtf8(std::string_view bytes);
// Nothing when a character has no Windows-1252 byte.
std::optional<std::string> utf8ToCp1252(std::string_view text);

// Code pages a file may declare.
enum class CodePage { None, Utf8, Cp437, Cp850, Cp852, Cp1250, Cp1252 };
// The code page of a dBASE header's language driver byte; None when it declares none known.
CodePage dbaseCodePage(unsigned char driver);
// Bytes in a code page -> UTF-8 (None: the reading rule of one line, below).
std::string decode(std::string_view bytes, CodePage cp);

// The length of a multi-byte sequence cut off at the end of the bytes (its lead and the
// continuation bytes that came with it), 0 when the bytes do not end so.
std::size_t cutUtf8Tail(std::string_view bytes);
// Valid UTF-8 up to a sequence cut off at its end, with a multi-byte sequence somewhere
// (or anyOk: without one).
bool isUtf8UpToCut(std::string_view bytes, bool anyOk = false);
// One line or field by the reading rule: UTF-8 (a cut character at the end dropped) or
// Windows-1252. With utf8Likely (its neighbours were UTF-8) a line without a complete
// multi-byte sequence but with a cut one at its end is UTF-8 too.
std::string toUtf8FromLine(std::string_view bytes, bool utf8Likely = false);
// For bytes that declare no code page and are no UTF-8: Windows-1252, or the DOS code page 850
// when the bytes read as letters there and not in Windows-1252 (as DOS tools write them).
CodePage guessSingleByte(std::string_view bytes);
// Text of several lines, each by toUtf8FromLine: always valid UTF-8.
std::string toUtf8ByLines(std::string_view bytes);
// Any bytes as valid UTF-8: valid sequences stay, every other byte is read as Windows-1252.
std::string toValidUtf8(std::string_view bytes);

// Bytes read from a file or a peer -> UTF-8 text, by the rule above.
std::string toUtf8FromFile(std::string_view bytes);
// UTF-8 text -> the bytes to write: Windows-1252 where every character fits, else the UTF-8.
std::string fromUtf8ForFile(std::string_view text);

}  // namespace rt
