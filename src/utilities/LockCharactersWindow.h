#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class Workstation;

// "Set This Computer Lock Reference Number" (DevADAzozuredUrivOvezir): shows this
// workstation's lock characters (RURadi.ini) and stores new ones of 1 to 3 characters,
// blanks included, exactly as typed.
class LockCharactersWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto helpMarker = "** Set Database Lock **";

    explicit LockCharactersWindow(Workstation& ws, QWidget* parent = nullptr);

    void load();
    void change();

private:
    Workstation& ws_;
    QLineEdit* lock_;
};
