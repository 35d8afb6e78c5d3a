// Text encodings of the files and peers.
//
// Readers take Windows-1252 and UTF-8: bytes that are valid UTF-8 and hold at least one
// multi-byte sequence are UTF-8, anything else is Windows-1252. Writers use Windows-1252 where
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

// Bytes read from a file or a peer -> UTF-8 text, by the rule above.
std::string toUtf8FromFile(std::string_view bytes);
// UTF-8 text -> the bytes to write: Windows-1252 where every character fits, else the UTF-8.
std::string fromUtf8ForFile(std::string_view text);

}  // namespace rt
