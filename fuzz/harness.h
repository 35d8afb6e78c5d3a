// What the fuzz targets share: a private work directory per process, the input as a file, an
// offscreen Qt application, the application object built as the program builds it, and the
// document as the bytes it saves to (the open document compared before and after an input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/fw/modal.h"

class TGrafik;

namespace fuzz {

// The process's own directory (made on first use, the current directory from then on), so
// that targets running side by side never share a work file.
const std::string& WorkDir();

// Writes the input to a file of that name in the work directory and answers its path.
std::string WriteInput(const std::string& name, const uint8_t* data, std::size_t size);

// The offscreen Qt application (made on first use).
void Gui();

// The application object, built once: its program directory is the work directory with the
// resource library and vk_e7 of the build, its settings file a private one, the message loop off.
TGrafik& App();

// The open document as WriteDocument saves it.
std::string Snapshot(TGrafik& app);

// Runs fn with every modal request answered as a user who presses the default button (a
// progress dialog runs to its end); answers what was shown.
std::vector<fw::ModalRecord> Modal(const std::function<void()>& fn);

// Loads a document as the menu does (the chart is painted after a successful load); false when
// it was refused with its message.
bool LoadDocument(TGrafik& app, const std::string& path);

// Loads the reference document (fuzz/corpus/document/valid-5x3.zgr, as the program saved it)
// and answers its snapshot: the open document that each input meets.
std::string ResetDocument(TGrafik& app);

// Runs an import into the open document, whose snapshot is `before`. An import that shows no
// progress dialog was refused and must leave the document as it was; one that ran is undone by
// loading the reference again (and `before` follows).
void Import(TGrafik& app, std::string& before, const std::function<void()>& fn);

// Ends the run as a crash, with a line that says why.
[[noreturn]] inline void Fail(const char* why)
{
    std::fprintf(stderr, "==fuzz== %s\n", why);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
