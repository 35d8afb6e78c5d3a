// GridWidget: draws a grid's model and turns keys and clicks into its operations.
// Private to platform/grid (it includes Qt).
#pragma once

#include <QAbstractScrollArea>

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

private:
    GridControl* g_;
};

}  // namespace grid
