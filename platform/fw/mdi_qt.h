// The Qt side of the MDI frame, for the bars of platform/fw.
#pragma once

#include "platform/fw/mdi.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace fw {

struct TMdiFrame::Impl {
    QMainWindow* window = nullptr;
    QWidget* central = nullptr;
    QVBoxLayout* top = nullptr;     // button bars
    QMdiArea* area = nullptr;       // the MDI client
    QVBoxLayout* bottom = nullptr;  // message bar
    std::vector<std::weak_ptr<TMdiChild>> children;
};

}  // namespace fw
