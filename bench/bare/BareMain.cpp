// ic-bare: the yardstick of the program's start. A bare Qt Widgets program whose window is one
// menu bar, shown, then quit once it is on the screen, found as the program's --check-start finds
// its main window: looking every 50 ms.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    // The entries of the program's menu bar.
    QMenuBar* bar = window.menuBar();
    for (const char* entry : {"Vendors", "Stock", "Transactions"})
        bar->addAction(QString::fromLatin1(entry));
    QMenu* utilities = bar->addMenu(QStringLiteral("Utilities"));
    for (const char* entry : {"About", "Repair Database", "Edit Help", "Set DOZazor Database Path",
                              "Set Database Lock Characters", "Clear Database Locks"})
        utilities->addAction(QString::fromLatin1(entry));
    bar->addAction(QStringLiteral("Exit"));
    window.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        const QWindow* handle = window.windowHandle();
        if (window.isVisible() && handle != nullptr && handle->isExposed()) {
            std::fputs("main window shown\n", stdout);
            app.exit(0);
        }
    });
    poll.start(50);
    return app.exec();
}
