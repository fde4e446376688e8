#pragma once

// Finding and driving a window's controls by their names.

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

template <typename T> T* control(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline QString text(QWidget* window, const char* name) {
    return control<QLineEdit>(window, name)->text();
}

inline void click(QWidget* window, const char* name) {
    control<QPushButton>(window, name)->click();
}
