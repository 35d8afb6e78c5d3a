// INI files ("private profiles") with the Windows rules: section and key names compare without
// regard to case (and blanks around them), the file is created on the first write, every other
// section, key, comment and their order are kept, CR LF and LF line ends are read (a file keeps
// the line end it has; a new file gets CR LF). Values are read with the blanks around them removed
// and one pair of enclosing double quotes dropped, as Windows does.
// Texts are UTF-8 in memory; files are read and written by the rules of encoding.h.
#pragma once

#include <string>

namespace rt {

// The value of key in section, or `def` when the file, the section or the key is missing.
std::string getProfileString(const std::string& section, const std::string& key, const std::string& def,
                             const std::string& file);
// Writes key = value into section (both created when missing). A value with blanks at either
// end or in enclosing quotes is written in double quotes, so that it reads back as it was.
// Answers false when the file cannot be written, or when a name or the value holds a line break
// (or a section name a "]", a key an "="), which a line of the file cannot hold.
bool writeProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& file);
// Removes a key from its section; false when the file cannot be written.
bool deleteProfileKey(const std::string& section, const std::string& key, const std::string& file);

}  // namespace rt
