// Program start: the program-wide variables, the first-run record in zupgraf.ini and MAIN.
#pragma once

#include <functional>
#include <stdexcept>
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

// A start that cannot go on (no resource library, a resource missing from it): MAIN shows
// what() and ends the program with a failure status.
struct StartFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Opens the resource library and checks that it holds every menu, dialog, bitmap and icon the
// program loads. Answers "" when it does, else the German message naming the file or the
// resource (the library is then closed).
std::string openResourceLibrary(const std::string& rccPath);

// The start sequence. runApplication builds the application object, runs the message loop
// and returns when the frame has closed. Answers the process exit code: 0 after a normal run,
// 1 when the program directory cannot be entered or a StartFailure ends the start.
int MAIN(const std::function<void()>& runApplication);

}  // namespace app
