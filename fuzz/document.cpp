// The document reader on the user's path: a file loaded into the open document, the chart
// painted after a successful load. A refused file must leave the open document as it was.
#include "app/document.h"
#include "app/tgrafik.h"
#include "chart/tgraph.h"
#include "fuzz/harness.h"
#include "platform/win/window.h"
#include "sheet/ttab.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    TGrafik& app = fuzz::App();
    static std::string before = fuzz::ResetDocument(app);
    const std::string path = fuzz::WriteInput("input.zgr", data, size);
    if (!fuzz::LoadDocument(app, path)) {
        if (fuzz::Snapshot(app) != before)
            fuzz::Fail("a refused document changed the open document");
        return 0;
    }
    if (fuzz::Snapshot(app) != before)
        before = fuzz::ResetDocument(app);
    return 0;
}

// ZUP_FUZZ_SEEDS=DIR: writes documents as the program saves them (a new one, the reference in
// each chart type, one with texts, umlauts and a title) into DIR and ends.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* dir = std::getenv("ZUP_FUZZ_SEEDS");
    if (!dir)
        return 0;
    TGrafik& app = fuzz::App();
    // Saved as the user saves a document: after its ranges were taken anew and it was drawn,
    // so that it holds the layout that loading it lays out again.
    auto save = [&](const std::string& name) {
        app.oTGraph->SetAllMinMax();
        app.oTGraph->Refresh();
        SysRefresh();
        if (!WriteDocument(app, std::string(dir) + "/" + name))
            fuzz::Fail("a seed could not be written");
    };
    save("neu.zgr");
    fuzz::ResetDocument(app);
    // The chart types that exist: lines, bars, areas, cumulative frequency, 2-D and 3-D pies.
    for (int typ : {1, 2, 4, 6, 7, 8}) {
        app.nGTyp = typ;
        save("typ-" + std::to_string(typ) + ".zgr");
    }
    app.nGTyp = 2;
    app.oTTab->SetText(2, 2, rt::Value("Zulauf Süd"));
    app.oTTab->SetText(3, 3, rt::Value(-12.125));
    app.oTTab->TITLE = "Kläranlage";
    app.oTGraph->TITLE = "Messwerte März";
    save("texte.zgr");
    std::exit(0);
}
