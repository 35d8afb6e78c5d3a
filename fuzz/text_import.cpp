// The text import, from a file (as the menu opens a text file) and from the clipboard (as
// "Einfügen" pastes it at the current cell).
#include "app/document.h"
#include "app/tgrafik.h"
#include "fuzz/harness.h"
#include "sheet/sheetui.h"
#include "sheet/ttab.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    TGrafik& app = fuzz::App();
    static std::string before = fuzz::ResetDocument(app);
    const std::string path = fuzz::WriteInput("input.txt", data, size);
    fuzz::Import(app, before, [&] { LOAD_TXT(app, path); });

    TTab& tab = *app.oTTab;
    const std::string text(reinterpret_cast<const char*>(data), size);
    sheetui::ClipOpen(tab.oCLIP);
    sheetui::ClipSetText(tab.oCLIP, text);
    sheetui::ClipClose(tab.oCLIP);
    fuzz::Import(app, before, [&] { tab.INSERT(); });
    return 0;
}
