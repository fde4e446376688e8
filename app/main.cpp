#include <QApplication>
#include <QDir>
#include <cstdio>

#include "program/WindowCatalogue.h"
#include "shell/MainWindow.h"
#include "shell/QtPrompter.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"

namespace {

// On Linux the toolkit aborts with a long trace when there is no display to open a window on;
// say it in one sentence instead.
bool hasDisplay() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    if (!hasDisplay()) {
        std::fputs(
            "Inventory Control needs a graphical desktop: no display was found (set DISPLAY, or run it "
            "under Xvfb).\n",
            stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Inventory Control"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    // The program folder is the current folder at start, kept for the whole run.
    const QString programFolder = QDir::currentPath();

    QtPrompter prompter;
    Workstation workstation(programFolder, prompter);
    registerWindows(workstation);

    MainWindow mainWindow(workstation);
    prompter.setParentWidget(&mainWindow);
    QObject::connect(&mainWindow, &MainWindow::exited, &app, &QApplication::quit);
    mainWindow.show();
    const int result = app.exec();
    workstation.windows().discardAll();
    return result;
}
