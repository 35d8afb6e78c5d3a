// Global atoms: a process-wide table of case-insensitive strings, each reached through a
// 16-bit atom (0xC000 to 0xFFFF) and kept while its reference count is above zero. DDE names
// its service, topic and items with them.
#pragma once

#include "platform/win/wintypes.h"

#include <string>

// Adds the string (or one more reference to an equal one, ignoring case) and answers its atom;
// 0 for an empty string or one longer than 255 characters.
ATOM GlobalAddAtom(const std::string& name);
// The atom of an existing string (ignoring case), 0 when there is none. Adds no reference.
ATOM GlobalFindAtom(const std::string& name);
// Drops one reference; the string goes when none is left. Answers 0 on success, the atom
// itself when it is not in the table.
ATOM GlobalDeleteAtom(ATOM atom);
// Copies the atom's string into buffer (at most size - 1 characters and a NUL), answers the
// number of characters copied; 0 for an unknown atom.
UINT GlobalGetAtomName(ATOM atom, char* buffer, int size);
// The atom's string cut to size - 1 characters (80 by default, as the DDE code reads names);
// empty for an unknown atom.
std::string GlobalGetAtomName(ATOM atom, int size = 80);

namespace win {
// Number of atoms in the table (for tests and the resource figures).
std::size_t GlobalAtomCount();
}  // namespace win
