// Text encodings of the files and peers.
//
// Readers take Windows-1252 and UTF-8: bytes that are valid UTF-8 and hold at least one
// multi-byte sequence are UTF-8, anything else is Windows-1252. Line by line readers (text
// files, clipboard and DDE text) decide per line; only a dBASE field, which its writer cuts to
// its width, may be UTF-8 but for a character cut off at its end, and loses that character
// only. A dBASE table that declares its code page is read in that code page. Writers use
// Windows-1252 where every character fits and UTF-8 otherwise, so old files stay readable and
// nothing is lost.
//
// Lines end with CR LF, LF, CR or CR CR LF (as a text written on Windows through a second
// conversion of its line ends has them): lineEndLength is the one rule for every reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Appends the UTF-8 form of the code point c.
void putUtf8(std::string& out, char32_t c);

bool isValidUtf8(std::string_view bytes);
// Valid UTF-8 with at least one multi-byte sequence.
bool looksLikeUtf8(std::string_view bytes);

std::string cp1252ToUtf8(std::string_view bytes);
// The Windows-1252 byte of a character, -1 when it has none.
int cp1252Byte(char32_t c);

// The length of the line end that starts at p (n bytes available): 3 for CR CR LF, 2 for CR LF,
// 1 for a CR or LF alone, 0 when p holds no line end.
inline std::size_t lineEndLength(const char* p, std::size_t n)
{
    if (n == 0 || (p[0] != '\r' && p[0] != '\n'))
        return 0;
    if (p[0] == '\n')
        return 1;
    if (n >= 2 && p[1] == '\n')
        return 2;
    if (n >= 3 && p[1] == '\r' && p[2] == '\n')
        return 3;
    return 1;
}
// Nothing when a character has no Windows-1252 byte.
std::optional<std::string> utf8ToCp1252(std::string_view text);

// Code pages a file may declare. Unsupported: it declares one that none of these is.
enum class CodePage { None, Utf8, Cp437, Cp850, Cp852, Cp1250, Cp1251, Cp1252, Unsupported };
// The code page of a dBASE header's language driver byte; None when it declares none (0, or
// 0x57 "the current ANSI code page"), Unsupported for one not listed above.
CodePage dbaseCodePage(unsigned char driver);
// The code page that a ".cpg" file's text names; None for an empty text, Unsupported for a
// name not listed above.
CodePage codePageOfName(std::string_view name);
// Bytes in a code page -> UTF-8 (None: the reading rule of one field, below; Unsupported:
// Windows-1252).
std::string decode(std::string_view bytes, CodePage cp);

// The length of a multi-byte sequence cut off at the end of the bytes (its lead and the
// continuation bytes that came with it), 0 when the bytes do not end so.
std::size_t cutUtf8Tail(std::string_view bytes);
// Valid UTF-8 up to a sequence cut off at its end, with a multi-byte sequence somewhere
// (or anyOk: without one).
bool isUtf8UpToCut(std::string_view bytes, bool anyOk = false);
// One dBASE field by the reading rule: UTF-8 (a character cut off at the end by the field's
// width dropped) or Windows-1252. With utf8Likely (its neighbours were UTF-8) a field without a
// complete multi-byte sequence but with a cut one at its end is UTF-8 too.
std::string toUtf8FromLine(std::string_view bytes, bool utf8Likely = false);
// One line of text: UTF-8 when it is valid UTF-8 with a multi-byte sequence, else
// Windows-1252; no byte is dropped.
std::string toUtf8FromTextLine(std::string_view bytes);
// For bytes that declare no code page and are no UTF-8: Windows-1252, unless the DOS code page
// 850 reads clearly better (German letters and the signs of measurements where Windows-1252
// gives signs inside words, box-drawing or undefined characters, as DOS tools' files do).
CodePage guessSingleByte(std::string_view bytes);
// Text of several lines, each by toUtf8FromTextLine, its line ends kept: always valid UTF-8.
std::string toUtf8ByLines(std::string_view bytes);
// Any bytes as valid UTF-8: valid sequences stay, every other byte is read as Windows-1252.
std::string toValidUtf8(std::string_view bytes);

// Bytes read from a file or a peer -> UTF-8 text, by the rule above.
std::string toUtf8FromFile(std::string_view bytes);
// UTF-8 text -> the bytes to write: Windows-1252 where every character fits, else the UTF-8.
std::string fromUtf8ForFile(std::string_view text);

}  // namespace rt
