#pragma once

#include <QWidget>
#include <memory>

class Database;
class Workstation;

// "DOZazor Clear All Locks" (ZEDovurUvezuZadov): frees the lock of every vendor and then of
// every stock item, whoever holds it, and closes.
class ClearLocksWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto helpMarker = "** Clear Database Locks **";

    ClearLocksWindow(Workstation& ws, std::shared_ptr<Database> db, QWidget* parent = nullptr);

    // Opens the workstation's database; nullptr (after a message) when it cannot be opened.
    static ClearLocksWindow* open(Workstation& ws);

    // Clears vendors, then stock items, each table in one transaction, and closes the window.
    // When a table cannot be cleared, a message says which, and the window stays open.
    void clearLocks();

private:
    Workstation& ws_;
    std::shared_ptr<Database> db_;
};
