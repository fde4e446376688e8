#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "program/CopyCommand.h"
#include "program/DatabaseCheck.h"
#include "program/ImportCommand.h"
#include "program/StartOptions.h"
#include "program/WindowCatalogue.h"
#include "shell/BusyCursor.h"
#include "shell/MainWindow.h"
#include "shell/QtPrompter.h"
#include "shell/ShippedFiles.h"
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

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The icon of the desktop's theme (installed with the program), else the one built in. The
// toolkit reads every image of an icon as it is added, so the built-in one is made only when the
// theme has none, and of the sizes a window's frame and the task switcher show (the two largest,
// for the desktop's menus and docks, come with the installed theme icon): that reading was the
// biggest part of what starting cost beyond the menu bar itself.
QIcon programIcon() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("inventory-control"));
    if (!themed.isNull())
        return themed;
    QIcon builtIn;
    for (const int size : {16, 32, 48, 64})
        builtIn.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/inventory-control.png").arg(size),
                        QSize(size, size));
    return builtIn;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// --check-start: once the main window is on the screen, say where the program runs and quit;
// a window that has not shown after 10 seconds is a failed start.
void quitOnceShown(QApplication& app, MainWindow& window, const Workstation& ws) {
    auto* poll = new QTimer(&window);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, &window, [&app, &window, &ws, waited] {
        const QWindow* handle = window.windowHandle();
        if (window.isVisible() && handle != nullptr && handle->isExposed()) {
            const QString installed = ShippedFiles::installedFolder();
            print(stdout, QStringLiteral("main window shown\nprogram folder: %1\nshipped files: %2\n")
                              .arg(ws.programFolder(), QFileInfo(installed).isDir()
                                                           ? installed
                                                           : QStringLiteral("built into the program")));
            app.exit(0);
        } else if (waited.hasExpired(10000)) {
            print(stderr, QStringLiteral("%1: the main window did not show within 10 seconds.\n")
                              .arg(QCoreApplication::applicationName()));
            app.exit(1);
        }
    });
    poll->start(50);
}

} // namespace

int main(int argc, char* argv[]) {
    // The name is the one of the executable, the desktop entry, the icon and the user's data
    // folder (~/.local/share/inventory-control); windows show their own titles.
    QCoreApplication::setApplicationName(QStringLiteral("inventory-control"));
    QCoreApplication::setApplicationVersion(QStringLiteral(IC_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("inventory-control"));

    // The command line is answered before any display is needed.
    const StartOptions::Start start = StartOptions::decide(
        argumentsOf(argc, argv),
        {QDir::currentPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)});
    switch (start.action) {
    case StartOptions::Action::PrintHelp:
    case StartOptions::Action::PrintVersion:
        print(stdout, start.text);
        return start.exitCode();
    case StartOptions::Action::Refuse:
        print(stderr, start.text);
        return start.exitCode();
    case StartOptions::Action::CheckDatabase: {
        // No window: the prompter is never asked.
        QtPrompter prompter;
        Workstation workstation(start.programFolder, prompter);
        const DatabaseCheck::Report report = DatabaseCheck::run(workstation);
        print(stdout, report.out);
        print(stderr, report.err);
        return report.exitCode;
    }
    case StartOptions::Action::Import: {
        // No display: the report goes to the terminal.
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return ImportCommand::run(start, out, err);
    }
    case StartOptions::Action::CopyDatabase: {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return CopyCommand::run(start, out, err);
    }
    case StartOptions::Action::Run:
        break;
    }

    if (!hasDisplay()) {
        std::fputs(
            "Inventory Control needs a graphical desktop: no display was found (set DISPLAY, or run it "
            "under Xvfb).\n",
            stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    const BusyCursor busyCursor;

    // The program folder, decided once at start and kept for the whole run.
    QtPrompter prompter;
    Workstation workstation(start.programFolder, prompter);
    registerWindows(workstation);

    MainWindow mainWindow(workstation);
    prompter.setParentWidget(&mainWindow);
    QObject::connect(&mainWindow, &MainWindow::exited, &app, &QApplication::quit);
    mainWindow.show();
    if (start.checkStart)
        quitOnceShown(app, mainWindow, workstation);
    const int result = app.exec();
    workstation.windows().discardAll();
    return result;
}
