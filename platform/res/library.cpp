// The open resource library: the registered binary resource file and its parsed script.
#include "platform/res/resource.h"
#include "platform/res/resource_qt.h"

#include <QFile>
#include <QResource>
#include <QString>

#include <cctype>

namespace res {

namespace {

// The one open library, shared by every function here: LoadLibrary fills it, FreeLibrary empties
// it, and the lookups go from a resource name through the parsed script to a file name and then to
// a ":/" path that Qt reads.
struct State {
    bool loaded = false;
    QString rccPath;
    Script script;
    std::string error;
};

State& state()
{
    // Created on the first call, so it is ready even for a caller that runs during static
    // initialization.
    static State s;
    return s;
}

std::string lower(std::string_view s)
{
    std::string r(s);
    // The cast matters: tolower is undefined for negative values, which a plain char holding a
    // non-ASCII byte can be.
    for (auto& c : r)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Files named in the script are relative to the script, which sits at the root of the
// resource file; "\" separators of the usual syntax are accepted.
std::string resourcePath(const std::map<std::string, std::string>& files, std::string_view name)
{
    if (!state().loaded)
        return {};
    // Only the requested name is lowered here, so an entry is found only if its map key is stored
    // in lower case.
    auto it = files.find(lower(name));
    if (it == files.end())
        return {};
    // Works on a copy, so the script keeps its own spelling: "pics\a.bmp" gives ":/pics/a.bmp".
    std::string f = it->second;
    for (auto& c : f)
        if (c == '\\')
            c = '/';
    return ":/" + f;
}

}  // namespace

bool LoadLibrary(const std::string& rccPath)
{
    // The previous library goes first, so a failed load leaves none open.
    FreeLibrary();
    State& s = state();
    QString path = QString::fromStdString(rccPath);
    if (!QFile::exists(path)) {
        s.error = "Die Datei \"" + rccPath + "\" fehlt.";
        return false;
    }
    if (!QResource::registerResource(path)) {
        s.error = "Die Datei \"" + rccPath + "\" ist keine lesbare Ressourcendatei.";
        return false;
    }
    // This path resolves only after the registration above. Until loaded is set, FreeLibrary would
    // not undo that registration, so each failure below unregisters the file itself.
    QFile f(":/zupgraf.rc");
    if (!f.open(QIODevice::ReadOnly)) {
        QResource::unregisterResource(path);
        s.error = "Die Ressourcendatei \"" + rccPath + "\" enthält kein Ressourcenskript \"zupgraf.rc\".";
        return false;
    }
    QByteArray text = f.readAll();
    // Parsed into a local, so a script that fails halfway never reaches the shared state.
    Script script;
    std::string err;
    if (!ParseScript(std::string_view(text.constData(), size_t(text.size())), script, &err)) {
        QResource::unregisterResource(path);
        s.error = "Das Ressourcenskript \"zupgraf.rc\" in \"" + rccPath + "\" ist fehlerhaft: " + err;
        return false;
    }
    s.script = std::move(script);
    s.rccPath = path;
    s.loaded = true;
    s.error.clear();
    return true;
}

void FreeLibrary()
{
    State& s = state();
    if (s.loaded)
        QResource::unregisterResource(s.rccPath);
    s.loaded = false;
    s.rccPath.clear();
    // Destroys the templates, so pointers obtained from FindMenu or FindDialog must not be used
    // past this point. The error text stays.
    s.script = Script();
}

bool IsLoaded() { return state().loaded; }
const std::string& LastError() { return state().error; }
const Script& Library() { return state().script; }

std::string FirstMissing(const Needs& needs)
{
    // An empty path means the script lacks the name; the file check catches a name whose file is
    // absent.
    auto inFile = [](const std::string& path) { return !path.empty() && QFile::exists(QString::fromStdString(path)); };
    for (auto& n : needs.menus)
        if (!FindMenu(n))
            return "das Menü \"" + n + "\"";
    for (auto& n : needs.dialogs)
        if (!FindDialog(n))
            return "der Dialog \"" + n + "\"";
    for (auto& n : needs.bitmaps)
        if (!inFile(BitmapPath(n)))
            return "die Bitmap \"" + n + "\"";
    for (auto& n : needs.icons)
        if (!inFile(IconPath(n)))
            return "das Symbol \"" + n + "\"";
    return {};
}

const MenuTemplate* FindMenu(std::string_view name) { return state().script.findMenu(name); }
const DialogTemplate* FindDialog(std::string_view name) { return state().script.findDialog(name); }
// True means only that the script names the bitmap; its file may still be absent.
bool HasBitmap(std::string_view name) { return !BitmapPath(name).empty(); }
std::string BitmapPath(std::string_view name) { return resourcePath(state().script.bitmaps, name); }
std::string IconPath(std::string_view name) { return resourcePath(state().script.icons, name); }

QImage BitmapImage(std::string_view name)
{
    std::string p = BitmapPath(name);
    // The image is also null when Qt cannot read the file.
    return p.empty() ? QImage() : QImage(QString::fromStdString(p));
}

QPixmap BitmapPixmap(std::string_view name) { return QPixmap::fromImage(BitmapImage(name)); }

QImage IconImage(std::string_view name)
{
    std::string p = IconPath(name);
    return p.empty() ? QImage() : QImage(QString::fromStdString(p));
}

QIcon IconResource(std::string_view name)
{
    QImage img = IconImage(name);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

}  // namespace res
