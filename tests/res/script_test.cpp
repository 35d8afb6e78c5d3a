// The resource script parser: the statements of the usual syntax, and its refusals.
#include "platform/res/resource.h"

#include <gtest/gtest.h>

using res::ControlKind;

namespace {

// A raw string: quotes and backslashes reach the parser exactly as they stand, up to the closing
// )rc". The text starts with a line break, so its first line is empty. It mixes BEGIN/END with
// braces and plain statements with generic CONTROL ones, and the expectations below depend on its
// ids and its order.
const char* kSample = R"rc(
// a comment
#include "resource.h"
#define ID_NAME 555
/* a block
   comment */
mymenu MENU DISCARDABLE
BEGIN
    POPUP "&Datei"
    BEGIN
        MENUITEM "&Neu\tStrg+N", 101
        MENUITEM SEPARATOR
        MENUITEM "Grau", 102, GRAYED
        POPUP "Unter"
        {
            MENUITEM "Tief ""zitiert""", ID_NAME, CHECKED
        }
    END
END

pic BITMAP "bitmaps\pic.xpm"
2d_bild BITMAP "b.xpm"
ico ICON "icons/ico.xpm"

Dlg DIALOG 10, 20, 200, 100
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Über"
FONT 10, "Helvetica"
BEGIN
    PUSHBUTTON      "P", 1, 1, 2, 3, 4
    DEFPUSHBUTTON   "D", 2, 5, 6, 7, 8
    RADIOBUTTON     "R", 3, 0, 0, 10, 10
    AUTORADIOBUTTON "AR", 4, 0, 0, 10, 10, WS_GROUP | WS_TABSTOP
    CHECKBOX        "C", 5, 0, 0, 10, 10
    AUTOCHECKBOX    "AC", 6, 0, 0, 10, 10, NOT WS_TABSTOP
    EDITTEXT        7, 0, 0, 10, 10, ES_AUTOHSCROLL | WS_DISABLED
    COMBOBOX        8, 0, 0, 10, 60, CBS_DROPDOWNLIST | WS_VSCROLL
    LISTBOX         9, 0, 0, 10, 60
    LTEXT           "L", -1, 0, 0, 10, 10
    CTEXT           "Mitte", 10, 0, 0, 10, 10
    RTEXT           "R", 11, 0, 0, 10, 10
    GROUPBOX        "G", 12, 0, 0, 10, 10
    ICON            "ico", 13, 4, 4
    CONTROL         "", 14, "Static", SS_BITMAP | SS_NOTIFY, 0, 0, 20, 20
    CONTROL         "x", 15, "Button", BS_AUTORADIOBUTTON, 0, 0, 20, 20
    CONTROL         "y", 16, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0, 20, 20
    CONTROL         "", 17, "msctls_progress32", 0, 0, 0, 20, 20
    CONTROL         "z", 18, "Edit", ES_RIGHT, 0, 0, 20, 20
END
)rc";

}  // namespace

TEST(ResourceScript, ReadsEveryStatementKind)
{
    res::Script s;
    std::string err;
    ASSERT_TRUE(res::ParseScript(kSample, s, &err)) << err;

    // The script says "mymenu": names are found without regard to case.
    const res::MenuTemplate* m = s.findMenu("MYMENU");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->items.size(), 1u);
    const res::MenuItem& datei = m->items[0];
    EXPECT_TRUE(datei.popup);
    EXPECT_EQ(datei.caption, "&Datei");
    // The separator counts as an item, so "Grau" has index 2 and the nested pop-up index 3.
    ASSERT_EQ(datei.items.size(), 4u);
    // The sample holds a backslash and a "t", which the parser must turn into one tab. label() is
    // the part before it, accelText() the part after.
    EXPECT_EQ(datei.items[0].caption, "&Neu\tStrg+N");
    EXPECT_EQ(datei.items[0].label(), "&Neu");
    EXPECT_EQ(datei.items[0].accelText(), "Strg+N");
    EXPECT_TRUE(datei.items[1].separator);
    EXPECT_TRUE(datei.items[2].grayed);
    // 555 is the value of ID_NAME from the #define, and the item lies inside a nested pop-up, so
    // find() has to descend.
    const res::MenuItem* deep = m->find(555);
    ASSERT_NE(deep, nullptr);
    // Doubled quotes inside a string stand for one quote.
    EXPECT_EQ(deep->caption, "Tief \"zitiert\"");
    EXPECT_TRUE(deep->checked);
    // Separators have no id here, and nested items are included.
    EXPECT_EQ(m->ids(), (std::vector<int>{101, 102, 555}));

    // The backslash before "p" is no escape and stays in the path as written.
    EXPECT_EQ(s.bitmaps.at("pic"), "bitmaps\\pic.xpm");
    // A resource name may start with a digit.
    EXPECT_EQ(s.bitmaps.at("2d_bild"), "b.xpm");
    EXPECT_EQ(s.icons.at("ico"), "icons/ico.xpm");

    const res::DialogTemplate* d = s.findDialog("dlg");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption, "Über");
    EXPECT_EQ(d->fontFace, "Helvetica");
    EXPECT_EQ(d->fontSize, 10);
    EXPECT_EQ(d->rect, (res::DlgRect{10, 20, 200, 100}));

    struct Want {
        int id;
        ControlKind kind;
    };
    // Ids 14 to 18 come from generic CONTROL statements, where class and style decide the kind:
    // "Static" with SS_BITMAP is a Bitmap, "Button" and "BUTTON" mean the same, and an unknown
    // class becomes Custom.
    const Want want[] = {
        {1, ControlKind::PushButton},     {2, ControlKind::DefPushButton}, {3, ControlKind::RadioButton},
        {4, ControlKind::AutoRadioButton}, {5, ControlKind::CheckBox},      {6, ControlKind::AutoCheckBox},
        {7, ControlKind::Edit},           {8, ControlKind::ComboBox},      {9, ControlKind::ListBox},
        {10, ControlKind::CText},         {11, ControlKind::RText},        {12, ControlKind::GroupBox},
        {13, ControlKind::Icon},          {14, ControlKind::Bitmap},       {15, ControlKind::AutoRadioButton},
        {16, ControlKind::AutoCheckBox},  {17, ControlKind::Custom},       {18, ControlKind::Edit},
    };
    for (auto& w : want) {
        const res::ControlTemplate* c = d->find(w.id);
        ASSERT_NE(c, nullptr) << "control " << w.id;
        EXPECT_EQ(c->kind, w.kind) << "control " << w.id << " is " << res::KindName(c->kind);
    }
    // In the statement the id comes before the rectangle: "P", 1, 1, 2, 3, 4 is id 1 at {1, 2, 3,
    // 4}.
    EXPECT_EQ(d->find(1)->rect, (res::DlgRect{1, 2, 3, 4}));
    EXPECT_EQ(d->find(-1), nullptr);  // static controls are not addressable
    // The 18 controls with ids from the table plus the LTEXT with -1, which is stored although
    // find() does not return it.
    EXPECT_EQ(d->controls.size(), 19u);
    EXPECT_TRUE(d->find(4)->group());
    EXPECT_FALSE(d->find(6)->style & res::STYLE_WS_TABSTOP);  // NOT clears the statement's default
    EXPECT_TRUE(d->find(7)->disabled());
    // For ICON the text is the name of the icon resource, not a caption.
    EXPECT_EQ(d->find(13)->text, "ico");
    EXPECT_EQ(d->find(17)->className, "msctls_progress32");
    EXPECT_TRUE(d->find(14)->style & res::STYLE_SS_NOTIFY);
}

TEST(ResourceScript, AcceptsByteOrderMarkAndWindowsLineEnds)
{
    res::Script s;
    std::string err;
    // The first three bytes are the UTF-8 byte order mark. A hex escape takes in every hex digit
    // that follows, so a menu name starting with a letter from "a" to "f" would need a split
    // literal here.
    ASSERT_TRUE(res::ParseScript("\xEF\xBB\xBFm MENU\r\nBEGIN\r\n  MENUITEM \"Ä\", 7\r\nEND\r\n", s, &err)) << err;
    ASSERT_NE(s.findMenu("m"), nullptr);
    EXPECT_EQ(s.findMenu("m")->find(7)->caption, "Ä");
}

TEST(ResourceScript, RefusesBrokenScriptsNamingTheLine)
{
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"m MENU\nBEGIN\n  MENUITEM \"a\" 1\nEND\n", "line 3"},             // missing comma
        {"d DIALOG 0,0,10,10\nBEGIN\n  FOOBAR 1, 2\nEND\n", "line 3"},      // unknown control
        {"d DIALOG 0,0,10,10\nBEGIN\n  EDITTEXT 1, 0, 0, 5, 5, ES_NOPE\nEND\n", "line 3"},
        {"m MENU\nBEGIN\n  POPUP \"x\"\n  BEGIN\n", "line 5"},             // unterminated
        {"x STRINGTABLE\n", "line 1"},
        {"i ICON \"unclosed\n", "line 1"},
    };
    for (auto& c : cases) {
        res::Script s;
        // An entry put in before the parse shows afterwards whether a refused script has touched
        // the output.
        s.bitmaps["keep"] = "me";
        std::string err;
        EXPECT_FALSE(res::ParseScript(c.text, s, &err)) << c.text;
        EXPECT_NE(err.find(c.line), std::string::npos) << c.text << " -> " << err;
        EXPECT_EQ(s.bitmaps.count("keep"), 1u) << "a failed parse leaves the output alone";
    }
}
