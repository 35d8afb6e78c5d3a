// The shared parts of the fuzz targets.
#include "fuzz/harness.h"

#include "app/document.h"
#include "app/start.h"
#include "app/tgrafik.h"
#include "platform/fw/modal.h"
#include "platform/win/window.h"

#include <QApplication>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace fuzz {

const std::string& WorkDir()
{
    // The initializer runs once per process, and mkdtemp replaces the six X characters in place,
    // so pattern afterwards holds the real directory name.
    static const std::string dir = [] {
        std::string pattern = (fs::temp_directory_path() / "zup_fuzz_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            Fail("no work directory");
        // Relative names resolve here from now on; the vk_e7 target relies on it when it passes
        // plain "werte.txt".
        fs::current_path(pattern);
        return pattern;
    }();
    return dir;
}

std::string WriteInput(const std::string& name, const uint8_t* data, std::size_t size)
{
    const std::string path = WorkDir() + "/" + name;
    // The stream's destructor flushes and closes the file before the caller goes on, so the
    // returned path can be read at once. A second input of the same name replaces the first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

void Gui()
{
    // Neither the Qt application nor the application object is ever destroyed: the windows
    // would outlive the platform at the process's end.
    static QApplication* app = nullptr;
    if (app)
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv, so they must live as long as it does; locals
    // would dangle.
    static int argc = 1;
    static char name[] = "zupgraf";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

TGrafik& App()
{
    static TGrafik* app = nullptr;
    if (app)
        return *app;
    Gui();
    const fs::path home = WorkDir();
    fs::create_directories(home / "win");
    for (const char* f : {"zupgraf.rcc", "vk_e7", "summenh.pif"}) {
        // The error_code overload does not throw, and ec is not read: a link that cannot be made
        // does not stop the setup.
        std::error_code ec;
        fs::create_symlink(fs::path(ZUP_BIN_DIR) / f, home / f, ec);
    }
    ::setenv("ZUPGRAF_HOME", home.c_str(), 1);
    ::setenv("ZUPGRAF_WINDIR", (home / "win").c_str(), 1);
    CEXEPATH = home.string();
    SetMessageLoop(false);
    // The script must exist before the constructor and Build run, since it answers the dialog they
    // bring up.
    fw::ModalScript script;
    script.answer("info").press(101);
    app = new TGrafik();
    app->Build();
    return *app;
}

std::string Snapshot(TGrafik& app)
{
    const std::string path = WorkDir() + "/snapshot.zgr";
    if (!WriteDocument(app, path))
        Fail("the open document could not be saved");
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fw::ModalRecord> Modal(const std::function<void()>& fn)
{
    fw::ModalScript script;
    for (int i = 0; i < 16; ++i)
        script.answer();
    try {
        fn();
    } catch (const fw::ModalScriptError& e) {
        Fail(e.what());
    }
    // The script must keep a spare answer: with 16 prepared, a run that uses 15 passes and one
    // that uses all 16 fails.
    if (script.unused() == 0)
        Fail("more modal requests than answers");
    return script.shown();
}

bool LoadDocument(TGrafik& app, const std::string& path)
{
    const auto shown = Modal([&] { LOAD_ZGR(app, path); });
    // A refusal is known only by these exact texts. If their wording changes in the program, a
    // refused file ends in the Fail below instead of returning false.
    for (const fw::ModalRecord& r : shown)
        if (r.text == "Dateiformat ist ungültig." || r.text == "Datei kann nicht geöffnet werden.")
            return false;
    if (!shown.empty())
        Fail(("a document load showed \"" + shown.front().text + "\"").c_str());
    return true;
}

std::string ResetDocument(TGrafik& app)
{
    static const std::string path = [] {
        std::ifstream in(std::string(ZUP_SOURCE_DIR) + "/fuzz/corpus/document/valid-5x3.zgr", std::ios::binary);
        const std::string seed(std::istreambuf_iterator<char>(in), {});
        // A file that cannot be opened also reads as empty, so this catches both cases.
        if (seed.empty())
            Fail("no reference document");
        return WriteInput("reference.zgr", reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
    }();
    if (!LoadDocument(app, path))
        Fail("the reference document is refused");
    // The baseline is a fresh save, not the file's bytes, so later comparisons set one save
    // against another.
    return Snapshot(app);
}

void Import(TGrafik& app, std::string& before, const std::function<void()>& fn)
{
    bool ran = false;
    for (const fw::ModalRecord& r : Modal(fn))
        ran = ran || r.kind == fw::ModalKind::Meter;
    if (!ran) {
        if (Snapshot(app) != before)
            Fail("a refused import changed the open document");
        return;
    }
    // The reload is skipped when the import left the same bytes.
    if (Snapshot(app) != before)
        before = ResetDocument(app);
}

}  // namespace fuzz
