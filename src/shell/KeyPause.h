#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

// The short pause a window waits after the user's last key before it acts on what the keys
// chose (a list's line reached with the arrow keys is brought on view once the keys rest).
// Every pause of a workstation comes from its KeyPauses, so tests end the pauses themselves:
// in manual mode a pause ends only when finishAll() is called, never by the clock.
class KeyPause : public QObject {
    Q_OBJECT
public:
    static constexpr int milliseconds = 300;

    // (Re)starts the pause: it ends `milliseconds` after the last restart.
    void restart();
    void stop();
    bool isPending() const { return pending_; }

signals:
    void ended();

private:
    friend class KeyPauses;
    KeyPause(bool manual, QObject* parent);
    void end();

    QTimer timer_;
    bool manual_;
    bool pending_ = false;
};

class KeyPauses {
public:
    // A new pause owned by `parent`.
    KeyPause* make(QObject* parent);
    // Tests: pauses made from now on end only through finishAll().
    void setManual(bool manual) { manual_ = manual; }
    // Ends every pending pause now, as if the time had passed.
    void finishAll();

private:
    bool manual_ = false;
    QList<QPointer<KeyPause>> made_;
};
