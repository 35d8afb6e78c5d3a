// The program's GUI application object: one per process, created first in main.
#pragma once

#include <memory>
#include <string>

namespace fw {

class Application {
public:
    // Makes the Qt application and gives it Qt's German texts (see LoadGermanQtTexts).
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Installs Qt's own German translation (qtbase_de from Qt's translations folder) into the
// running application, so the file, print and font dialogs and the standard buttons speak
// German like the rest of the program. Answers false where the translation is not installed
// (the dialogs then stay English). Once per application; later calls answer the first result.
bool LoadGermanQtTexts();

// A start that cannot go on: the message goes to standard error and into a message box
// (exclamation icon, OK). On a platform without a screen anyone could see (offscreen, minimal)
// the box is left out, since nobody could ever close it.
void StartFailure(const std::string& text, const std::string& title);

}  // namespace fw
