#pragma once

#include <QWidget>
#include <optional>

#include "store/DatabaseLocation.h"

class QLineEdit;
class QPushButton;
class Workstation;

// "Repair DataBases" (DEVadovEduzudazAreriv): backs up, checks and rebuilds the database file
// of this workstation's settings, then reports the outcome: the end message, then one message
// per problem the repair could not put right.
class RepairWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto helpMarker = "** Repair Databases **";
    static constexpr auto warning =
        "IT IS IMPORTANT TO CREATE A    BACKUP COPY OF THE LIVE VERSION OF DOZAZOR.MDB "
        "BEFORE RUNNING THIS PROCEDURE ";

    explicit RepairWindow(Workstation& ws, QWidget* parent = nullptr);

    // Reads the database location from the settings; the database is not opened. Settings that
    // cannot be read are reported, and Action Repair stays off until the window opens again.
    void load();
    void repair();

private:
    Workstation& ws_;
    QLineEdit* database_;
    QPushButton* repair_;
    std::optional<DatabaseLocation> location_;
};
