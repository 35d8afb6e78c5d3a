// The companion program and the user at the same time: the one rule for when pokes that change
// the document are answered busy, commands that take a cell edit still open, and new data in
// the frame's chart type with its subtype.
#include "app/ddeclient.h"
#include "app/ddeserver.h"
#include "app/document.h"
#include "app/tgrafik.h"
#include "chart/tgraph.h"
#include "platform/fw/mdi.h"
#include "platform/fw/menu.h"
#include "platform/fw/modal.h"
#include "platform/fw/msgbox.h"
#include "platform/fw/tclipboard.h"
#include "platform/fw/twindow.h"
#include "platform/grid/gridwidget.h"
#include "platform/win/menu.h"
#include "platform/win/window.h"
#include "platform/win/window_qt.h"
#include "sheet/ttab.h"

#include "tests/app/dde_client_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Busy : public DdeClientFixture {
protected:
    void SetUp() override
    {
        DdeClientFixture::SetUp();
        pump();
        makeClient();
        ASSERT_TRUE(client->Activate(1));
        ASSERT_TRUE(client->Poke("REGISTER", "ZUP-HAUSHALT", 2));
        ASSERT_EQ(client->nAck, 0);
    }

    TTab& tab() { return *app->oTTab; }
    HWND frame() const { return app->oWnd->hWnd; }
    grid::GridWidget* gridWidget() { return dynamic_cast<grid::GridWidget*>(win::ClientWidget(tab().hWnd)); }

    // Types digits into the current cell, as the user does: the first opens the editor, the
    // others go into it.
    void typeIntoCell(const std::string& digits)
    {
        auto* w = gridWidget();
        ASSERT_NE(w, nullptr);
        for (char ch : digits) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (ch - '0'), Qt::NoModifier, QString(QChar(ch)));
            QWidget* to = tab().InEdit() ? static_cast<QWidget*>(w->editor()) : w;
            QApplication::sendEvent(to, &key);
            SysRefresh();
        }
        ASSERT_TRUE(tab().InEdit());
        ASSERT_EQ(w->editor()->text().toStdString(), digits);
    }

    // The answers (0 acknowledged, 1 busy) to the pokes that change the document, and to one
    // that only arranges the windows.
    std::vector<int> pokeAll()
    {
        std::vector<int> acks;
        for (auto [item, data] : {std::pair{"SETDATA", "\tA\tB\r\nx\t1\t2\r\n"}, {"CLRDATA", ""},
                                  {"ZAHLENFORMAT", "9999.9"}, {"XACHSE_SHOWMODE", "1"}, {"TAB_MAXIMIZE", ""}}) {
            if (!client->Poke(item, data, 2))
                acks.push_back(-1);
            else
                acks.push_back(client->nAck);
        }
        return acks;
    }

};

// Each situation in which the user is busy, set up as it comes about in the program; inside it
// every poke that changes the document is answered busy and changes nothing.
TEST_F(Busy, PokesThatChangeTheDocumentWaitInEveryBusySituation)
{
    using Inside = std::function<void()>;
    struct Situation {
        const char* name;
        std::function<void(const Inside&)> run;
    };
    const std::vector<Situation> situations = {
        {"modal dialog",
         [&](const Inside& inside) {
             fw::ModalScript script;
             script.answer().call(inside).press(IDOK);
             MessageBox(frame(), "Hinweis", "Achtung!", MB_OK);
         }},
        {"frame command",
         [&](const Inside& inside) {
             // "Daten in Zeilen" reports its change while the command runs.
             rt::Value changed = tab().bChanged;
             tab().bChanged = rt::Value::callback([&](rt::Args&) {
                 inside();
                 return rt::Value();
             });
             app->oMenu->Command(301);
             tab().bChanged = changed;
             app->oMenu->Command(302);
         }},
        {"cell editor",
         [&](const Inside& inside) {
             tab().SetFocusCell(5, 5);
             typeIntoCell("7");
             ASSERT_TRUE(tab().InEdit());
             inside();
             tab().EndEdit(false);
         }},
        {"open menu",
         [&](const Inside& inside) {
             QMenu* popup = win::PopupOf(GetSubMenu(GetMenu(frame()), 0));
             ASSERT_NE(popup, nullptr);
             popup->popup(QPoint(20, 20));
             SysRefresh();
             ASSERT_TRUE(IsMenuOpen());
             inside();
             EXPECT_TRUE(popup->isVisible()) << "the menu stays open";
             popup->hide();
             SysRefresh();
         }},
        {"mouse drag",
         [&](const Inside& inside) {
             // The chart's drags hold the mouse while they run.
             SetCapture(app->oTGraph->oWnd->hWnd);
             inside();
             ReleaseCapture();
         }},
    };
    const std::string b2 = tab().GetText(2, 2);
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.name);
        std::vector<int> acks;
        bool busy = false;
        s.run([&] {
            busy = app->Busy();
            acks = pokeAll();
        });
        EXPECT_TRUE(busy);
        EXPECT_EQ(acks, (std::vector<int>{1, 1, 1, 1, 0}));
        EXPECT_EQ(tab().GetText(2, 2), b2);
        EXPECT_EQ(app->oTGraph->X_nShowMode, 0);
        EXPECT_FALSE(app->Busy()) << "no longer busy afterwards";
    }
    // Outside them the same pokes are carried out.
    fw::ModalScript script;
    script.answer();  // the import's progress dialog
    EXPECT_EQ(pokeAll(), (std::vector<int>{0, 0, 0, 0, 0}));
}

// A command that reads or replaces the document first takes the value typed into the open
// editor; a command that arranges windows leaves the editor open.
TEST_F(Busy, CommandsTakeTheValueStillInTheEditor)
{
    tab().SetFocusCell(2, 2);
    typeIntoCell("42");
    ASSERT_TRUE(tab().InEdit());
    app->oMenu->Command(803);  // tile the windows
    EXPECT_TRUE(tab().InEdit());

    // "Neues Datenblatt": the save question sees the change; "Nein" starts the new sheet, and
    // no editor survives into it.
    {
        fw::ModalScript script;
        script.answer("Achtung!").press(IDNO);
        app->oMenu->Command(101);
        EXPECT_EQ(script.unused(), 0u);
    }
    EXPECT_FALSE(tab().InEdit());
    EXPECT_FALSE(tab().lEdit);
    EXPECT_EQ(tab().GetText(2, 2), "");

    // "Speichern unter...": the file holds the typed value.
    tab().SetFocusCell(3, 3);
    typeIntoCell("5");
    const std::string name = (dir / "getippt.zgr").string();
    {
        fw::ModalScript script;
        script.answer().file(name);
        app->oMenu->Command(104);
    }
    EXPECT_FALSE(tab().InEdit());
    EXPECT_FALSE(tab().lGEAENDERT);
    EXPECT_EQ(tab().GetText(3, 3), "5.00");
    {
        fw::ModalScript script;
        app->oMenu->Command(101);  // saved: nothing to ask
        EXPECT_EQ(script.shown().size(), 0u);
    }
    LOAD_ZGR(*app, name);
    EXPECT_EQ(tab().GetText(3, 3), "5.00");
}

// Ctrl+C and Ctrl+X in the open editor take its selection; the cells stay as they are.
TEST_F(Busy, CopyAndCutInTheEditorTakeItsSelection)
{
    tab().SetFocusCell(2, 2);
    typeIntoCell("123");
    QLineEdit* editor = gridWidget()->editor();
    editor->setSelection(1, 2);  // "23"
    auto accel = [&](Qt::Key key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(editor, &e);
        SysRefresh();
    };
    accel(Qt::Key_C);
    EXPECT_EQ(app->oClip->GetText(), "23");
    EXPECT_EQ(editor->text().toStdString(), "123");
    editor->setSelection(0, 1);  // "1"
    accel(Qt::Key_X);
    EXPECT_EQ(app->oClip->GetText(), "1");
    EXPECT_EQ(editor->text().toStdString(), "23");
    EXPECT_EQ(tab().GetText(2, 2), "34.00") << "the stored cell is not cut";
    editor->deselect();
    accel(Qt::Key_C);
    EXPECT_EQ(app->oClip->GetText(), "1") << "nothing selected copies nothing";
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    SysRefresh();
    EXPECT_EQ(tab().GetText(2, 2), "23.00");
}

// New data, however they come, are drawn in the chart type and the subtype the user chose.
TEST_F(Busy, NewDataKeepTheChosenSubtype)
{
    TGraph& g = *app->oTGraph;
    struct Choice {
        int nId;     // the chooser's menu item
        int nTyp;    // the chart type it gives
        int nPick;   // the picture clicked: subtype nPick
        int nApply;  // 203 "Alle Reihen", 200 "Übernehmen"
    };
    const std::vector<Choice> choices = {{502, 2, 2, 203}, {507, 8, 1, 200}, {520, 6, 1, 200}};
    std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Neu", [&] { app->oMenu->Command(101); }},
        {"CLRDATA", [&] { ASSERT_TRUE(client->Poke("CLRDATA", "", 2)); }},
        {"SETDATA",
         [&] {
             fw::ModalScript script;
             script.answer();  // the import's progress dialog
             ASSERT_TRUE(client->Poke("SETDATA", "\tA\tB\r\nx\t1\t2\r\ny\t3\t4\r\n", 2));
             ASSERT_EQ(client->nAck, 0);
         }},
    };
    for (const Choice& c : choices) {
        for (auto& [name, way] : ways) {
            SCOPED_TRACE(std::to_string(c.nId) + " then " + name);
            tab().SetFocusCell(2, 2);
            {
                fw::ModalScript script;
                script.answer("ch_grafiktyp").press(101 + c.nPick).press(c.nApply);
                app->oMenu->Command(c.nId);
            }
            ASSERT_EQ(app->nGTyp, c.nTyp);
            ASSERT_EQ(int(g.Graph(1).nSubType), c.nPick);
            tab().lGEAENDERT = false;
            g.lGeaendert = false;
            way();
            for (int e = 1; e <= (c.nTyp == 7 ? 1 : 10); ++e) {
                EXPECT_EQ(int(g.Graph(e).nType), c.nTyp) << "element " << e;
                EXPECT_EQ(int(g.Graph(e).nSubType), c.nPick) << "element " << e;
            }
        }
    }

    // A document read back gives the frame the subtype that its elements hold.
    auto choose = [&](int nId, int nPicture) {
        tab().SetFocusCell(2, 2);
        fw::ModalScript script;
        script.answer("ch_grafiktyp").press(nPicture).press(203);
        app->oMenu->Command(nId);
    };
    choose(502, 104);  // bars of subtype 3, all series
    const std::string name = (dir / "balken.zgr").string();
    ASSERT_TRUE(WriteDocument(*app, name));
    choose(501, 101);  // lines
    ASSERT_EQ(app->nGTyp, 1);
    LOAD_ZGR(*app, name);
    ASSERT_EQ(app->nGTyp, 2);
    ASSERT_TRUE(client->Poke("CLRDATA", "", 2));
    for (int e = 1; e <= 10; ++e) {
        EXPECT_EQ(int(g.Graph(e).nType), 2) << "element " << e;
        EXPECT_EQ(int(g.Graph(e).nSubType), 3) << "element " << e;
    }
}

}  // namespace
