// TIni: the window class library's INI object, over the private-profile functions.
#pragma once

#include <string>

#include "platform/rt/profile.h"

class TIni {
public:
    explicit TIni(std::string file) : cIniFile(std::move(file)) {}

    // Reads key of section (the default when it is missing) and, with writeBack, writes the value
    // read back at once, so that the file then holds every key the program reads.
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "",
                    bool writeBack = true) const
    {
        std::string v = rt::getProfileString(section, key, def, cIniFile);
        if (writeBack)
            rt::writeProfileString(section, key, v, cIniFile);
        return v;
    }
    // Writes key = value; false when the file cannot be written.
    bool Set(const std::string& section, const std::string& key, const std::string& value) const
    {
        return rt::writeProfileString(section, key, value, cIniFile);
    }
    const std::string& file() const { return cIniFile; }

    std::string cIniFile;
};
