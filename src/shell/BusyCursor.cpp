#include "shell/BusyCursor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

BusyCursor::BusyCursor(QObject* parent) : QObject(parent) {
    BusyWait::setNotice(this);
    // Some event loops say so before they wait for events, others when they take them: either
    // means that the window responds.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [] { BusyWait::responded(); });
        connect(loop, &QAbstractEventDispatcher::awake, this, [] { BusyWait::responded(); });
    }
}

BusyCursor::~BusyCursor() {
    BusyWait::setNotice(nullptr);
    hide();
}

void BusyCursor::show() {
    if (shown_)
        return;
    shown_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void BusyCursor::hide() {
    if (!shown_)
        return;
    shown_ = false;
    QApplication::restoreOverrideCursor();
}
