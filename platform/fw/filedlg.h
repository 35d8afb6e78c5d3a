// The open-file dialog (it also serves for saving: it never asks about overwriting and adds no
// extension). Through the modal driver: a test answers it with script.answer().file(name), or
// .close() to cancel.
#pragma once

#include "platform/win/wintypes.h"

#include <string>
#include <utility>
#include <vector>

// Flags of the file dialog (the Windows numbers).
inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct FileDialogSpec {
    // Pairs of description and pattern, each followed by "|":
    // "zup-Grafik   (*.zgr) |*.zgr|Text   (*.txt) |*.txt|". Several patterns split by ";".
    std::string filter;
    int filterIndex = 1;     // the filter chosen at the start, from 1
    std::string fileName;    // the name offered at the start
    std::string initialDir;  // "" : the current directory
    std::string title;
    DWORD flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
};

// The chosen full file name, or "" when the dialog was cancelled. With OFN_PATHMUSTEXIST the
// chosen name's directory must exist (the dialog refuses others); with OFN_FILEMUSTEXIST the
// file too. Without OFN_NOCHANGEDIR the current directory moves to the chosen file's folder.
std::string GetOpenFileName(const FileDialogSpec& spec);

// The filter list split into (description, pattern) pairs; a trailing "|" is optional and a
// description without a pattern is dropped.
std::vector<std::pair<std::string, std::string>> SplitFileFilter(const std::string& filter);
