#pragma once

#include <QWidget>
#include <optional>

#include "store/DatabaseLocation.h"
#include "store/RepairResult.h"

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
    // Asks closeFirstQuestion() first when this workstation has record windows open: Yes closes
    // them (the repair goes on only when all of them closed), No repairs with them open, Cancel
    // does nothing.
    void repair();

    static QString closeFirstQuestion() { return QStringLiteral("Close the record windows first?"); }
    // The line of details under the end message: the backup copy and what the check found.
    static QString outcomeDetails(const RepairResult& result);

private:
    bool recordWindowsClosed();

    Workstation& ws_;
    QLineEdit* database_;
    QPushButton* repair_;
    std::optional<DatabaseLocation> location_;
};
