// The error handler of zupgraf and its log files.
//
// Every run-time error that the code does not handle where it occurs ends here:
//   - a division by zero answers 0 (most divisions already go through rt::div0),
//   - a shared open (GENCODE 21, sharing violation) or an append lock (GENCODE 40) that another
//     program blocks sets the network-error flag (rt::NETERR) and lets the operation take its
//     default, when the error allows a default;
//   - any other error writes an English report to "Error.log", appends it with a header line to
//     "log" + CUSERID + ".txt" and shows the German dialog "Fehlerbehandlung": "&Ende" ends the
//     program with exit code 1, "&Wiederholen" (when the error can be retried) answers retry,
//     "&Voreinstellung" (when it can be defaulted) answers default, "&Drucken" prints the report.
//
// Where errors come from: ERRORSYS installs the handler at the window platform's boundary
// (win::SetErrorHandler: an exception that leaves a window procedure or a queued message) and as
// the terminate handler (an exception that nothing catches, e.g. one that leaves MAIN).
//
// Retry and default. A C++ exception has unwound the failed operation before it reaches the
// window platform's boundary, so there the answer can only be honoured by carrying on with the
// next message. Code that wants the failed operation itself retried or defaulted runs it through
// app::Guarded, which loops while the user chooses retry and answers the default value otherwise.
//
// Calling levels. C++ keeps no record of the calling routines, their lines, parameters and local
// variables that the run time of the original language handed to its error handler. The report
// lists what the program itself marks: a routine that wants to appear in the report's call lines
// and variable lists declares an app::ErrLevel at its top (with the parameters it wants shown);
// the levels that an error leaves are recorded as it unwinds, innermost first, followed by the
// marked levels still running at the handler (levels left by an error that the code caught
// itself are dropped as soon as another level is entered). Local variables are not shown. The report's list of
// tables stays empty (the program holds its tables as objects, not in numbered work areas), and
// its list of classes names the classes of the window objects alive at the error.
#pragma once

#include "platform/rt/rterror.h"
#include "platform/rt/value.h"

#include <exception>
#include <functional>
#include <initializer_list>
#include <source_location>
#include <string>
#include <vector>

namespace fw {
class TWindow;
}

// ---- The handler ------------------------------------------------------------------------------

// Installs the error handler: the window platform hands every exception to it, and an exception
// that nothing catches reaches it through the terminate handler. Called once before MAIN.
void ERRORSYS();

// The error handler. Answers a number that replaces the failed operation's result (0 for a
// division by zero), true to retry, false to take the default. When the user ends the program
// it does not return (under a test's exit hook it answers nothing).
rt::Value ERRORDIALO(const rt::ErrorInfo& error);

// The program's error callback: the frame's wrapper of NEW_ERROR once it is in force, then
// ERRORDIALO, whose answer it gives. Every way into the handler goes through here.
rt::Value ErrorHandler(const rt::ErrorInfo& error);
inline rt::Value ErrorHandler(const rt::RtError& error) { return ErrorHandler(error.info()); }

// The frame's wrapper: from now on the error callback first sets the frame window's event
// handler hook to nothing and then passes the error on to ERRORDIALO. Called once right after the
// frame window exists (a second call takes the new frame instead; the frame is not kept alive).
void NEW_ERROR(fw::TWindow* frame);

// The one-line error message: "Error BASE/1234  description: file".
std::string ERRORMESSA(const rt::ErrorInfo& error);

// The text of a value for the report's variable lists ("\"text\"", "Len:    3", ".T.", "nil" ...).
std::string CGETINFO(const rt::Value& value);
// The kind letter of a value: C N D L A B O U.
char ValueKindLetter(const rt::Value& value);

// The user's choice in the error dialog.
enum class ErrChoice { None, Retry, Default };

// Shows the error dialog (after appending the report to the per-user log) and answers the
// user's choice. Without a choice, or with retry while the message loop has not started, the
// program ends with exit code 1 (the exit hook); under a test's exit hook it answers None.
ErrChoice ZUPSYS(const rt::ErrorInfo& error, const std::string& message,
                 const std::vector<std::string>& callLines, const std::string& report);

// Prints "Error.log" on the printer chosen in the print dialog; nothing without the file.
void DRUCKERR();
// Prints these report lines the same way.
void DRUCKERR(const std::vector<std::string>& lines);

// Appends the text (after a header line of date, time and user name, unless lNoHeader) and
// CR LF to the per-user log file.
void LOG_ADD(const std::string& text, bool lNoHeader = false);
// Sets the user name (empty: "Nicht angemeldet") and the log file name (when given), and
// shortens the log file when it has grown beyond 20480 bytes.
void LOG_OPEN(const std::string& fileName = {}, const std::string& userName = {});

// The names of the two files ("Error.log" and "log" + CUSERID + ".txt" unless LOG_OPEN set one).
extern const char* const ERROR_LOG;
std::string LogFileName();

namespace app {

// ---- Pieces of the report ----------------------------------------------------------------------

// One calling level as the report shows it.
struct ErrFrame {
    std::string name;                 // routine name
    int line = 0;                     // the line where the level was marked
    std::vector<rt::Value> params;    // the parameters as the level was entered
};

// Marks a calling level for the error report for its scope:
//   void SETPEN(HDC hDC, int nColor) { app::ErrLevel lvl("SETPEN", {nColor}); ... }
// Without a name the compiler's name of the enclosing function is used.
class ErrLevel {
public:
    explicit ErrLevel(std::string name = {}, std::initializer_list<rt::Value> params = {},
                      std::source_location where = std::source_location::current());
    ~ErrLevel();
    ErrLevel(const ErrLevel&) = delete;
    ErrLevel& operator=(const ErrLevel&) = delete;

private:
    int uncaught_;
};

// The calling levels of the error being handled: those the error left as it unwound (innermost
// first), then the marked levels still running. Taking them clears the unwound ones.
std::vector<ErrFrame> TakeErrFrames();

// The error record of any exception (an rt::RtError as it is; other C++ exceptions as errors
// that can be neither retried nor defaulted).
rt::ErrorInfo ErrorInfoOf(std::exception_ptr e);

// Free resources, versions, file handles and the program files of the top-level windows.
std::string ReportHeader();
// The whole report of ERRORDIALO for this message and these levels.
std::string BuildReport(const rt::ErrorInfo& error, const std::string& message,
                        const std::vector<ErrFrame>& frames);
// "Called from NAME(LINE)" for each level with a name.
std::vector<std::string> CallLines(const std::vector<ErrFrame>& frames);

// The pages of the printed report: each page's lines, header and column heading included.
std::vector<std::vector<std::string>> ReportPages(const std::vector<std::string>& lines, int linesPerPage);

// Shortens a log file larger than 20480 bytes to its part from byte 10240 on (from the start of
// the next line, so that no entry begins with a broken line). Answers whether it was shortened.
bool ShortenLog(const std::string& fileName);

// ---- Retry and default --------------------------------------------------------------------------

// Runs op; a run-time error goes to the error handler: retry runs op again, a number answer
// (division by zero) is the result, default answers dflt.
rt::Value Guarded(const std::function<rt::Value()>& op, const rt::Value& dflt = {});

// ---- State of the run ---------------------------------------------------------------------------

// The message loop runs from now on (a retry before it ends the program, since there is no
// operation to go back to during the start). Call when the frame's initialisation is done.
void MessageLoopStarted(bool on = true);
bool MessageLoopRunning();

// How the program ends with an exit code: by default the resource library is released, output
// flushed and the process ends at once. Tests install a hook that records the code and returns.
using ExitHook = std::function<void(int code)>;
void SetExitHook(ExitHook hook);
void EndProgram(int code);

// Puts everything back as before ERRORSYS (tests): no handler at the window platform, the
// previous terminate handler, log names unset, the message loop not started, the default exit.
void ResetErrorSys();

}  // namespace app
