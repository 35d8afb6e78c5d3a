#include "platform/rt/profile.h"

#include <vector>

#include "platform/rt/encoding.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"

namespace rt {

namespace {

// The text of an INI file as lines, with the line end it uses.
struct IniText {
    std::vector<std::string> lines;
    bool crlf = true;  // a new file gets CR LF
    bool exists = false;
};

std::string trimWs(std::string_view s)
{
    auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return "";
    auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

bool sameName(std::string_view a, std::string_view b) { return Lower(trimWs(a)) == Lower(trimWs(b)); }

IniText load(const std::string& file)
{
    IniText t;
    auto bytes = readFile(file);
    if (!bytes)
        return t;
    t.exists = true;
    std::string text = toUtf8FromFile(*bytes);
    // Editors may put a byte-order mark in front of the first section.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    // One CR LF is enough to count the file as CR LF, so saving a mixed file turns its bare LF
    // ends into CR LF. A text without any line end keeps the default.
    if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos)
        t.crlf = false;
    std::size_t p = 0;
    // A line end closes a line and does not start an empty one, so "a\n" loads as one line and is
    // saved as "a" with one line end.
    while (p < text.size()) {
        auto n = text.find('\n', p);
        std::string line = text.substr(p, n == std::string::npos ? std::string::npos : n - p);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        t.lines.push_back(std::move(line));
        if (n == std::string::npos)
            break;
        p = n + 1;
    }
    return t;
}

bool save(const std::string& file, const IniText& t)
{
    std::string text;
    for (auto& l : t.lines)
        text.append(l).append(t.crlf ? "\r\n" : "\n");
    // A failed write leaves the old file whole; a linked settings file stays linked.
    return replaceFile(file, fromUtf8ForFile(text)) == 0;
}

// A section header's name, or nothing.
bool sectionName(const std::string& line, std::string& name)
{
    std::string s = trimWs(line);
    // The closing bracket is optional: "[Main" and "[ Main ] x" both name the section "Main". A
    // lone "[" is no header.
    if (s.size() < 2 || s[0] != '[')
        return false;
    auto e = s.find(']');
    name = trimWs(s.substr(1, e == std::string::npos ? std::string::npos : e - 1));
    return true;
}

// Splits at the first "=", so "a=b=c" has the value "b=c". Quotes stay in the value here;
// getProfileString takes them off.
bool keyLine(const std::string& line, std::string& key, std::string& value)
{
    std::string s = trimWs(line);
    if (s.empty() || s[0] == ';')
        return false;
    auto eq = s.find('=');
    if (eq == std::string::npos)
        return false;
    key = trimWs(s.substr(0, eq));
    value = trimWs(s.substr(eq + 1));
    return true;
}

// Lines [begin, end) of the section's body; begin == npos when the section is missing.
struct Range {
    // Index of the "[...]" line itself; the body starts one line later and stops before end.
    std::size_t header = std::string::npos;
    std::size_t end = 0;
};

// Whatever header follows the match ends the range. For "[A]", "x=1", "[B]" a search for A gives
// header 0 and end 2. Without a match header stays npos, which findKey accepts and answers with
// npos.
Range findSection(const IniText& t, const std::string& section)
{
    Range r;
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        std::string name;
        if (!sectionName(t.lines[i], name))
            continue;
        if (r.header != std::string::npos) {
            r.end = i;
            return r;
        }
        if (sameName(name, section))
            r.header = i;
    }
    r.end = t.lines.size();
    return r;
}

std::size_t findKey(const IniText& t, const Range& r, const std::string& key, std::string* value = nullptr)
{
    if (r.header == std::string::npos)
        return std::string::npos;
    for (std::size_t i = r.header + 1; i < r.end; ++i) {
        std::string k, v;
        if (keyLine(t.lines[i], k, v) && sameName(k, key)) {
            if (value)
                *value = v;
            return i;
        }
    }
    return std::string::npos;
}

// The reader drops the blanks around a value and one pair of enclosing quotes: a value that
// would lose something by that is written in double quotes, so it reads back as it was.
std::string assignment(const std::string& key, const std::string& value)
{
    std::string s = key;
    s += '=';
    bool quote = !value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                                    value.back() == '\t' ||
                                    (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                                     value.back() == value.front()));
    if (quote)
        s += '"';
    s += value;
    if (quote)
        s += '"';
    return s;
}

// A line break would end the line early and make the rest a line of its own.
bool oneLine(const std::string& s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos; }

}  // namespace

std::string getProfileString(const std::string& section, const std::string& key, const std::string& def,
                             const std::string& file)
{
    IniText t = load(file);
    std::string v;
    if (findKey(t, findSection(t, section), key, &v) == std::string::npos)
        return def;
    // Single quotes are dropped like double ones, but both ends must match. Blanks inside the
    // quotes survive, since the trimming came before. The size test keeps a value that is one lone
    // quote.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    return v;
}

bool writeProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& file)
{
    if (!oneLine(section) || !oneLine(key) || !oneLine(value) || section.find(']') != std::string::npos ||
        key.find('=') != std::string::npos)
        return false;
    IniText t = load(file);
    Range r = findSection(t, section);
    if (r.header == std::string::npos) {
        if (!t.lines.empty() && !trimWs(t.lines.back()).empty())
            t.lines.push_back("");
        t.lines.push_back(std::string(1, '[').append(section).append(1, ']'));
        t.lines.push_back(assignment(key, value));
        return save(file, t);
    }
    std::size_t k = findKey(t, r, key);
    if (k != std::string::npos) {
        std::string oldKey, oldValue;
        keyLine(t.lines[k], oldKey, oldValue);
        t.lines[k] = assignment(oldKey, value);
    } else {
        // Behind the section's last non-blank line, so the blank line before the next section stays.
        std::size_t at = r.end;
        while (at > r.header + 1 && trimWs(t.lines[at - 1]).empty())
            --at;
        t.lines.insert(t.lines.begin() + long(at), assignment(key, value));
    }
    return save(file, t);
}

bool deleteProfileKey(const std::string& section, const std::string& key, const std::string& file)
{
    IniText t = load(file);
    std::size_t k = findKey(t, findSection(t, section), key);
    // A key that is not there counts as removed; nothing is written, and a missing file is not
    // created.
    if (k == std::string::npos)
        return true;
    t.lines.erase(t.lines.begin() + long(k));
    return save(file, t);
}

}  // namespace rt
