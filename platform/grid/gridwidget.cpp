#include "platform/grid/gridwidget.h"

#include "platform/grid/gridlib.h"
#include "platform/grid/gridview.h"

namespace grid {

GridWidget::GridWidget(GridControl* g, QWidget* parent) : QAbstractScrollArea(parent), g_(g)
{
    if (g_)
        g_->widget = this;
}

GridWidget::~GridWidget()
{
    if (g_)
        g_->widget = nullptr;
}

void GridWidget::modelChanged() { viewport()->update(); }
void GridWidget::showCell(int, int) {}
void GridWidget::detach() { g_ = nullptr; }

void gridViewChanged(GridWidget* w) { w->modelChanged(); }
void gridViewShowCell(GridWidget* w, int row, int col) { w->showCell(row, col); }
void gridViewDetach(GridWidget* w) { w->detach(); }

}  // namespace grid
