// The sheet as an MDI child of a frame: its window, the grid window inside it, the close gate,
// and keys that reach the sheet through the window layer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include "platform/fw/mdi.h"
#include "platform/fw/modal.h"
#include "platform/grid/gridhost.h"
#include "platform/grid/gridlib.h"
#include "platform/grid/gridwidget.h"
#include "platform/res/resource.h"
#include "platform/win/window.h"
#include "platform/win/window_qt.h"
#include "sheet/ttab.h"

namespace {

// Fixture that gives each test a fresh frame with one sheet in it. Tests act on the sheet and then
// call SysRefresh, so that pending window messages are handled before anything is checked.
struct SheetWindow : ::testing::Test {
    static void SetUpTestSuite()
    {
        // The resource library stays loaded for the whole process, so another suite may already
        // have brought it in.
        if (!res::IsLoaded()) {
            ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
        }
    }
    std::shared_ptr<fw::TMdiFrame> frame;
    std::unique_ptr<TTab> tab;
    void SetUp() override
    {
        SetMessageLoop(false);
        fw::FrameArgs fa;
        fa.cCaption = "zup - Grafik";
        frame = fw::TMdiFrame::New(fa);
        frame->Activate({});
        MoveWindow(frame->hWnd, 0, 0, 900, 700, TRUE);
        SysRefresh();
        tab = std::make_unique<TTab>();
        // Rows and columns count from 1 in the tests: the 34 in the second row is cell (2, 2),
        // which reads back as "34.00".
        rt::Value sample(rt::ValueArray{rt::Value(rt::ValueArray{rt::Value(), "CSB"}),
                                        rt::Value(rt::ValueArray{"01.01.1994", 34})});
        tab->Init(frame.get(), nullptr, sample, nullptr);
        SysRefresh();
    }
    void TearDown() override
    {
        // Set before the frame goes down, because a sheet left as SetUp made it refuses to close.
        tab->lQuit = true;
        if (frame->IsAlive())
            frame->Destroy();
        SysRefresh();
        // Released last, so the sheet object still exists while the frame is destroyed and the
        // remaining messages are pumped.
        tab.reset();
    }
};

TEST_F(SheetWindow, TheGridFillsTheSheetWindow)
{
    TMdiChild* child = tab->Window();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetText(), "Tabelle");
    ASSERT_TRUE(IsWindow(tab->hWnd));
    EXPECT_EQ(GetParent(tab->hWnd), child->hWnd);
    EXPECT_STREQ(grid::GridClassName(tab->hWnd), "CKTBL16");
    auto* widget = dynamic_cast<grid::GridWidget*>(win::ClientWidget(tab->hWnd));
    ASSERT_NE(widget, nullptr);
    // The widget on screen and the sheet must share one control, or keys and painting would work
    // on different data.
    EXPECT_EQ(widget->control(), tab->control());
    EXPECT_EQ(tab->GetText(2, 2), "34.00");

    MoveWindow(child->hWnd, 0, 0, 500, 300, TRUE);
    SysRefresh();
    RECT rc;
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    GetClientRect(tab->hWnd, &rc);
    EXPECT_EQ(rc.right, child->nWidth());
    EXPECT_EQ(rc.bottom, child->nHeight());
}

TEST_F(SheetWindow, TheSheetWindowClosesOnlyWhenAllowed)
{
    TMdiChild* child = tab->Window();
    EXPECT_FALSE(child->End());
    // Pumping first lets a close that was merely postponed show up in IsAlive.
    SysRefresh();
    EXPECT_TRUE(child->IsAlive());
}

TEST_F(SheetWindow, DeleteKeyReachesTheSheetBeforeTheGrid)
{
    fw::ModalScript script;
    int changes = 0;
    tab->bChanged = rt::Value::callback([&](rt::Args&) {
        ++changes;
        return rt::Value();
    });
    // A text that differs from the sample's "34.00". The callback is already set, yet the count
    // must still be 0 after both refusals, so a direct SetText does not notify.
    tab->SetText(2, 2, "x");
    tab->SetFocusCell(2, 2);
    QWidget* w = win::ClientWidget(tab->hWnd);
    // The key as an X display delivers it: the Delete key with the character DEL.
    auto deleteKey = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
        QApplication::sendEvent(w, &release);
        SysRefresh();
    };
    // The answer is queued before the key, since the question is modal and comes up while the key
    // is being handled. 102 is No, 101 further down is Yes.
    script.answer("Loeschen").press(102);
    deleteKey();
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(tab->GetText(2, 2), "x") << "No: the cell stays, and the grid's own Delete did not run";
    script.answer("Loeschen").close();
    deleteKey();
    EXPECT_EQ(tab->GetText(2, 2), "x") << "Escape";
    EXPECT_EQ(changes, 0);
    script.answer("Loeschen").press(101);
    deleteKey();
    EXPECT_EQ(tab->GetText(2, 2), "");
    EXPECT_EQ(changes, 1) << "Yes: the chart is told";
    // Filled again so that typing has something to replace: the editor must show "7", not "x7".
    tab->SetText(2, 2, "x");

    // Typing opens the editor; the edit goes through the sheet's typed write.
    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
    QApplication::sendEvent(w, &seven);
    SysRefresh();
    ASSERT_TRUE(tab->lEdit);
    auto* widget = dynamic_cast<grid::GridWidget*>(w);
    ASSERT_NE(widget, nullptr);
    QLineEdit* editor = widget->editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "7");
    QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
    // Sent straight to the editor, because sendEvent ignores focus. "7" and "5" make 75, stored as
    // "75.00", and Return moves the cursor from row 2 to row 3.
    QApplication::sendEvent(editor, &five);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    SysRefresh();
    EXPECT_FALSE(tab->lEdit);
    EXPECT_EQ(tab->GetText(2, 2), "75.00");
    EXPECT_EQ(tab->GetCurRow(), 3);
}

TEST_F(SheetWindow, ClicksAndDragsSelectThroughTheWindowLayer)
{
    auto* widget = dynamic_cast<grid::GridWidget*>(win::ClientWidget(tab->hWnd));
    ASSERT_NE(widget, nullptr);
    auto send = [&](QEvent::Type t, int r, int c) {
        QPointF p = widget->cellRect(r, c).center();
        // Qt reports the buttons still held after the event, so a release carries none.
        Qt::MouseButtons b = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, p, widget->viewport()->mapToGlobal(p), Qt::LeftButton, b, Qt::NoModifier);
        QApplication::sendEvent(widget->viewport(), &e);
        SysRefresh();
    };
    send(QEvent::MouseButtonPress, 3, 2);
    send(QEvent::MouseMove, 5, 4);
    send(QEvent::MouseButtonRelease, 5, 4);
    // The cursor stays where the drag began, while the range runs from there to the release: rows
    // 3 to 5, columns 2 to 4.
    EXPECT_EQ(tab->GetCurRow(), 3);
    ASSERT_EQ(tab->GetSelSize(), 1);
    EXPECT_EQ(tab->GetSel(), (CellRange{3, 2, 5, 4}));
}

}  // namespace
