#pragma once

#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

#include "store/LockHolders.h"

class Database;
class HeldRecordsModel;
class QPushButton;
class QTreeView;
class QTreeWidget;
class Workstation;

// "Lock Holders" (LockHolders): who holds which records. lstHolders has a line for each
// workstation of the register and for each set of lock characters that holds records without
// one (LockHolders::read); lstHeld the records of the line chosen, a page at a time. cmdRefresh
// reads both afresh; cmdRelease releases exactly the records of the line chosen, after a
// question (a firmer one, No the default, for a workstation at work), and removes its row.
class LockHoldersWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto helpMarker = "** Lock Holders **";

    LockHoldersWindow(Workstation& ws, std::shared_ptr<Database> db, QWidget* parent = nullptr);

    // Opens the workstation's database and reads the holders; nullptr (after a message) when
    // the database cannot be opened.
    static LockHoldersWindow* open(Workstation& ws);

    // Reads the holders afresh, keeping the line chosen where it is still there. A failure is
    // shown in a message box; the lists are then empty.
    void refresh();
    // Releases the records of the line chosen (above).
    void release();

    // The questions of release(): for a holder that stopped or is unknown, and for one at work.
    static QString releaseQuestion(const LockHolders::Holder& holder, qint64 now);
    static QString releaseAtWorkQuestion(const LockHolders::Holder& holder, qint64 now);
    static QString stateText(WorkstationState state);

private:
    std::optional<LockHolders::Holder> chosen() const;
    void showHeld();

    Workstation& ws_;
    std::shared_ptr<Database> db_;
    QTreeWidget* holdersList_ = nullptr;
    QTreeView* heldList_ = nullptr;
    HeldRecordsModel* held_ = nullptr;
    QPushButton* release_ = nullptr;
    QList<LockHolders::Holder> holders_;
    qint64 now_ = 0; // the time the holders were judged by
};
