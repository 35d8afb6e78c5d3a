// Private-profile functions of the Windows API, over the run time's INI module.
#pragma once

#include <string>

#include "platform/rt/files.h"
#include "platform/rt/profile.h"

// GetPrivateProfileString: the value of key in section of file, or the default.
inline std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                           const std::string& def, const std::string& file)
{
    return rt::getProfileString(section, key, def, file);
}

// WritePrivateProfileString: writes key = value; the file is created on the first write.
inline bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                      const std::string& value, const std::string& file)
{
    return rt::writeProfileString(section, key, value, file);
}

// The Windows directory (home of zupgraf.ini and win.ini).
inline std::string GetWindowsDirectory() { return rt::windowsDir(); }

// GetProfileString: WIN.INI ("win.ini" in the Windows directory).
inline std::string GetProfileString(const std::string& section, const std::string& key, const std::string& def)
{
    return rt::getProfileString(section, key, def, rt::windowsDir() + "/win.ini");
}
