#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class Workstation;

// Keeps each window of a workstation once. Windows are registered by their objectName with a
// factory; show() brings an open window forward or creates it. A factory returns nullptr when
// the window refused to open (its load step closed it); it must then have put everything
// back (menu entries, locks). A factory's window is deleted when it closes
// (Qt::WA_DeleteOnClose).
class WindowRegistry {
public:
    using Factory = std::function<QWidget*(Workstation&)>;

    explicit WindowRegistry(Workstation& workstation) : workstation_(workstation) {}

    void add(const QString& objectName, Factory factory);
    bool has(const QString& objectName) const { return factories_.contains(objectName); }

    // The open window, brought to the front; or a new one, shown; nullptr when there is no
    // factory or the window refused to open.
    QWidget* show(const QString& objectName);
    // The open window of that name, or nullptr.
    QWidget* find(const QString& objectName) const;
    // Closes and deletes every open window at once, running none of its handlers.
    void discardAll();

private:
    Workstation& workstation_;
    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<QWidget>> open_;
};
