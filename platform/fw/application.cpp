#include "platform/fw/application.h"

#include <QApplication>

namespace fw {

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

Application::Application(int& argc, char** argv)
{
    QApplication::setApplicationName("zupgraf");
    d = std::make_unique<Impl>(argc, argv);
}

Application::~Application() = default;

}  // namespace fw
