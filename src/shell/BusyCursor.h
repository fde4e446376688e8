#pragma once

#include <QObject>

#include "store/BusyWait.h"

// The busy cursor over the program's windows while a user action waits for the database longer
// than about a second (BusyWait::Notice), and the mark of where user actions begin: each time
// the event loop of the windows' thread takes events again, whether the main loop, a dialog's
// or a progress window's. One lives for the whole run, on the windows' thread.
class BusyCursor : public QObject, public BusyWait::Notice {
public:
    explicit BusyCursor(QObject* parent = nullptr);
    ~BusyCursor() override;
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void show() override;
    void hide() override;

private:
    bool shown_ = false;
};
