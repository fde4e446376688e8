/*
 * A pause is marked pending by restart() and finishes through end(), called by its timer or by
 * KeyPauses::finishAll, which emits ended() once per pending run.
 */
#include "shell/KeyPause.h"

KeyPause::KeyPause(bool manual, QObject* parent) : QObject(parent), manual_(manual) {
    timer_.setSingleShot(true);
    timer_.setInterval(milliseconds);
    connect(&timer_, &QTimer::timeout, this, &KeyPause::end);
}

void KeyPause::restart() {
    pending_ = true;
    if (!manual_)
        timer_.start();
}

void KeyPause::stop() {
    pending_ = false;
    timer_.stop();
}

void KeyPause::end() {
    if (!pending_)
        return;
    stop();
    emit ended();
}

KeyPause* KeyPauses::make(QObject* parent) {
    // Pauses already deleted are dropped first, so the list does not keep growing with every
    // window made.
    made_.removeAll(nullptr);
    auto* pause = new KeyPause(manual_, parent);
    made_.append(pause);
    return pause;
}

void KeyPauses::finishAll() {
    // A copy is walked, since an ended() handler may make new pauses and change made_.
    const QList<QPointer<KeyPause>> pauses = made_;
    for (const QPointer<KeyPause>& pause : pauses)
        if (pause)
            pause->end();
}
