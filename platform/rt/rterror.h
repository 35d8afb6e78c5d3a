// Run-time errors and the run time's link to the user interface.
//
// A run-time error is an exception carrying the error record that the error handler reads
// (GENCODE, OSCODE, SEVERITY, SUBSYSTEM, SUBCODE, DESCRIPTION, FILENAME, OPERATION, CANRETRY,
// CANDEFAULT). The message dispatch catches it and hands it to the application's handler.
//
// The run time shows a few message boxes of its own ("Zuviele Parameter"); the modal driver
// lives in the window platform, which installs itself with setMessageBoxHook().
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace rt {

// General error codes of the error record.
enum GenCode : int {
    EG_ARG = 1,
    EG_BOUND = 2,
    EG_STROVERFLOW = 3,
    EG_NUMOVERFLOW = 4,
    EG_ZERODIV = 5,
    EG_NUMERR = 6,
    EG_SYNTAX = 7,
    EG_MEM = 11,
    EG_NOFUNC = 12,
    EG_CREATE = 20,
    EG_OPEN = 21,
    EG_CLOSE = 22,
    EG_READ = 23,
    EG_WRITE = 24,
    EG_UNSUPPORTED = 30,
    EG_LIMIT = 31,
    EG_CORRUPTION = 32,
    EG_DATATYPE = 33,
    EG_DATAWIDTH = 34,
    EG_SHARED = 37,
    EG_READONLY = 39,
    EG_APPENDLOCK = 40,
};

// The error record, field by field.
struct ErrorInfo {
    int GENCODE = 0;
    int OSCODE = 0;     // the operating system's error code (errno), 0 when there is none
    int SEVERITY = 2;   // above 1 an error, 1 or less a warning
    std::string SUBSYSTEM = "BASE";
    int SUBCODE = 0;
    std::string DESCRIPTION;
    std::string FILENAME;
    std::string OPERATION;
    bool CANRETRY = false;
    bool CANDEFAULT = false;
};

class RtError : public std::runtime_error {
public:
    explicit RtError(ErrorInfo info);
    RtError(int genCode, std::string description, std::string operation = {}, std::string fileName = {},
            int osCode = 0);

    const ErrorInfo& info() const { return info_; }
    int GENCODE() const { return info_.GENCODE; }
    int OSCODE() const { return info_.OSCODE; }
    int SEVERITY() const { return info_.SEVERITY; }
    const std::string& SUBSYSTEM() const { return info_.SUBSYSTEM; }
    int SUBCODE() const { return info_.SUBCODE; }
    const std::string& DESCRIPTION() const { return info_.DESCRIPTION; }
    const std::string& FILENAME() const { return info_.FILENAME; }
    const std::string& OPERATION() const { return info_.OPERATION; }
    bool CANRETRY() const { return info_.CANRETRY; }
    bool CANDEFAULT() const { return info_.CANDEFAULT; }

private:
    ErrorInfo info_;
};

// Message-box flags and answers, with the Windows numbers.
enum : unsigned {
    RT_MB_OK = 0x0000,
    RT_MB_ICONEXCLAMATION = 0x0030,
};
enum : int { RT_IDOK = 1 };

// Shows a message box (text, title, MB_ flags) and answers the pressed button's id.
using MessageBoxHook = std::function<int(const std::string& text, const std::string& title, unsigned flags)>;

// Installs the message box that the run time uses; an empty hook restores the default,
// which writes the message to stderr and answers IDOK.
void setMessageBoxHook(MessageBoxHook hook);
// The hook in force (empty for the default), so that a test can put it back.
MessageBoxHook messageBoxHook();
int messageBox(const std::string& text, const std::string& title, unsigned flags);

}  // namespace rt
