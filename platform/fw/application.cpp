#include "platform/fw/application.h"

#include "platform/fw/msgbox.h"
#include "platform/rt/rterror.h"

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
    // The run time's own messages (a stream given too many values, say) are message boxes too.
    rt::setMessageBoxHook([](const std::string& text, const std::string& title, unsigned flags) {
        return MessageBox(0, text, title, UINT(flags));
    });
}

Application::~Application()
{
    rt::setMessageBoxHook({});
}

}  // namespace fw
