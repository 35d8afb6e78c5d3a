// WinExec: the program start, with program information files and a minimal batch interpreter.
//
//   UINT h = WinExec(rt::programDir() + "/summenh.pif", SW_SHOWMINNOACTIVE);
//   if (h < 32) ...the start failed...
//   while (!rt::fileExists("end.txt") && WinExecRunning(h)) SysRefresh();
//
// What a command line may start:
//   "name.pif"   a program information file of ours: an INI-like text whose key "Datei" in the
//                section "[Programm]" names a batch file in the folder of the .pif; that batch
//                file runs as below.
//   "name.bat"   a batch file, run line by line in its own folder.
//   "prog args"  one program line, run in the program directory.
//
// A batch file holds lines of two kinds; blank lines are skipped and a 0x1A byte ends the file:
//   program line  "vk_e7.exe 0 temp.txt 1 30 5": the first word names a program in the program
//                 directory (rt::programDir()) and nowhere else; a ".exe" or ".com" on the name
//                 is dropped ("vk_e7.exe" runs the vk_e7 beside zupgraf). The other words go to
//                 it as its arguments, one by one, as they stand. It runs in the batch file's
//                 folder, with no input and its output discarded; the next line runs when it
//                 has ended, whatever its exit status.
//   copy line     "copy temp.txt end.txt": copies a file of the batch file's folder to another
//                 name there (the target appears whole, under its name, once it is complete).
// Nothing is ever handed to a shell. A name is a plain file name (letters, digits and
// "._-+,", no folder part); an argument is made of the same characters. Any other line (a
// command the interpreter does not know, a path, redirection, pipes, variables, quoting) is
// refused, and with it the whole batch: nothing of it runs and WinExec answers 11.
//
// The job runs in the background (a thread that starts each program as a child process and
// waits for it), so the caller keeps its message loop. The show mode is accepted and has no
// effect: no window is made for the job.
#pragma once

#include "platform/win/wintypes.h"

#include <string>
#include <vector>

// Error codes of WinExec below 32.
enum : UINT { WINEXEC_NOT_FOUND = 2, WINEXEC_BAD_FORMAT = 11 };

// Starts the job: answers its instance (32 or more) when it started, else an error code below
// 32: WINEXEC_NOT_FOUND when the .pif, the batch file or a program it names does not exist,
// WINEXEC_BAD_FORMAT when the .pif names no batch file or a line is refused.
UINT WinExec(const std::string& cCmdLine, UINT nCmdShow);

// True while the job of that instance runs; false once it has ended (and for an unknown one).
bool WinExecRunning(UINT hInstance);
// Waits at most nMillis milliseconds for the job's end; true when it has ended.
bool WinExecWait(UINT hInstance, int nMillis);
// Stops the job: the program running now is ended and no further line runs.
void WinExecStop(UINT hInstance);

// What a job did, as far as it has come.
struct WinExecReport {
    bool lEnded = false;
    bool lStopped = false;
    int nLinesRun = 0;                  // lines carried out (program lines and copies)
    std::vector<int> aExitCodes;        // exit status of each program run (-1: ended by a signal)
    std::vector<std::string> aFailed;   // lines that could not be carried out (a copy of a missing file ...)
};
WinExecReport WinExecState(UINT hInstance);

// ---- The interpreter's pieces, for the start and for tests --------------------------------

struct BatchLine {
    enum class Kind { Empty, Program, Copy, Refused };
    Kind kind = Kind::Empty;
    std::vector<std::string> words;  // program: name and arguments; copy: source and target
    std::string cWhy;                // refused: what is wrong with the line
};
// Reads one line of a batch file.
BatchLine ParseBatchLine(const std::string& cLine);
// The lines of a batch file's text, up to a 0x1A byte.
std::vector<std::string> SplitBatchText(const std::string& cText);
// The batch file that a .pif text names ("" when it names none).
std::string PifBatchName(const std::string& cPifText);
