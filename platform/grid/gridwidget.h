// GridWidget: draws a grid's model and turns keys and clicks into its operations.
// Private to platform/grid and its tests (it includes Qt).
//
// Keys: arrows move the current cell (with Shift they stretch a block from the anchor), Enter
// and Shift+Enter move down and up, Tab and Shift+Tab right and left, Page Up/Down by a screen,
// Home/End to the first/last column, Ctrl+Home to (1, 1), Ctrl+End to the last cell with text.
// F2 or a double click opens the editor on the cell's text; typing a character opens it with
// that character. In the editor Enter (and Up/Down) accepts, Tab accepts and moves right,
// Escape cancels. Mouse: a click makes the cell current and drops the selection, a drag or a
// Shift+click selects a block, a click on a label selects its row or column, the corner cell
// selects everything. Every key first goes to the owner as WM_KEYDOWN (through the window layer
// when the grid has a window); an owner answer of a number swallows it.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <vector>

class QLineEdit;

struct CellAttr;

namespace grid {

class GridControl;

class GridWidget : public QAbstractScrollArea {
public:
    explicit GridWidget(GridControl* g, QWidget* parent = nullptr);
    ~GridWidget() override;

    GridControl* control() const { return g_; }
    void modelChanged();
    void showCell(int row, int col);
    void detach();
    void insertText(const std::string& text);
    std::string takeSelection(bool cut);
    // Shows this grid from now on.
    void attach(GridControl* g);

    // The cell under a viewport position: row/col -1 outside, 0 on a label.
    bool cellAt(const QPoint& pos, int& row, int& col) const;
    // The viewport rectangle of a cell (empty when it is not visible).
    QRect cellRect(int row, int col) const;
    QLineEdit* editor() const { return editor_; }
    // Rows and columns that fit the viewport from the current top/left.
    int visibleRows() const;
    int visibleCols() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool ownerSwallows(int vk);
    void moveTo(int row, int col, bool extend);
    void syncScrollBars();
    void syncEditor();
    void beginEdit(const QString& initial, bool replace);
    void acceptEdit();
    QFont fontOf(const CellAttr& a);
    int fontIndexOf(const CellAttr& a);

    GridControl* g_;
    QLineEdit* editor_ = nullptr;
    int anchorRow_ = 1, anchorCol_ = 1;
    bool dragging_ = false;
    bool syncing_ = false;
    bool editorShown_ = false;
    QHash<QString, int> fonts_;
    std::vector<QFont> fontList_;
    QHash<QString, QStaticText> texts_;
};

}  // namespace grid
