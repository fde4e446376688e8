#pragma once

#include <QWidget>

class QLabel;
class Workstation;

// "Set Database Path" (DurEVEvozevudAviv): shows the database text stored in VUDavarUdo.ini
// and changes it, either to a database file chosen in an Open dialog or back to the default
// name. The file is always written in the program folder.
class DatabasePathWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto helpMarker = "** Set Database Path **";
    // The Open dialog lists only files of exactly this name.
    static constexpr auto fileFilter = "DOZazor.mdb (DOZazor.mdb)";

    explicit DatabasePathWindow(Workstation& ws, QWidget* parent = nullptr);

    void load();
    void change();
    void setDefault();

private:
    void store(const QString& text);

    Workstation& ws_;
    QLabel* path_;
};
