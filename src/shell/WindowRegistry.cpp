/*
 * Maps object names to factories and to the windows they made; QPointer turns a window deleted on
 * close into null, so find reports it as closed and show makes a new one.
 */
#include "shell/WindowRegistry.h"

#include <QList>

void WindowRegistry::add(const QString& objectName, Factory factory) {
    factories_.insert(objectName, std::move(factory));
}

QWidget* WindowRegistry::find(const QString& objectName) const {
    const auto it = open_.constFind(objectName);
    return it == open_.constEnd() ? nullptr : it->data();
}

QWidget* WindowRegistry::show(const QString& objectName) {
    if (QWidget* open = find(objectName)) {
        // show alone would leave a minimised window minimised.
        if (open->isMinimized())
            open->showNormal();
        else
            open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    const auto factory = factories_.constFind(objectName);
    if (factory == factories_.constEnd())
        return nullptr;

    // A null result leaves the registry unchanged. The insert replaces any entry whose window is
    // already gone.
    QWidget* window = (*factory)(workstation_);
    if (!window)
        return nullptr;
    if (window->objectName().isEmpty())
        window->setObjectName(objectName);
    window->setAttribute(Qt::WA_DeleteOnClose);
    open_.insert(objectName, window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void WindowRegistry::discardAll() {
    // Deleting a window runs none of its close handlers; each window is gone at once.
    const QList<QPointer<QWidget>> windows = open_.values();
    open_.clear();
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}
