#include "platform/grid/gridwidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "platform/grid/gridlib.h"
#include "platform/grid/gridview.h"
#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/window_qt.h"

namespace grid {

namespace {
// The low byte is red and the third byte blue, so 0x000000FF is pure red and 0x00FF0000 pure blue.
QColor colour(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Three parts of the cell's colour to two parts of (0x33, 0x66, 0xCC): a white cell becomes (173,
// 193, 234).
QColor selected(const QColor& c)
{
    // The selection tints the cell's own colour, so filter marks stay visible inside it.
    return QColor((c.red() * 3 + 0x33 * 2) / 5, (c.green() * 3 + 0x66 * 2) / 5, (c.blue() * 3 + 0xCC * 2) / 5);
}

const QColor kGridLine(0xD0, 0xD0, 0xD0);
const QColor kLabelLine(0x80, 0x80, 0x80);
}  // namespace

GridWidget::GridWidget(GridControl* g, QWidget* parent) : QAbstractScrollArea(parent), g_(g)
{
    // The link runs both ways: the control keeps a pointer to its widget, which attach() and the
    // destructor have to clear so that it doesn't outlive the widget.
    if (g_)
        g_->widget = this;
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background before painting, so paintEvent() must cover the whole
    // viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    // Both bars stay on, so the viewport's size never depends on the ranges. Those ranges are
    // computed from that size, and a bar that came and went would resize the viewport and start
    // the computation again.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // As a child of the viewport the editor shares its coordinates, and cellRect() can be used for
    // its geometry directly.
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->hide();
    editor_->installEventFilter(this);
    // textEdited reports the user's typing but not setText(), so filling the editor from the model
    // does not echo back into the model.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (g_)
            g_->model.setEditText(t.toStdString());
    });
    syncScrollBars();
}

GridWidget::~GridWidget()
{
    // After detach() g_ is null, so a control that went away first is not touched here.
    if (g_)
        g_->widget = nullptr;
}

void GridWidget::detach()
{
    // The control's own pointer is left alone because the control is on its way out. From here on
    // the handlers return early and paintEvent() leaves a white area.
    g_ = nullptr;
    editor_->hide();
    viewport()->update();
}

void GridWidget::attach(GridControl* g)
{
    // The old control is unlinked only if it still points here; another widget may have taken it
    // over since. A null g is allowed and leaves an empty view.
    if (g_ && g_->widget == this)
        g_->widget = nullptr;
    g_ = g;
    if (g_)
        g_->widget = this;
    modelChanged();
}

void GridWidget::modelChanged()
{
    syncScrollBars();
    syncEditor();
    viewport()->update();
}

// ---- geometry ---------------------------------------------------------------------------------

int GridWidget::visibleRows() const
{
    if (!g_)
        return 0;
    const GridModel& m = g_->model;
    // Counts whole rows below the label row: with a height of 200, labels of 20 and rows of 50,
    // 180 is left, three rows fit and the remaining 30 is not counted.
    int h = viewport()->height() - m.rowHeight(0), n = 0;
    for (int r = m.topRow(); r <= m.rows() && h >= m.rowHeight(r); ++r, ++n)
        h -= m.rowHeight(r);
    // At least 1, even when the first row is taller than the viewport, so Page Up and Page Down
    // still move and the scroll range never runs past the last row.
    return std::max(1, n);
}

int GridWidget::visibleCols() const
{
    if (!g_)
        return 0;
    const GridModel& m = g_->model;
    int w = viewport()->width() - m.colWidth(0), n = 0;
    for (int c = m.leftCol(); c <= m.cols() && w >= m.colWidth(c); ++c, ++n)
        w -= m.colWidth(c);
    return std::max(1, n);
}

// Row 0 and column 0 are the labels, which do not scroll and therefore start at 0. Other cells are
// placed by adding up sizes from the top row and left column. A cell that is partly visible gets
// its full, unclipped rectangle.
QRect GridWidget::cellRect(int row, int col) const
{
    if (!g_)
        return QRect();
    const GridModel& m = g_->model;
    int y = 0, x = 0;
    if (row > 0) {
        // Rows above the top row are scrolled away and have no position.
        if (row < m.topRow())
            return QRect();
        y = m.rowHeight(0);
        for (int r = m.topRow(); r < row; ++r) {
            y += m.rowHeight(r);
            if (y > viewport()->height())
                return QRect();
        }
    }
    if (col > 0) {
        if (col < m.leftCol())
            return QRect();
        x = m.colWidth(0);
        for (int c = m.leftCol(); c < col; ++c) {
            x += m.colWidth(c);
            if (x > viewport()->width())
                return QRect();
        }
    }
    return QRect(x, y, m.colWidth(col), m.rowHeight(row));
}

bool GridWidget::cellAt(const QPoint& pos, int& row, int& col) const
{
    // Both stay -1 until a hit is found. One of them may be set while the other is not, as below
    // the last row, so callers use them only when the result is true.
    row = col = -1;
    if (!g_)
        return false;
    const GridModel& m = g_->model;
    if (pos.y() < 0 || pos.x() < 0)
        return false;
    if (pos.y() < m.rowHeight(0))
        row = 0;
    else {
        int y = m.rowHeight(0);
        for (int r = m.topRow(); r <= m.rows(); ++r) {
            // y becomes the row's bottom edge before the test, so the first edge below the point
            // wins. With labels of 20, rows of 18 and top row 5, a point at 40 passes the edge 38
            // of row 5 and falls into row 6, which ends at 56.
            y += m.rowHeight(r);
            if (pos.y() < y) {
                row = r;
                break;
            }
            if (y > viewport()->height())
                break;
        }
    }
    if (pos.x() < m.colWidth(0))
        col = 0;
    else {
        int x = m.colWidth(0);
        for (int c = m.leftCol(); c <= m.cols(); ++c) {
            x += m.colWidth(c);
            if (pos.x() < x) {
                col = c;
                break;
            }
            if (x > viewport()->width())
                break;
        }
    }
    return row >= 0 && col >= 0;
}

void GridWidget::showCell(int row, int col)
{
    if (!g_)
        return;
    GridModel& m = g_->model;
    int top = m.topRow(), left = m.leftCol();
    // The inner max keeps the upper bound at 1 or more in a grid without rows, since std::clamp
    // needs its low bound not to exceed the high one.
    row = std::clamp(row, 1, std::max(1, m.rows()));
    col = std::clamp(col, 1, std::max(1, m.cols()));
    if (row < top)
        top = row;
    else {
        // Scroll down until the row's bottom edge lies inside the viewport.
        int avail = viewport()->height() - m.rowHeight(0);
        // Heights are added from the wanted row upwards. With 100 available, rows of 20, top 1 and
        // row 10, rows 10 to 6 use up the 100, row 5 overflows, and the new top is 6.
        int h = 0;
        for (int r = row; r >= top; --r) {
            h += m.rowHeight(r);
            if (h > avail) {
                // A row taller than the space overflows at once with r == row; the min then puts
                // that row itself at the top instead of the one after it.
                top = std::min(row, r + 1);
                break;
            }
        }
    }
    if (col < left)
        left = col;
    else {
        int avail = viewport()->width() - m.colWidth(0);
        int w = 0;
        for (int c = col; c >= left; --c) {
            w += m.colWidth(c);
            if (w > avail) {
                left = std::min(col, c + 1);
                break;
            }
        }
    }
    // When the cell is already in view nothing is repainted here, so callers that changed the
    // selection or the current cell must announce that themselves.
    if (top != m.topRow() || left != m.leftCol()) {
        m.setLeftTop(left, top);
        syncScrollBars();
        syncEditor();
        viewport()->update();
    }
}

void GridWidget::syncScrollBars()
{
    if (!g_)
        return;
    const GridModel& m = g_->model;
    // Changing a bar calls scrollContentsBy() at once. Without the flag it would write a
    // half-updated position, one bar new and the other old, back into the model.
    syncing_ = true;
    int vr = visibleRows(), vc = visibleCols();
    // Bar values are row numbers, not pixels. With 100 rows of which 20 fit, the largest top row
    // is 81, which shows rows 81 to 100.
    verticalScrollBar()->setRange(1, std::max(1, m.rows() - vr + 1));
    verticalScrollBar()->setPageStep(vr);
    verticalScrollBar()->setValue(m.topRow());
    horizontalScrollBar()->setRange(1, std::max(1, m.cols() - vc + 1));
    horizontalScrollBar()->setPageStep(vc);
    horizontalScrollBar()->setValue(m.leftCol());
    syncing_ = false;
}

void GridWidget::scrollContentsBy(int, int)
{
    if (!g_ || syncing_)
        return;
    // The bars hold absolute positions in rows and columns, so the deltas are not needed.
    g_->model.setLeftTop(horizontalScrollBar()->value(), verticalScrollBar()->value());
    syncEditor();
    viewport()->update();
}

void GridWidget::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The ranges depend on how many cells fit, and the edited cell may have come into view or left
    // it.
    syncScrollBars();
    syncEditor();
}

// ---- painting ---------------------------------------------------------------------------------

int GridWidget::fontIndexOf(const CellAttr& a)
{
    // The key joins all that shapes the font, with the styles packed into bits: face X, size 90,
    // bold and underlined, no handle gives "X|90|5|0".
    QString key = QString::fromStdString(a.face()) + '|' + QString::number(a.nSize) + '|' +
                  QString::number(int(a.lBold) | int(a.lItalic) << 1 | int(a.lUnderline) << 2 | int(a.lStrikeOut) << 3) +
                  '|' + QString::number(a.hFont);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return *it;
    // Starting from the widget's font keeps its family and size where the attribute names none.
    QFont f = font();
    // A font handle takes precedence over the face, size and style fields.
    if (a.hFont) {
        f = FontOfHFONT(a.hFont);
    } else {
        if (!a.face().empty())
            f.setFamily(QString::fromStdString(a.face()));
        // nSize is in tenths of a point: 90 means 9 points.
        if (a.nSize > 0)
            f.setPointSizeF(a.nSize / 10.0);
        f.setBold(a.lBold);
        f.setItalic(a.lItalic);
        f.setUnderline(a.lUnderline);
        f.setStrikeOut(a.lStrikeOut);
    }
    // Fonts are only ever appended, so an index stays valid for the widget's life. The keys of
    // texts_ rely on that.
    fontList_.push_back(f);
    int index = int(fontList_.size()) - 1;
    fonts_.insert(key, index);
    return index;
}

QFont GridWidget::fontOf(const CellAttr& a) { return fontList_[std::size_t(fontIndexOf(a))]; }

void GridWidget::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const int W = viewport()->width(), H = viewport()->height();
    // White covers the area beyond the last row and column too, and lets cells with a white
    // background skip their own fill.
    p.fillRect(0, 0, W, H, Qt::white);
    if (!g_)
        return;
    const GridModel& m = g_->model;
    const int lh = m.rowHeight(0), lw = m.colWidth(0);
    const int curR = m.curRow(), curC = m.curCol();
    QRect curRect;

    // Font and pen change only when the attribute asks for another one: most neighbours agree.
    const CellAttr* lastFontAttr = nullptr;
    // This value means that the pen is not one drawText() has set. Code that sets another pen must
    // put it back, or the next text could come out in the line colour.
    uint32_t lastPen = 0xFFFFFFFF;
    // Compares the same fields as the key in fontIndexOf(); a new font field has to be added in
    // both places, or neighbours would share the wrong font.
    auto sameFont = [](const CellAttr& a, const CellAttr& b) {
        return a.nSize == b.nSize && a.lBold == b.lBold && a.lItalic == b.lItalic && a.lUnderline == b.lUnderline &&
               a.lStrikeOut == b.lStrikeOut && a.hFont == b.hFont && a.face() == b.face();
    };
    int fontIndex = 0;
    auto drawText = [&](const QRect& r, const std::string& text, const CellAttr& a) {
        if (text.empty())
            return;
        if (!lastFontAttr || !sameFont(*lastFontAttr, a)) {
            fontIndex = fontIndexOf(a);
            p.setFont(fontList_[std::size_t(fontIndex)]);
            lastFontAttr = &a;
        }
        if (a.nTextColor != lastPen) {
            p.setPen(colour(a.nTextColor));
            lastPen = a.nTextColor;
        }
        // Laid-out texts are kept, so a repaint or a scroll back costs no new text shaping.
        QString t = QString::fromStdString(text);
        QString key = t;
        // The font index goes into the key as one extra character, so the same text in two fonts
        // has two entries; index 2 appends U+E002.
        key += QChar(0xE000 + fontIndex);
        auto it = texts_.find(key);
        if (it == texts_.end()) {
            // The cache is bounded by dropping it whole; the texts still on screen come back as
            // they are drawn.
            if (texts_.size() > 40000)
                texts_.clear();
            QStaticText st(t);
            // Otherwise Qt would guess the format, and cell text that looks like markup would be
            // drawn as rich text.
            st.setTextFormat(Qt::PlainText);
            st.setPerformanceHint(QStaticText::AggressiveCaching);
            // Laying out with this font now makes the size read below the size that is drawn.
            st.prepare(QTransform(), fontList_[std::size_t(fontIndex)]);
            it = texts_.insert(key, st);
        }
        const QStaticText& st = *it;
        QRect inner = r.adjusted(3, 0, -3, 0);
        int adv = int(st.size().width() + 0.5);
        int ht = int(st.size().height() + 0.5);
        // With inner starting at 10 and 94 wide and a text of 30, centring gives 42 and right
        // alignment 74. QRect::right() is the last pixel inside, hence the 1 added there.
        int x = inner.left();
        if (a.align() == CKTBL_ALIGN_CENTER)
            x = inner.left() + (inner.width() - adv) / 2;
        else if (a.align() == CKTBL_ALIGN_RIGHT)
            x = inner.right() + 1 - adv;
        int y = inner.top() + (inner.height() - ht) / 2;
        // Only text that is too wide pays for a clip. Centred text then starts left of the margin
        // and is cut on both sides; restore() lifts the clip for the next cell.
        if (adv > inner.width()) {
            p.save();
            p.setClipRect(inner);
            p.drawStaticText(x, y, st);
            p.restore();
        } else {
            p.drawStaticText(x, y, st);
        }
    };

    // Data cells: backgrounds and texts, then the grid lines in one go.
    int y = lh, xEnd = lw, yEnd = lh;
    // Runs while a row starts inside the viewport, so a partly visible last row is drawn as well,
    // though visibleRows() does not count it.
    for (int r = m.topRow(); r <= m.rows() && y < H; ++r) {
        int rh = m.rowHeight(r), x = lw;
        for (int c = m.leftCol(); c <= m.cols() && x < W; ++c) {
            int cw = m.colWidth(c);
            QRect cell(x, y, cw, rh);
            const CellAttr& a = m.attr(r, c);
            bool sel = !m.selection().empty() && m.isSelected(r, c);
            if (sel || a.nBackColor != 0x00FFFFFF)
                p.fillRect(cell, sel ? selected(colour(a.nBackColor)) : colour(a.nBackColor));
            drawText(cell, m.text(r, c), a);
            // Only remembered here: the frame is drawn last, over the grid lines.
            if (r == curR && c == curC)
                curRect = cell;
            x += cw;
        }
        // The grid lines stop at the last drawn column and row and do not run on into the empty
        // area.
        xEnd = std::max(xEnd, x);
        y += rh;
    }
    yEnd = y;
    p.setPen(kGridLine);
    lastPen = 0xFFFFFFFF;
    for (int r = m.topRow(), yy = lh; r <= m.rows() && yy < H; ++r) {
        yy += m.rowHeight(r);
        // Each line lies on the last pixel row of its own cells, so cell rectangles need no gap
        // between them.
        p.drawLine(lw, yy - 1, xEnd - 1, yy - 1);
    }
    for (int c = m.leftCol(), xx = lw; c <= m.cols() && xx < W; ++c) {
        xx += m.colWidth(c);
        p.drawLine(xx - 1, lh, xx - 1, yEnd - 1);
    }

    // Label row and column.
    auto drawLabel = [&](const QRect& cell, int r, int c, bool hot) {
        const CellAttr& a = m.attr(r, c);
        QColor bg = colour(a.nBackColor);
        // The labels of the current row and column are darkened to point at the current cell.
        p.fillRect(cell, hot ? bg.darker(115) : bg);
        p.setPen(kLabelLine);
        lastPen = 0xFFFFFFFF;
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        // Text stored in the label cell wins over the default label.
        const std::string& own = m.text(r, c);
        drawText(cell, own.empty() ? m.labelText(r, c) : own, a);
    };
    int x = lw;
    for (int c = m.leftCol(); c <= m.cols() && x < W; ++c) {
        int cw = m.colWidth(c);
        drawLabel(QRect(x, 0, cw, lh), 0, c, c == curC);
        x += cw;
    }
    y = lh;
    for (int r = m.topRow(); r <= m.rows() && y < H; ++r) {
        int rh = m.rowHeight(r);
        drawLabel(QRect(0, y, lw, rh), r, 0, r == curR);
        y += rh;
    }
    drawLabel(QRect(0, 0, lw, lh), 0, 0, false);

    // Null when the current cell is scrolled out of view. The inset of 1 keeps the two-pixel frame
    // inside the cell.
    if (!curRect.isNull()) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(curRect.adjusted(1, 1, -1, -1));
    }
}

// ---- editing ----------------------------------------------------------------------------------

void GridWidget::syncEditor()
{
    if (!g_)
        return;
    const GridModel& m = g_->model;
    if (m.inEdit()) {
        QRect r = cellRect(m.editRow(), m.editCol());
        // The editor is filled only when an edit starts. Later calls, after a scroll or a resize,
        // just move it and leave the typed text and the cursor alone.
        if (!editorShown_) {
            editorShown_ = true;
            const CellAttr& a = m.attr(m.editRow(), m.editCol());
            editor_->setFont(fontOf(a));
            // The limit is set before the text, so it applies to the starting text too.
            editor_->setMaxLength(a.nTextLimit > 0 ? a.nTextLimit : 32767);
            editor_->setText(QString::fromStdString(m.editText()));
            editor_->show();
            editor_->setFocus();
        }
        // A cell scrolled out of view sends the editor far outside instead of hiding it, because
        // hiding would take the focus away in the middle of the edit.
        if (r.isNull())
            editor_->move(-10000, -10000);
        else
            editor_->setGeometry(r.adjusted(1, 1, -1, -1));
    } else if (editorShown_) {
        editorShown_ = false;
        // Read before hide(), which gives up the focus. The grid takes it back only if the editor
        // had it, so a focus that has moved elsewhere is not stolen.
        bool hadFocus = editor_->hasFocus();
        editor_->hide();
        if (hadFocus)
            setFocus();
    }
}

void GridWidget::beginEdit(const QString& initial, bool replace)
{
    if (!g_)
        return;
    GridModel& m = g_->model;
    int r = m.curRow(), c = m.curCol();
    // The request can be refused, and then nothing is opened.
    if (!g_->requestEdit(r, c, m.text(r, c)))
        return;
    if (replace && g_ && g_->model.inEdit()) {
        // The model gets the text first, so the editor ends up with it even if syncEditor() fills
        // it later. setText() does not report back, which is why both are set.
        g_->model.setEditText(initial.toStdString());
        editor_->setText(initial);
    }
}

void GridWidget::insertText(const std::string& text)
{
    if (!g_ || !g_->model.inEdit())
        return;
    // Makes sure the editor is open and filled for this edit, so the text is not inserted into
    // what an earlier edit left behind.
    syncEditor();
    editor_->insert(QString::fromStdString(text));
    // Read back from the editor, so the model holds what the length limit let through.
    g_->model.setEditText(editor_->text().toStdString());
}

std::string GridWidget::takeSelection(bool cut)
{
    if (!g_ || !g_->model.inEdit())
        return {};
    syncEditor();
    std::string text = editor_->selectedText().toStdString();
    if (cut && !text.empty()) {
        editor_->del();
        g_->model.setEditText(editor_->text().toStdString());
    }
    return text;
}

// Does nothing when no edit is open. Ending an edit may detach the grid, so callers that go on
// afterwards test g_ again.
void GridWidget::acceptEdit()
{
    if (g_ && g_->model.inEdit())
        g_->endEdit(true);
}

bool GridWidget::eventFilter(QObject* o, QEvent* e)
{
    // The filter sees keys before the editor does, so Tab arrives here before Qt uses it to move
    // the focus. Returning true keeps the key from the editor.
    if (o == editor_ && e->type() == QEvent::KeyPress && g_) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
            acceptEdit();
            return true;
        case Qt::Key_Escape:
            g_->endEdit(false);
            return true;
        case Qt::Key_Tab: {
            // The cell is noted first because the edit is over after acceptEdit().
            int r = g_->model.editRow(), c = g_->model.editCol();
            acceptEdit();
            if (g_)
                moveTo(r, c + 1, false);
            return true;
        }
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(o, e);
}

// ---- keyboard ---------------------------------------------------------------------------------

bool GridWidget::ownerSwallows(int vk)
{
    // With a window, the window layer has already handed the key to the owner.
    if (!g_ || !vk || win::WindowOfWidget(this))
        return false;
    // A nil answer lets the grid handle the key; any other value swallows it.
    rt::Value answer = g_->send(WM_KEYDOWN, WPARAM(vk), 0);
    return !answer.isNil();
}

void GridWidget::moveTo(int row, int col, bool extend)
{
    if (!g_)
        return;
    GridModel& m = g_->model;
    // Steps past an edge end on the edge: Up from row 1 asks for 0 and stays at 1.
    row = std::clamp(row, 1, std::max(1, m.rows()));
    col = std::clamp(col, 1, std::max(1, m.cols()));
    if (extend) {
        // The anchor stays put while the current cell moves: anchor (2, 2) and Shift+Down from (4,
        // 3) select from (2, 2) to (5, 3).
        m.setSel(CellRange{anchorRow_, anchorCol_, row, col});
    } else {
        m.clearSel();
        anchorRow_ = row;
        anchorCol_ = col;
    }
    m.setFocusCell(row, col);
    showCell(row, col);
    g_->changed();
}

void GridWidget::keyPressEvent(QKeyEvent* e)
{
    if (!g_) {
        e->ignore();
        return;
    }
    // The owner is asked before the grid changes anything.
    if (ownerSwallows(win::VirtualKeyOfQtKey(e->key(), e->modifiers() & Qt::KeypadModifier)))
        return;
    GridModel& m = g_->model;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    int r = m.curRow(), c = m.curCol();
    // A block stretches from the current cell when there is none yet.
    if (!shift || m.selection().empty()) {
        anchorRow_ = r;
        anchorCol_ = c;
    }
    switch (e->key()) {
    case Qt::Key_Up:
        moveTo(r - 1, c, shift);
        return;
    case Qt::Key_Down:
        moveTo(r + 1, c, shift);
        return;
    case Qt::Key_Left:
        moveTo(r, c - 1, shift);
        return;
    case Qt::Key_Right:
        moveTo(r, c + 1, shift);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveTo(shift ? r - 1 : r + 1, c, false);
        return;
    case Qt::Key_Tab:
        moveTo(r, c + 1, false);
        return;
    case Qt::Key_Backtab:
        moveTo(r, c - 1, false);
        return;
    case Qt::Key_PageDown: {
        int n = visibleRows();
        // The view moves by the same number of rows as the cell, so with equal heights the cell
        // keeps its place on screen: top 1 and row 5 become 21 and 25 when 20 rows fit.
        m.setLeftTop(m.leftCol(), m.topRow() + n);
        moveTo(r + n, c, shift);
        return;
    }
    case Qt::Key_PageUp: {
        int n = visibleRows();
        m.setLeftTop(m.leftCol(), m.topRow() - n);
        moveTo(r - n, c, shift);
        return;
    }
    case Qt::Key_Home:
        moveTo(ctrl ? 1 : r, 1, shift);
        return;
    case Qt::Key_End:
        if (ctrl) {
            auto last = m.lastData();
            // The max covers a grid without any text.
            moveTo(std::max(1, last.first), std::max(1, last.second), shift);
        } else
            moveTo(r, m.cols(), shift);
        return;
    case Qt::Key_F2:
        beginEdit(QString(), false);
        return;
    case Qt::Key_Delete:
        m.setText(r, c, std::string());
        g_->changed();
        return;
    case Qt::Key_Escape:
        m.clearSel();
        g_->changed();
        return;
    default:
        break;
    }
    QString t = e->text();
    // Ctrl combinations and control characters must not open the editor.
    if (!ctrl && !t.isEmpty() && t.at(0).isPrint()) {
        beginEdit(t, true);
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

// ---- mouse ------------------------------------------------------------------------------------

void GridWidget::mousePressEvent(QMouseEvent* e)
{
    if (!g_ || e->button() != Qt::LeftButton)
        return;
    setFocus();
    // An open edit is stored before the click changes the current cell.
    acceptEdit();
    if (!g_)
        return;
    GridModel& m = g_->model;
    int r, c;
    if (!cellAt(e->position().toPoint(), r, c))
        return;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (r == 0 && c == 0) {
        m.setSel(CellRange{0, 0, m.rows(), m.cols()});
    } else if (r == 0) {
        // An anchor row of 0 marks a selection of whole columns, and mouseMoveEvent() goes by it.
        // Shift keeps the anchor column: anchor 3 and a Shift+click on label 6 select columns 3 to
        // 6.
        anchorRow_ = 0;
        anchorCol_ = shift ? anchorCol_ : c;
        m.setSel(CellRange{0, anchorCol_, m.rows(), c});
        m.setFocusCell(m.curRow(), shift ? m.curCol() : c);
    } else if (c == 0) {
        // The same for rows, with anchor column 0 as the mark.
        anchorCol_ = 0;
        anchorRow_ = shift ? anchorRow_ : r;
        m.setSel(CellRange{anchorRow_, 0, r, m.cols()});
        m.setFocusCell(shift ? m.curRow() : r, m.curCol());
    } else if (shift) {
        // The block starts at the current cell, which becomes the anchor so that a drag from here
        // stretches the same block.
        m.setSel(CellRange{m.curRow(), m.curCol(), r, c});
        anchorRow_ = m.curRow();
        anchorCol_ = m.curCol();
    } else {
        m.clearSel();
        anchorRow_ = r;
        anchorCol_ = c;
        m.setFocusCell(r, c);
    }
    dragging_ = true;
    g_->changed();
}

void GridWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!g_ || !dragging_ || !(e->buttons() & Qt::LeftButton))
        return;
    GridModel& m = g_->model;
    QPoint pos = e->position().toPoint();
    // Beyond the viewport cellAt() finds nothing, so the pointer is held at the edge. A partly
    // visible cell there is then brought in by showCell(), which scrolls the view.
    pos.setX(std::clamp(pos.x(), 0, viewport()->width() - 1));
    pos.setY(std::clamp(pos.y(), 0, viewport()->height() - 1));
    int r, c;
    if (!cellAt(pos, r, c))
        return;
    if (anchorRow_ == 0) {  // a column drag from the labels
        m.setSel(CellRange{0, anchorCol_, m.rows(), std::max(1, c)});
    } else if (anchorCol_ == 0) {
        m.setSel(CellRange{anchorRow_, 0, std::max(1, r), m.cols()});
    } else {
        r = std::max(1, r);
        c = std::max(1, c);
        // A small movement inside the pressed cell selects nothing. Once there is a block,
        // dragging back to the start shrinks it to that one cell.
        if (r == anchorRow_ && c == anchorCol_ && m.selection().empty())
            return;
        m.setSel(CellRange{anchorRow_, anchorCol_, r, c});
    }
    showCell(std::max(1, r), std::max(1, c));
    g_->changed();
}

void GridWidget::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void GridWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!g_ || e->button() != Qt::LeftButton)
        return;
    int r, c;
    // Labels have row or column 0 and are not edited this way.
    if (!cellAt(e->position().toPoint(), r, c) || r < 1 || c < 1)
        return;
    // Qt sends the second press here instead of to mousePressEvent(), so the cell is made current
    // again.
    g_->model.clearSel();
    g_->model.setFocusCell(r, c);
    beginEdit(QString(), false);
}

void GridWidget::wheelEvent(QWheelEvent* e)
{
    if (!g_)
        return;
    // A common wheel notch is 120, which gives 3 rows; turning away from the user is positive and
    // scrolls up. Less than 40 gives no step.
    int steps = -e->angleDelta().y() / 40;
    if (steps) {
        GridModel& m = g_->model;
        m.setLeftTop(m.leftCol(), m.topRow() + steps);
        // Here the model moves first and the bars follow, the reverse of scrollContentsBy().
        syncScrollBars();
        syncEditor();
        viewport()->update();
    }
}

// ---- the library's side -----------------------------------------------------------------------

void gridViewChanged(GridWidget* w) { w->modelChanged(); }
void gridViewShowCell(GridWidget* w, int row, int col) { w->showCell(row, col); }
void gridViewDetach(GridWidget* w) { w->detach(); }
void gridViewInsertText(GridWidget* w, const std::string& text) { w->insertText(text); }
std::string gridViewTakeSelection(GridWidget* w, bool cut) { return w->takeSelection(cut); }

}  // namespace grid
