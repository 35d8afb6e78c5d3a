// The grid widget: keys, mouse and the in-place editor turn into the model's operations, and
// the owner hears of keys and edits first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <memory>
#include <string>
#include <vector>

#include "platform/grid/cktbl16.h"
#include "platform/grid/gridlib.h"
#include "platform/grid/gridwidget.h"

namespace {

// Notes the edit notifications in the order they arrive, so a test can compare the whole sequence
// with a list. Other events go on to CKTBL16.
struct Owner : CKTBL16 {
    std::vector<std::string> log;
    bool swallowDelete = false;
    rt::Value HandleEvent(UINT msg, WPARAM w, LPARAM l) override
    {
        // Answering here without the base call keeps the key from the grid's own Delete, which
        // would empty the cell.
        if (msg == WM_KEYDOWN && w == VK_DELETE && swallowDelete) {
            log.push_back("delete");
            return rt::Value(0);
        }
        return CKTBL16::HandleEvent(msg, w, l);
    }
    rt::Value EditStart(const EditRecord& r) override
    {
        log.push_back("start " + r.cText);
        return rt::Value();
    }
    rt::Value EditEnd(const EditRecord& r) override
    {
        log.push_back("end " + r.cText);
        return rt::Value();
    }
    rt::Value EditCancelled(int, int) override
    {
        log.push_back("cancel");
        return rt::Value();
    }
};

// Members are destroyed in reverse order, so the widget goes before the owner whose control it
// shows. m points into that control and is good only while g lives.
struct Widget : ::testing::Test {
    Owner g;
    std::unique_ptr<grid::GridWidget> w;
    grid::GridModel* m = nullptr;
    void SetUp() override
    {
        g.New();
        g.SetSize(512, 32);
        w = std::make_unique<grid::GridWidget>(g.control());
        w->resize(640, 400);
        w->show();
        m = &g.control()->model;
    }
    // While the editor is open it gets the keys, otherwise the grid does, so a test can open, fill
    // and close an edit with the same call. sendEvent delivers at once, and the result can be
    // checked on the next line.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QWidget* target = w->editor()->isVisible() ? static_cast<QWidget*>(w->editor()) : w.get();
        QKeyEvent e(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(target, &e);
    }
    // The cell has to be in view: cellRect is empty for one that is scrolled out. Row 0 and column
    // 0 are the labels.
    QPoint centre(int r, int c) const { return w->cellRect(r, c).center(); }
    void mouse(QEvent::Type t, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Qt::MouseButtons buttons = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, QPointF(p), w->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(w->viewport(), &e);
    }
};

TEST_F(Widget, KeysMoveTheCurrentCell)
{
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int row, col;
    };
    // Each step starts where the one before ended, beginning at row 1, column 1. The second Left
    // finds column 1 and stays there; End goes to column 32, the width set in SetUp.
    const std::vector<Step> steps = {
        {Qt::Key_Down, Qt::NoModifier, 2, 1},  {Qt::Key_Right, Qt::NoModifier, 2, 2},
        {Qt::Key_Return, Qt::NoModifier, 3, 2}, {Qt::Key_Tab, Qt::NoModifier, 3, 3},
        {Qt::Key_Backtab, Qt::ShiftModifier, 3, 2}, {Qt::Key_Up, Qt::NoModifier, 2, 2},
        {Qt::Key_Left, Qt::NoModifier, 2, 1},  {Qt::Key_Left, Qt::NoModifier, 2, 1},
        {Qt::Key_End, Qt::NoModifier, 2, 32},  {Qt::Key_Home, Qt::NoModifier, 2, 1},
    };
    for (const auto& s : steps) {
        key(s.key, s.mods);
        EXPECT_EQ(m->curRow(), s.row) << s.key;
        EXPECT_EQ(m->curCol(), s.col) << s.key;
    }
    int page = w->visibleRows();
    key(Qt::Key_PageDown);
    EXPECT_EQ(m->curRow(), 2 + page);
    EXPECT_GT(m->topRow(), 1) << "the view follows";
    key(Qt::Key_PageUp);
    EXPECT_EQ(m->curRow(), 2);
    // The one filled cell is what Ctrl+End goes to, so it stops at 40, 7 and not at 512, 32.
    g.SetText(40, 7, "x");
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m->curRow(), 40);
    EXPECT_EQ(m->curCol(), 7);
    EXPECT_NE(w->cellRect(40, 7), QRect()) << "the current cell is scrolled into view";
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(m->curRow(), 1);
    EXPECT_EQ(m->topRow(), 1);
}

TEST_F(Widget, ShiftArrowsSelectABlock)
{
    // Cell 3, 3 stays the fixed corner while the shifted arrows move the other one to 4, 3 and
    // then 4, 4. An arrow without Shift drops the block.
    g.SetFocusCell(3, 3);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(g.GetSelSize(), 1);
    EXPECT_EQ(g.GetSel(), (CellRange{3, 3, 4, 4}));
    key(Qt::Key_Down);
    EXPECT_EQ(g.GetSelSize(), 0);
}

TEST_F(Widget, TypingOpensTheEditorAndEnterAccepts)
{
    g.SetFocusCell(2, 2);
    key(Qt::Key_7, Qt::NoModifier, "7");
    ASSERT_TRUE(g.InEdit());
    ASSERT_TRUE(w->editor()->isVisible());
    EXPECT_EQ(w->editor()->text(), "7");
    // QLineEdit does not emit textEdited for setText, so the test emits it in place of the user's
    // typing.
    w->editor()->setText("75");
    emit w->editor()->textEdited("75");
    key(Qt::Key_Return);
    EXPECT_FALSE(g.InEdit());
    EXPECT_FALSE(w->editor()->isVisible());
    EXPECT_EQ(g.GetText(2, 2), "75");
    // The start record holds the cell's text from before the key, here empty, and not the 7 that
    // opened the editor.
    EXPECT_EQ(g.log, (std::vector<std::string>{"start ", "end 75"}));
}

TEST_F(Widget, EscapeCancelsAndF2EditsTheText)
{
    g.SetText(4, 2, "old");
    g.SetFocusCell(4, 2);
    key(Qt::Key_F2);
    ASSERT_TRUE(g.InEdit());
    EXPECT_EQ(w->editor()->text(), "old");
    w->editor()->setText("new");
    emit w->editor()->textEdited("new");
    key(Qt::Key_Escape);
    EXPECT_FALSE(g.InEdit());
    EXPECT_EQ(g.GetText(4, 2), "old");
    EXPECT_EQ(g.log.back(), "cancel");
}

TEST_F(Widget, TabInTheEditorAcceptsAndMovesRight)
{
    g.SetFocusCell(2, 2);
    key(Qt::Key_A, Qt::NoModifier, "a");
    // The editor is visible now, so key() sends the Tab there: it has to store the text and also
    // move the current cell from column 2 to 3.
    key(Qt::Key_Tab);
    EXPECT_EQ(g.GetText(2, 2), "a");
    EXPECT_EQ(m->curRow(), 2);
    EXPECT_EQ(m->curCol(), 3);
}

TEST_F(Widget, TheOwnerCanSwallowDelete)
{
    g.SetText(1, 1, "x");
    g.swallowDelete = true;
    key(Qt::Key_Delete);
    EXPECT_EQ(g.GetText(1, 1), "x");
    EXPECT_EQ(g.log, (std::vector<std::string>{"delete"}));
    g.swallowDelete = false;
    key(Qt::Key_Delete);
    EXPECT_EQ(g.GetText(1, 1), "") << "the grid's own Delete empties the cell";
}

TEST_F(Widget, ClickShiftClickAndDrag)
{
    mouse(QEvent::MouseButtonPress, centre(3, 2));
    mouse(QEvent::MouseButtonRelease, centre(3, 2));
    EXPECT_EQ(m->curRow(), 3);
    EXPECT_EQ(m->curCol(), 2);
    EXPECT_EQ(g.GetSelSize(), 0) << "a click selects no block";

    // The block runs from the current cell, set to 3, 2 by the click above.
    mouse(QEvent::MouseButtonPress, centre(5, 4), Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, centre(5, 4), Qt::ShiftModifier);
    EXPECT_EQ(g.GetSel(), (CellRange{3, 2, 5, 4}));

    mouse(QEvent::MouseButtonPress, centre(2, 3));
    mouse(QEvent::MouseMove, centre(4, 5));
    mouse(QEvent::MouseButtonRelease, centre(4, 5));
    EXPECT_EQ(g.GetSel(), (CellRange{2, 3, 4, 5}));
    EXPECT_EQ(m->curRow(), 2) << "the current cell stays where the drag began";

    // The press alone selects, before the release. The ranges start at 0 because they take in the
    // label, and end at the 512 rows or 32 columns of SetUp.
    mouse(QEvent::MouseButtonPress, centre(0, 3));
    EXPECT_EQ(g.GetSel(), (CellRange{0, 3, 512, 3})) << "a column label selects the column";
    mouse(QEvent::MouseButtonRelease, centre(0, 3));
    mouse(QEvent::MouseButtonPress, centre(4, 0));
    EXPECT_EQ(g.GetSel(), (CellRange{4, 0, 4, 32}));
    mouse(QEvent::MouseButtonRelease, centre(4, 0));
    mouse(QEvent::MouseButtonPress, centre(0, 0));
    EXPECT_EQ(g.GetSel(), (CellRange{0, 0, 512, 32}));
}

TEST_F(Widget, DoubleClickEdits)
{
    g.SetText(3, 3, "dc");
    QPoint p = centre(3, 3);
    // Sent without the press and release that come first in real use, so the double-click alone
    // has to open the editor at its cell.
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(p), w->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &e);
    ASSERT_TRUE(g.InEdit());
    EXPECT_EQ(m->editRow(), 3);
    EXPECT_EQ(w->editor()->text(), "dc");
    // A click elsewhere accepts the edit.
    mouse(QEvent::MouseButtonPress, centre(6, 6));
    EXPECT_FALSE(g.InEdit());
    // An edit accepted without a change still reaches EditEnd.
    EXPECT_EQ(g.log.back(), "end dc");
}

TEST_F(Widget, PaintsCellsWithTheirAttributes)
{
    CellAttr a = g.aCellAttr;
    // Red is in the low byte, as in a COLORREF: 0xFF red, 0xFF green and 0 blue, which Qt reads
    // back as 255, 255, 0.
    a.nBackColor = 0x0000FFFF;  // yellow
    g.SetAttr(a, 2, 2);
    g.SetText(2, 3, "text");
    QImage img(w->viewport()->size(), QImage::Format_RGB32);
    w->viewport()->render(&img);
    QRect r = w->cellRect(2, 2);
    EXPECT_EQ(img.pixelColor(r.center()), QColor(255, 255, 0));
    QRect label = w->cellRect(0, 2);
    EXPECT_EQ(img.pixelColor(label.left() + 2, label.top() + 2), QColor(0xC0, 0xC0, 0xC0));
    // Some text pixels in the text cell.
    QRect t = w->cellRect(2, 3);
    // Which pixels a glyph covers depends on the font, so one pixel below half lightness is
    // enough.
    bool dark = false;
    for (int x = t.left(); x < t.right() && !dark; ++x)
        for (int y = t.top() + 2; y < t.bottom() - 1 && !dark; ++y)
            dark = img.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(dark);
}

TEST_F(Widget, ScrollBarsFollowTheModel)
{
    // The column comes first: 1 is the left column and 100 the top row, so row 50 has no
    // rectangle.
    g.SetLeftTop(1, 100);
    w->modelChanged();
    EXPECT_EQ(w->cellRect(50, 1), QRect());
    EXPECT_NE(w->cellRect(100, 1), QRect());
    int r, c;
    ASSERT_TRUE(w->cellAt(w->cellRect(101, 2).center(), r, c));
    EXPECT_EQ(r, 101);
    EXPECT_EQ(c, 2);
}

TEST_F(Widget, HeldUpdatesReachTheWidgetOnceTheLastHoldEnds)
{
    QScrollBar* bar = w->verticalScrollBar();
    const int before = bar->maximum();
    {
        grid::UpdateHold outer(g.hWnd);
        {
            grid::UpdateHold inner(g.hWnd);
            g.SetRows(2000);
            for (int r = 1; r <= 2000; ++r)
                g.SetText(r, 1, "x");
        }
        EXPECT_EQ(bar->maximum(), before) << "an inner hold that ends leaves the outer one holding";
    }
    // The last top row is the one that still fills the view: with 20 visible rows it would be
    // 1981, showing 1981 to 2000.
    EXPECT_EQ(bar->maximum(), 2000 - w->visibleRows() + 1) << "the widget catches up when the holds end";
    {
        grid::UpdateHold hold(g.hWnd);
    }
    EXPECT_EQ(bar->maximum(), 2000 - w->visibleRows() + 1);
}

TEST(UpdateHold, AGridThatGoesAwayWhileHeldIsLeftAlone)
{
    auto owner = std::make_unique<Owner>();
    owner->New();
    // The hold outlives the grid and ends with a handle to nothing. No value is compared; the test
    // passes if that destructor gets by without the grid.
    grid::UpdateHold hold(owner->hWnd);
    owner.reset();  // the hold ends after its grid
}

}  // namespace
