// The resource library: the menu, dialog, bitmap and icon resources of the program, read from
// the resource script zupgraf.rc inside zupgraf.rcc (a Qt binary resource file beside the
// program). Plain structs only: whoever builds a menu or a dialog reads these templates.
//
// Use:
//   res::LoadLibrary(dir + "/zupgraf.rcc");          // once, before the frame is built
//   const res::MenuTemplate* m = res::FindMenu("haupt_menu");
//   const res::DialogTemplate* d = res::FindDialog("info");
//   res::FreeLibrary();                               // after the message loop
// Pictures: see resource_qt.h (inside platform/ only).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace res {

// ---- Menus ------------------------------------------------------------------------------------

// One entry of a menu: an item with a command id, a separator, or a pop-up with children.
// caption keeps the "&" mnemonic and the accelerator text after a tab ("&Ausschneiden\tStrg+X").
struct MenuItem {
    std::string caption;
    int id = 0;  // 0 for pop-ups and separators
    bool separator = false;
    bool popup = false;
    bool grayed = false;
    bool checked = false;
    std::vector<MenuItem> items;  // children of a pop-up

    // The caption before the tab, and the accelerator text after it ("" when none).
    std::string label() const;
    std::string accelText() const;
};

struct MenuTemplate {
    std::string name;
    std::vector<MenuItem> items;  // the menu bar: normally pop-ups only

    // The item with this command id anywhere in the tree, or nullptr.
    const MenuItem* find(int id) const;
    // Every command id in the tree, in the order of the script.
    std::vector<int> ids() const;
};

// ---- Dialogs ----------------------------------------------------------------------------------

enum class ControlKind {
    PushButton,
    DefPushButton,
    RadioButton,
    AutoRadioButton,
    CheckBox,
    AutoCheckBox,
    Edit,
    ComboBox,
    ListBox,
    LText,
    CText,
    RText,
    GroupBox,
    Icon,    // static showing an icon resource (text = its name)
    Bitmap,  // static showing a bitmap resource (text = its name, may be empty)
    Custom,  // a CONTROL of a class this library does not know (className tells)
};

// Style bits the dialogs use (the Windows numbers).
enum : uint32_t {
    STYLE_WS_TABSTOP = 0x00010000,
    STYLE_WS_GROUP = 0x00020000,
    STYLE_WS_DISABLED = 0x08000000,
    STYLE_WS_VISIBLE = 0x10000000,
    STYLE_WS_BORDER = 0x00800000,
    STYLE_WS_VSCROLL = 0x00200000,
    STYLE_SS_NOTIFY = 0x00000100,
    STYLE_SS_REALSIZEIMAGE = 0x00000800,
    STYLE_SS_CENTERIMAGE = 0x00000200,
    STYLE_ES_PASSWORD = 0x0020,
    STYLE_ES_READONLY = 0x0800,
    STYLE_ES_RIGHT = 0x0002,
    STYLE_CBS_DROPDOWNLIST = 0x0003,
};

// A rectangle in dialog units: x, y of the top left corner, width and height.
struct DlgRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    friend bool operator==(const DlgRect&, const DlgRect&) = default;
};

struct ControlTemplate {
    ControlKind kind = ControlKind::LText;
    int id = -1;  // -1 (IDC_STATIC) for controls nobody addresses
    std::string text;
    std::string className;  // "Button", "Edit", "Static", "ComboBox", "ListBox", or a CONTROL's class
    DlgRect rect;
    uint32_t style = 0;

    bool isButton() const { return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton; }
    bool isRadio() const { return kind == ControlKind::RadioButton || kind == ControlKind::AutoRadioButton; }
    bool isCheck() const { return kind == ControlKind::CheckBox || kind == ControlKind::AutoCheckBox; }
    bool isStaticText() const
    {
        return kind == ControlKind::LText || kind == ControlKind::CText || kind == ControlKind::RText;
    }
    bool disabled() const { return style & STYLE_WS_DISABLED; }
    bool group() const { return style & STYLE_WS_GROUP; }
};

struct DialogTemplate {
    std::string name;
    std::string caption;
    DlgRect rect;  // position (ignored: dialogs are centred) and size in dialog units
    std::string fontFace = "Arial";
    int fontSize = 8;  // points
    uint32_t style = 0;
    std::vector<ControlTemplate> controls;

    // The control with this id, or nullptr. Ids are unique within a dialog (except -1).
    const ControlTemplate* find(int id) const;
};

const char* KindName(ControlKind k);

// ---- The parsed script ------------------------------------------------------------------------

struct Script {
    std::vector<MenuTemplate> menus;
    std::vector<DialogTemplate> dialogs;
    std::map<std::string, std::string> bitmaps;  // name -> file named in the script
    std::map<std::string, std::string> icons;    // name -> file
    std::map<std::string, int> defines;          // #define NAME number

    const MenuTemplate* findMenu(std::string_view name) const;
    const DialogTemplate* findDialog(std::string_view name) const;
};

// Parses a resource script. Resource names compare without regard to case, as the
// resource compiler's do. A syntax error gives false with a message naming the line.
bool ParseScript(std::string_view text, Script& out, std::string* error = nullptr);

// ---- The library --------------------------------------------------------------------------------

// Opens the resource library: registers the binary resource file and parses the script
// ":/zupgraf.rc" in it. Answers false (and keeps no library) when the file cannot be
// registered or the script does not parse; LastError() says why.
bool LoadLibrary(const std::string& rccPath);
// Releases the library; lookups answer nothing afterwards.
void FreeLibrary();
bool IsLoaded();
const std::string& LastError();

// The script of the open library (an empty script when none is open).
const Script& Library();

// What a program needs from the library, by kind and name (a kind left out needs nothing).
struct Needs {
    std::vector<std::string> menus = {};
    std::vector<std::string> dialogs = {};
    std::vector<std::string> bitmaps = {};
    std::vector<std::string> icons = {};
};
// The first needed resource that the open library lacks, as German words naming its kind and
// name ("das Menü \"haupt_menu\"", "die Bitmap \"btn_neu\""); a bitmap or icon whose file is
// not in the resource file counts as lacking. "" when the library holds everything.
std::string FirstMissing(const Needs& needs);

const MenuTemplate* FindMenu(std::string_view name);
const DialogTemplate* FindDialog(std::string_view name);
bool HasBitmap(std::string_view name);
// The resource path (":/...") of a bitmap or icon file, "" when unknown.
std::string BitmapPath(std::string_view name);
std::string IconPath(std::string_view name);

}  // namespace res
