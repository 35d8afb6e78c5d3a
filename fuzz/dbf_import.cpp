// The dBASE import, as the menu opens a table.
#include "app/document.h"
#include "app/tgrafik.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    TGrafik& app = fuzz::App();
    static std::string before = fuzz::ResetDocument(app);
    const std::string path = fuzz::WriteInput("input.dbf", data, size);
    fuzz::Import(app, before, [&] { LOAD_DBF(app, path); });
    return 0;
}
