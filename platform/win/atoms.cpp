/*
 * Keeps a process-wide map from atom numbers to names with reference counts. Adding looks the name
 * up first, so names that differ only in the case of A to Z share one atom, and deleting counts
 * the references down until the entry goes.
 */
#include "platform/win/atoms.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

struct AtomEntry {
    std::string name;
    int refs = 0;
};

constexpr ATOM kFirstAtom = 0xC000;

std::map<ATOM, AtomEntry>& table()
{
    static std::map<ATOM, AtomEntry> t;
    return t;
}

// Folds only A to Z, so other bytes must match exactly and the locale plays no part.
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lx = (x >= 'A' && x <= 'Z') ? char(x - 'A' + 'a') : x;
               auto ly = (y >= 'A' && y <= 'Z') ? char(y - 'A' + 'a') : y;
               return lx == ly;
           });
}

}  // namespace

ATOM GlobalFindAtom(const std::string& name)
{
    for (auto& [atom, e] : table())
        if (sameName(e.name, name))
            return atom;
    return 0;
}

ATOM GlobalAddAtom(const std::string& name)
{
    if (name.empty() || name.size() > 255)
        return 0;
    if (ATOM a = GlobalFindAtom(name)) {
        ++table()[a].refs;
        return a;
    }
    auto& t = table();
    // There is room for 0x10000 - 0xC000 = 16384 atoms. Refusing a full table here also guarantees
    // that the search below finds a free number before ATOM wraps round to 0.
    if (t.size() >= 0x10000 - kFirstAtom)
        return 0;
    ATOM a = kFirstAtom;
    while (t.count(a))
        ++a;
    t[a] = AtomEntry{name, 1};
    return a;
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    auto& t = table();
    auto it = t.find(atom);
    if (it == t.end())
        return atom;
    if (--it->second.refs <= 0)
        t.erase(it);
    return 0;
}

UINT GlobalGetAtomName(ATOM atom, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    auto it = table().find(atom);
    if (it == table().end()) {
        buffer[0] = 0;
        return 0;
    }
    // One byte is kept for the NUL: with size 5, "Sheet1" gives "Shee" and answers 4.
    auto n = std::min<std::size_t>(it->second.name.size(), std::size_t(size - 1));
    std::memcpy(buffer, it->second.name.data(), n);
    buffer[n] = 0;
    return UINT(n);
}

std::string GlobalGetAtomName(ATOM atom, int size)
{
    auto it = table().find(atom);
    if (it == table().end() || size <= 1)
        return {};
    return it->second.name.substr(0, std::size_t(size - 1));
}

namespace win {
std::size_t GlobalAtomCount() { return table().size(); }
}  // namespace win
