// Program start: the program-wide variables, the first-run record in zupgraf.ini and MAIN.
#pragma once

#include <functional>
#include <string>

// The program's directory (the folder of the program file, or $ZUPGRAF_HOME); every work and
// log file is a name relative to it. No trailing "/" except for the root itself.
extern std::string CEXEPATH;
// The user id that names the per-user log file ("log" + CUSERID + ".txt").
extern std::string CUSERID;

namespace app {

// The directory part of a program file's full name, without its trailing separator;
// the root keeps it ("/" or "C:\").
std::string exePathOf(const std::string& moduleFile);

// Full name of the settings file: zupgraf.ini in the Windows directory.
std::string iniFileName();

// Reads "Neustart" of "Konfig" (written back at once) and, on a first run, records the program's
// directory and file name and sets "Neustart" to "Nein". Answers whether it was a first run.
bool recordFirstRun(const std::string& iniFile, const std::string& exePath, const std::string& programFile);

// The start sequence. runApplication builds the application object, runs the message loop
// and returns when the frame has closed. Answers the process exit code.
int MAIN(const std::function<void()>& runApplication);

}  // namespace app
