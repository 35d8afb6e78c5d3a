// Message boxes: the Windows MessageBox and the window class library's short forms (global
// names, as the program calls them).
// Every box goes through the modal driver (modal.h): a test answers it with
// script.answer().press(IDYES) and finds its text, title, icon and buttons in shown().
// An empty answer (script.answer()) presses the default button, as Enter would.
#pragma once

#include "platform/win/wintypes.h"

#include <string>

// MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL, MB_RETRYCANCEL, MB_ABORTRETRYIGNORE with one of
// the MB_ICON* flags; the first button is the default. Answers IDOK, IDCANCEL, IDYES,
// IDNO, IDABORT, IDRETRY or IDIGNORE. Closing the box (close box, Escape) answers IDCANCEL
// when it has a Cancel button and IDOK for a box with OK alone; a Yes/No or Abort/Retry/Ignore
// box cannot be closed that way. hwnd is the owner (0: the active window); CR LF in the text
// breaks lines.
int MessageBox(HWND hwnd, const std::string& text, const std::string& title, UINT flags);

// Exclamation icon, OK.
void MsgAlert(const std::string& text, const std::string& title = "Achtung!");
// Stop icon, OK.
void MsgStop(const std::string& text, const std::string& title = "Stop");
// Information icon, OK.
void MsgInfo(const std::string& text, const std::string& title = "Information");
// Question icon, Yes and No: true for Yes.
bool MsgYesNo(const std::string& text, const std::string& title = "Bitte wählen");

// The answer of a Yes/No/Cancel question.
enum class YesNoCancel { Yes, No, Cancel };
// Question icon, Yes, No and Cancel.
YesNoCancel MsgYesNoCancel(const std::string& text, const std::string& title = "Bitte wählen");
