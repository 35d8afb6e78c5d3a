// The data sheet in the whole program: keys that reach it through the frame's accelerators, and
// sheet, chart and menu after an import.
#include "tests/app/app_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <fstream>

#include "app/document.h"
#include "chart/tgraph.h"
#include "platform/fw/mdi.h"
#include "platform/fw/menu.h"
#include "platform/grid/gridwidget.h"
#include "platform/win/window_qt.h"
#include "sheet/ttab.h"

namespace {

using SheetInApp = AppFixture;

// The same clipboard text must end up differently depending on where the focus is: as one line
// inside the open editor, and as a block of cells when the sheet itself has the focus.
TEST_F(SheetInApp, CtrlVWhileEditingPastesIntoTheEditor)
{
    start();
    TTab& tab = *app->oTTab;
    // This cell lies where the second row of a block pasted at (30, 8) would land, so a 9.00 here
    // at the end shows that the 7 did not reach the sheet.
    tab.SetText(31, 8, "9");
    tab.SetFocusCell(30, 8);
    QGuiApplication::clipboard()->setText("42\tx\r\n7\r\n");
    auto* widget = dynamic_cast<grid::GridWidget*>(win::ClientWidget(tab.hWnd));
    ASSERT_NE(widget, nullptr);
    QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
    QApplication::sendEvent(widget, &one);
    SysRefresh();
    ASSERT_TRUE(tab.lEdit);
    QLineEdit* editor = widget->editor();
    // The frame's accelerator takes Ctrl+V before the editor sees it.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
    QApplication::sendEvent(editor, &paste);
    SysRefresh();
    EXPECT_TRUE(tab.lEdit);
    // The typed 1 stays in front, the tab becomes a blank and the text stops at the first line
    // break: "1" + "42 x", without the 7.
    EXPECT_EQ(editor->text().toStdString(), "142 x");
    EXPECT_EQ(tab.GetText(30, 9), "") << "nothing pasted into the sheet underneath";
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    SysRefresh();
    EXPECT_EQ(tab.GetText(30, 8), "142 x");
    EXPECT_EQ(tab.GetText(31, 8), "9.00");

    // Outside the editor Ctrl+V pastes the block at the current cell.
    tab.SetFocusCell(40, 8);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
    QApplication::sendEvent(widget, &again);
    SysRefresh();
    EXPECT_EQ(tab.GetText(40, 8), "42.00");
    EXPECT_EQ(tab.GetText(40, 9), "x");
    EXPECT_EQ(tab.GetText(41, 8), "7.00");
}

TEST_F(SheetInApp, SheetChartAndMenuAgreeAfterAnImport)
{
    start();
    const std::string txt = (dir / "rows.txt").string();
    // The unnamed stream closes at the end of this statement, so the rows are on disk before the
    // import reads them.
    std::ofstream(txt) << "\tA\tB\tC\r\nR1\t1\t2\t3\r\nR2\t10\t20\t30\r\n";
    const std::string dbf = std::string(ZUP_SOURCE_DIR) + "/tests/sheet/fixtures/r_na.dbf";
    auto item = [&](int id) { return app->oMenu->GetMenuItem(id); };
    for (const std::string& file : {txt, dbf}) {
        SCOPED_TRACE(file);
        // Each pass starts from data in rows, so an import that reset only the sheet or only the
        // chart would show below.
        app->oMenu->Command(301);  // "Daten in Zeilen"
        fw::ModalScript script;
        script.answer();  // the progress dialog
        if (file == txt)
            LOAD_TXT(*app, file);
        else
            LOAD_DBF(*app, file);
        // Sheet and chart number the same orientation differently: data in rows is 2 for the sheet
        // and 0 for the chart.
        EXPECT_EQ(app->oTTab->nRowCol, 2);
        EXPECT_EQ(app->oTGraph->nRowCol, 0);
        // The check marks are brought up to date when a pop-up is about to open, so that message
        // is sent by hand.
        SendMessage(app->oWnd->hWnd, WM_INITMENUPOPUP, 0, 0);
        EXPECT_TRUE(item(301)->lChecked);
        EXPECT_FALSE(item(302)->lChecked);
    }
}

}  // namespace
