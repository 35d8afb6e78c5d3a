// The program's own resource library: zupgraf.rc holds every menu id and every dialog control
// the program redefines, and zupgraf.rcc delivers every picture by name.
#include "platform/res/resource.h"
#include "platform/res/resource_qt.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// Returns the bytes of a file under ZUP_SOURCE_DIR. A file that cannot be opened gives an empty
// string and no failure of its own, so the caller's expectations have to catch it.
std::string readSource(const char* rel)
{
    QFile f(QString(ZUP_SOURCE_DIR) + "/" + rel);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

// The parsed source script, shared by the tests. It is parsed on the first call and lives until
// the program ends, so pointers from findMenu() and findDialog() stay valid. A parse error is
// recorded only in the test that calls first; later callers get the same object without a second
// message.
const res::Script& script()
{
    static res::Script s = [] {
        res::Script out;
        std::string err;
        EXPECT_TRUE(res::ParseScript(readSource("resources/zupgraf.rc"), out, &err)) << err;
        return out;
    }();
    return s;
}

// What a control must be for the code that redefines it.
enum class Role { Button, Radio, Check, Edit, Combo, Text, Picture, List };

// Button, Radio, Check and Text ask the template's own predicates, while the other roles demand
// exactly one kind: an Icon control does not pass as Picture. The switch has no default, so a
// compiler can warn about a Role added without a case.
bool fits(const res::ControlTemplate& c, Role r)
{
    switch (r) {
    case Role::Button: return c.isButton();
    case Role::Radio: return c.isRadio();
    case Role::Check: return c.isCheck();
    case Role::Edit: return c.kind == res::ControlKind::Edit;
    case Role::Combo: return c.kind == res::ControlKind::ComboBox;
    case Role::Text: return c.isStaticText();
    case Role::Picture: return c.kind == res::ControlKind::Bitmap;
    case Role::List: return c.kind == res::ControlKind::ListBox;
    }
    return false;
}

// One role and the control ids of a dialog that must have it. A dialog needs one entry per role.
struct Ids {
    Role role;
    std::vector<int> ids;
};

// Both ends are included: range(101, 106) gives six ids. With a greater than b the result is
// empty.
std::vector<int> range(int a, int b)
{
    std::vector<int> r;
    for (int i = a; i <= b; ++i)
        r.push_back(i);
    return r;
}

// The expected controls by dialog name. Ids need to be unique only within a dialog, so 101 recurs
// in many rows. The number of rows is compared with the number of dialogs in the script, so a new
// dialog needs a row here too.
const std::map<std::string, std::vector<Ids>>& dialogTable()
{
    using R = Role;
    // The order of ids in a group does not matter, since each is looked up on its own.
    static const std::map<std::string, std::vector<Ids>> t = {
        {"info", {{R::Button, {101}}}},
        {"zahlenformat", {{R::Radio, {111, 112, 121, 122, 123, 124, 131, 132, 133, 134}},
                          {R::Text, {301}}, {R::Button, {201, 202}}}},
        {"Loeschen", {{R::Button, {101, 102}}}},
        {"choose_zeile_spalte", {{R::Radio, {101, 102}}, {R::Button, {103, 104}}}},
        {"y_achse_zuweisen", {{R::Radio, {101, 102, 103}}, {R::Button, {110, 111}}}},
        {"druckformat", {{R::Radio, range(101, 106)}, {R::Button, {110, 111}}}},
        {"edit_yachse", {{R::Radio, {101, 102, 121, 122, 123, 124, 131, 132, 133, 134}},
                         {R::Combo, {103, 104, 105}}, {R::Check, {111, 129}},
                         {R::Button, {112, 108, 140, 141}}}},
        {"y_skalierung", {{R::Check, {101}}, {R::Edit, {102, 103, 104, 105, 121}},
                          {R::Radio, {110, 111, 120, 122, 123}}, {R::Button, {200, 201}}}},
        {"edit_xachse", {{R::Radio, {101, 102, 111, 109, 113, 106, 121, 122, 123, 124, 131, 132, 133, 134}},
                         {R::Combo, {103, 104, 105}}, {R::Check, {129}},
                         {R::Button, {107, 112, 108, 140, 141}}}},
        {"edit_zeitraum", {{R::Radio, range(101, 105)}, {R::Edit, {110, 111}}, {R::Button, {120, 121}}}},
        {"x_skalierung", {{R::Check, {101}}, {R::Edit, {102, 103, 104, 105}}, {R::Radio, {110, 111}},
                          {R::Button, {200, 201}}}},
        {"edit_legende", {{R::Radio, {101, 102, 201, 202, 210, 211}},
                          {R::Combo, {103, 104, 105, 203, 204, 205}},
                          {R::Button, {106, 206, 180, 301, 302}}}},
        {"edit_beschrift", {{R::Edit, {101, 301, 302, 303, 304}}, {R::Radio, {111, 112, 201, 202}},
                            {R::Combo, {113, 114, 115, 203, 204, 205}},
                            {R::Button, {116, 206, 140, 150, 170, 160}}}},
        {"ch_grafiktyp", {{R::Picture, {101, 102, 103, 104, 105, 199}}, {R::Button, {200, 203, 201}}}},
        {"linien_optik", {{R::Radio, {101, 102, 201, 202}}, {R::Combo, {103, 104, 105, 203, 204, 205, 206}},
                          {R::Button, {106, 207, 301, 302}}}},
        {"flaechenmuster", {{R::Radio, {101, 102, 201, 202}}, {R::Combo, {103, 104, 105, 203, 204, 205}},
                            {R::Button, {106, 206, 301, 302}}}},
        {"summenh_optik", {{R::Radio, {101, 102, 201, 202}}, {R::Combo, {103, 104, 105, 203, 204, 205, 206}},
                           {R::Edit, {208}}, {R::Button, {106, 207, 303, 304, 301, 302}}}},
        {"percentil", {{R::Edit, {101, 111}}, {R::Combo, {102, 103, 104, 112, 113, 114}},
                       {R::Check, {105, 115}}, {R::Button, {106, 116, 120, 121}}}},
        {"berechnung_summenh", {{R::Radio, {101, 102}}, {R::Button, {110, 111}}}},
    };
    return t;
}

// These 21 names and the 13 chooser names must together be all the bitmaps in the library, so a
// picture added there has to be listed in one of the two arrays. Names here must also measure
// exactly 27 by 23 pixels.
const char* kButtonBitmaps[] = {
    "btn_neu", "btn_oeffnen", "btn_speichern", "btn_drucker", "btn_ausschneiden", "btn_kopieren",
    "btn_einfuegen", "btn_entfernen", "btn_linien", "btn_2dbalken", "btn_flaechen", "btn_2dkuchen",
    "btn_3dkuchen", "btn_summenh", "btn_beschriftung", "btn_tabelle", "btn_diagramm", "btn_horizontal",
    "btn_vertikal", "btn_extern_disabled", "btn_extern_enabled",
};
// For these only a minimum width of 32 pixels is required, so their sizes may differ.
const char* kChooserBitmaps[] = {
    "linien_0", "flaechen_0", "2d_balken_0", "2d_balken_1", "2d_balken_2", "2d_balken_3", "2d_balken_4",
    "2dkuchen_0", "2dkuchen_1", "3dkuchen_0", "3dkuchen_1", "summenh_0", "summenh_1",
};
// Icons are kept apart from bitmaps and do not enter the bitmap count.
const char* kIcons[] = {"titel_icon", "grid_icon", "graph_icon"};

}  // namespace

TEST(ResourceLibrary, MainMenuHoldsEveryBoundId)
{
    const res::MenuTemplate* m = script().findMenu("haupt_menu");
    ASSERT_NE(m, nullptr);
    // The position here is the position in the menu bar. Each id list must be ascending, because
    // it is compared with sorted ids.
    const std::vector<std::pair<const char*, std::vector<int>>> popups = {
        {"&Datei", {101, 102, 103, 104, 105, 110, 111, 199}},
        {"&Bearbeiten", range(202, 208)},
        {"Da&ten", {301, 302, 303, 305, 306, 307, 310}},
        {"T&yp", {501, 502, 504, 506, 507, 520}},
        {"Dia&gramm", {601, 602, 603, 604, 605, 610, 611}},
        {"&Fenster", {801, 802, 803, 804, 810, 820}},
        {"&Info", {950}},
    };
    // This has to stop the test on a mismatch: the loop indexes both lists with the same i.
    ASSERT_EQ(m->items.size(), popups.size());
    std::vector<int> all;
    for (std::size_t i = 0; i < popups.size(); ++i) {
        const res::MenuItem& p = m->items[i];
        EXPECT_TRUE(p.popup);
        EXPECT_EQ(p.caption, popups[i].first);
        // ids() belongs to MenuTemplate, so the pop-up's items are copied into a temporary menu to
        // collect the ids of this pop-up alone.
        res::MenuTemplate one;
        one.items = p.items;
        auto got = one.ids();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, popups[i].second) << "pop-up " << p.caption;
        all.insert(all.end(), got.begin(), got.end());
    }
    // Every id once; the recent-files ids are the program's to add.
    std::sort(all.begin(), all.end());
    // Equal ids stand side by side after the sort, so finding no equal neighbours proves that no
    // id occurs twice, even across pop-ups.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (int id = 180; id <= 188; ++id)
        EXPECT_EQ(m->find(id), nullptr);
    // Accelerator texts of the bound shortcuts.
    const std::map<int, std::string> accel = {{199, "Alt+X"},  {202, "Strg+X"}, {203, "Strg+C"},
                                              {204, "Strg+V"}, {206, "Strg+A"}, {207, "Strg+Einfg"},
                                              {801, "Alt+1"},  {802, "Alt+2"},  {820, "Strg+E"}};
    // The ids in accel all occur in the pop-up lists above. accelText() is the part of the caption
    // after the tab.
    for (auto& [id, text] : accel)
        EXPECT_EQ(m->find(id)->accelText(), text) << id;
}

// Goes from the table to the script, so a missing dialog or control is named in the message. The
// count at the end covers the other direction, a dialog in the script without a row.
TEST(ResourceLibrary, EveryDialogHoldsItsControls)
{
    for (auto& [name, groups] : dialogTable()) {
        const res::DialogTemplate* d = script().findDialog(name);
        // A missing dialog ends the whole test, since d is dereferenced below. The milder EXPECT
        // checks let the remaining dialogs be examined.
        ASSERT_NE(d, nullptr) << name;
        EXPECT_FALSE(d->caption.empty()) << name;
        EXPECT_GT(d->rect.cx, 0) << name;
        for (auto& g : groups) {
            for (int id : g.ids) {
                const res::ControlTemplate* c = d->find(id);
                ASSERT_NE(c, nullptr) << name << " lacks control " << id;
                EXPECT_TRUE(fits(*c, g.role)) << name << " control " << id << " is " << res::KindName(c->kind);
                // Every control lies inside its dialog.
                EXPECT_LE(c->rect.x + c->rect.cx, d->rect.cx) << name << " " << id;
                if (c->kind != res::ControlKind::ComboBox) {  // a combo's height includes its list
                    // Touching the edge is allowed: y 90 with height 10 still fits a dialog 100
                    // high.
                    EXPECT_LE(c->rect.y + c->rect.cy, d->rect.cy) << name << " " << id;
                }
            }
        }
        // No id twice within a dialog.
        std::map<int, int> seen;
        // Controls with id -1 are never looked up by id and may repeat, so they are not counted.
        for (auto& c : d->controls)
            if (c.id != -1) {
                // A new map entry starts at 0, so the first sighting gives 1 and a repeated id
                // gives 2 and fails.
                EXPECT_EQ(++seen[c.id], 1) << name << " id " << c.id;
            }
    }
    EXPECT_EQ(script().dialogs.size(), dialogTable().size());
}

// The letter after "&" (lower case; "" when none), as the keyboard reaches the control or item.
static std::string mnemonic(const std::string& caption)
{
    // Comparing i + 1 with the size keeps caption[i + 1] in range, ignores a lone "&" at the end,
    // and avoids the unsigned wrap that size() - 1 would have on an empty caption.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        // "&&" stands for a literal ampersand. Stepping over its second half keeps it from being
        // read as a marker: "A&&B" has no mnemonic, while "A && &B" gives "b".
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        // Umlauts are two bytes in UTF-8: take the whole character.
        std::size_t n = (static_cast<unsigned char>(caption[i + 1]) & 0x80) ? 2 : 1;
        std::string m = caption.substr(i + 1, n);
        // tolower works on single bytes, so a two-byte umlaut keeps its case and "Ü" and "ü" would
        // count as different. The cast matters because tolower is undefined for negative char
        // values.
        if (n == 1)
            m[0] = char(std::tolower(static_cast<unsigned char>(m[0])));
        return m;
    }
    return {};
}

// Counts letters separately for each dialog, for the menu bar and for each pop-up, since a letter
// has to be unique only among the choices offered together.
TEST(ResourceLibrary, MnemonicsAreDistinct)
{
    for (auto& d : script().dialogs) {
        std::map<std::string, int> seen;
        for (auto& c : d.controls) {
            std::string m = mnemonic(c.text);
            // A dialog control may lack a letter. Letters on controls of other sorts are not
            // counted.
            if (!m.empty() && (c.isButton() || c.isRadio() || c.isCheck())) {
                EXPECT_EQ(++seen[m], 1) << d.name << ": \"" << m << "\" twice (" << c.text << ")";
            }
        }
    }
    const res::MenuTemplate* menu = script().findMenu("haupt_menu");
    ASSERT_NE(menu, nullptr);
    std::map<std::string, int> bar;
    for (auto& p : menu->items) {
        // "&Datei" takes "d", so "Da&ten" is reached by "t" and "Dia&gramm" by "g".
        EXPECT_EQ(++bar[mnemonic(p.caption)], 1) << p.caption;
        std::map<std::string, int> seen;
        for (auto& it : p.items) {
            if (it.separator)
                continue;
            std::string m = mnemonic(it.caption);
            // Stricter than for dialogs: every entry directly in a pop-up except a separator must
            // have a letter.
            EXPECT_FALSE(m.empty()) << it.caption;
            EXPECT_EQ(++seen[m], 1) << p.caption << ": " << it.caption;
        }
    }
}

// Works on the built zupgraf.rcc instead of the source script. LoadLibrary() fills state that the
// free functions of res read, so loading comes first and FreeLibrary() ends the test.
TEST(ResourceLibrary, EveryPictureLoadsFromTheCompiledLibrary)
{
    ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
    EXPECT_NE(res::FindMenu("haupt_menu"), nullptr);
    EXPECT_NE(res::FindDialog("INFO"), nullptr);  // names compare without case
    for (const char* n : kButtonBitmaps) {
        QImage img = res::BitmapImage(n);
        ASSERT_FALSE(img.isNull()) << n;
        EXPECT_EQ(img.size(), QSize(27, 23)) << n;
    }
    for (const char* n : kChooserBitmaps) {
        QImage img = res::BitmapImage(n);
        ASSERT_FALSE(img.isNull()) << n;
        EXPECT_GE(img.width(), 32) << n;
    }
    for (const char* n : kIcons) {
        // An icon must be available through both access functions.
        EXPECT_FALSE(res::IconImage(n).isNull()) << n;
        EXPECT_FALSE(res::IconResource(n).isNull()) << n;
    }
    // 21 + 13 = 34: a bitmap that neither array lists makes this fail.
    EXPECT_EQ(res::Library().bitmaps.size(), std::size(kButtonBitmaps) + std::size(kChooserBitmaps));
    // An unknown name yields a null image, so callers can test the result with isNull().
    EXPECT_TRUE(res::BitmapImage("kein_bild").isNull());
    EXPECT_FALSE(res::HasBitmap("kein_bild"));

    // After the release, names that were found above must be gone, including btn_neu, whose image
    // was already fetched once.
    res::FreeLibrary();
    EXPECT_FALSE(res::IsLoaded());
    EXPECT_EQ(res::FindMenu("haupt_menu"), nullptr);
    EXPECT_TRUE(res::BitmapImage("btn_neu").isNull());
}

TEST(ResourceLibrary, MissingLibraryIsReported)
{
    EXPECT_FALSE(res::LoadLibrary("/nonexistent/zupgraf.rcc"));
    EXPECT_FALSE(res::IsLoaded());
    // The message must contain the path that was tried.
    EXPECT_NE(res::LastError().find("/nonexistent/zupgraf.rcc"), std::string::npos);
}

TEST(ResourceLibrary, PifNamesTheBatchFile)
{
    std::string pif = readSource("resources/summenh.pif");
    // An unreadable source file fails here as well, because the search in an empty string finds
    // nothing.
    EXPECT_NE(pif.find("Datei=st.bat"), std::string::npos);
    // Only the presence of the copy is checked, not its content.
    QFile copy(QString(ZUP_BIN_DIR) + "/summenh.pif");
    EXPECT_TRUE(copy.exists()) << "summenh.pif is copied beside the program";
}
