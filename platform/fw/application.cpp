/*
 * Brings up the Qt application and takes it down again. The constructor creates the QApplication
 * first, then loads the German texts into it and points the run time's message hook at MessageBox.
 * StartFailure reports a start that cannot go on.
 */
#include "platform/fw/application.h"

#include "platform/fw/modal.h"
#include "platform/fw/msgbox.h"
#include "platform/rt/rterror.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <cstdio>

namespace fw {

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

Application::Application(int& argc, char** argv)
{
    QApplication::setApplicationName("zupgraf");
    d = std::make_unique<Impl>(argc, argv);
    LoadGermanQtTexts();
    // The run time's own messages (a stream given too many values, say) are message boxes too.
    rt::setMessageBoxHook([](const std::string& text, const std::string& title, unsigned flags) {
        return MessageBox(0, text, title, UINT(flags));
    });
}

Application::~Application()
{
    // This body runs before d is destroyed, so the hook is gone while the QApplication still
    // exists and no late message opens a box without it.
    rt::setMessageBoxHook({});
}

bool LoadGermanQtTexts()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // The translator belongs to the application and ends with it.
    static QPointer<QTranslator> translator;
    static bool loaded = false;
    // The QPointer turns null when the application deletes its child translator, so a new
    // application loads again.
    if (translator && translator->parent() == app)
        return loaded;
    translator = new QTranslator(app);
    loaded = translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(translator);
    return loaded;
}

void StartFailure(const std::string& text, const std::string& title)
{
    std::fprintf(stderr, "zupgraf: %s\n", text.c_str());
    std::fflush(stderr);
    QString platform = QGuiApplication::platformName();
    // With ModalScripted true the box opens on these platforms too.
    if (!ModalScripted() && (platform == "offscreen" || platform == "minimal"))
        return;
    MessageBox(0, text, title, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace fw
