// The record locks as two workstations meet them in the Stock Record window: both in one test
// process, each with its own program folder, over one database file.

#include <QApplication>
#include <QSet>
#include <optional>

#include "StockStations.h"
#include "shell/BusyCursor.h"
#include "shell/NoDataNotice.h"
#include "shell/Settings.h"
#include "shell/WorkstationPresence.h"
#include "store/LockClearing.h"
#include "store/sqlite/SqliteEngine.h"
#include "support/SteppingTimer.h"
#include "support/TestEngine.h"

class StockLocksTest : public QObject {
    Q_OBJECT
private slots:
    void heldItemIsRefusedInEitherDirection();
    void itemOnViewAskedForAgainStaysHeld();
    void emptyTableOpensWithNothingOnView();
    void scanGoesInTableOrderAtLoadAndKeyOrderAfterDelete();
    void deleteAnsweredCancelLeavesNoLock();
    void releaseAfterClearingLeavesAnotherWorkstationsLock();
    void lockCharactersAreAskedForWhenMissing_data();
    void lockCharactersAreAskedForWhenMissing();
    void cancellingLockCharactersClosesTheWindow();
    void itemDeletedElsewhereMeanwhile_data();
    void itemDeletedElsewhereMeanwhile();
    void editsOfAnItemTakenElsewhereAfterClearingAreNotSaved();
    void closeThatCannotReleaseKeepsTheWindowOpen();
    void engineFailureIsShownAndTheItemStaysHeld();
    void windowGoesOnAfterTheServerEndedItsConnection();
    void windowsShareTheWorkstationsServerConnection();
    void longWaitShowsTheBusyCursorWithinOneLimit();
};

// Two workstations, AA and BB, share one file holding K100 and K200. Each window opens on the
// first item it can lock, so B's window lands on K200 because A's already holds K100. Each then
// asks for the item the other holds and is refused.
void StockLocksTest::heldItemIsRefusedInEitherDirection() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K100"));
    shared.addStock(QStringLiteral("K200"));
    Station a(shared.path(), QStringLiteral("AA"));
    Station b(shared.path(), QStringLiteral("BB"));
    StockWindowPtr wa = openStock(a);
    StockWindowPtr wb = openStock(b);
    QVERIFY(wa && wb);
    QCOMPARE(text(wa.get(), "txtStockID"), QStringLiteral("K100"));
    QCOMPARE(text(wb.get(), "txtStockID"), QStringLiteral("K200")); // K100 was held

    // B asks for the item A holds. The refusal is a Record Lock box with only OK, and it names the
    // holder AA. B stays on K200, and both locks are exactly as before, so a refused request
    // neither takes nor gives up a lock.
    addFind(wb.get(), QStringLiteral("K100"));
    QCOMPARE(b.prompter().messages(), QStringList{QStringLiteral("Record In Use by AA Please try Later ")});
    QCOMPARE(b.prompter().shown().last().title, QStringLiteral("Record Lock"));
    QCOMPARE(b.prompter().shown().last().buttons, int(Prompter::Ok));
    QCOMPARE(text(wb.get(), "txtStockID"), QStringLiteral("K200"));
    QCOMPARE(shared.locks(), (QStringList{QStringLiteral("K100=AA"), QStringLiteral("K200=BB")}));

    // The same refusal in the other direction: A is told BB holds K200 and stays on K100.
    addFind(wa.get(), QStringLiteral("K200"));
    QCOMPARE(a.prompter().messages(), QStringList{QStringLiteral("Record In Use by BB Please try Later ")});
    QCOMPARE(text(wa.get(), "txtStockID"), QStringLiteral("K100"));
    QCOMPARE(shared.locks(), (QStringList{QStringLiteral("K100=AA"), QStringLiteral("K200=BB")}));

    // The stock list marks the item on view, and only it, also after a refused click.
    wb->show();
    // The window has to be shown and exposed before mouse clicks on its stock list can reach a
    // line.
    QVERIFY(QTest::qWaitForWindowExposed(wb.get()));
    auto* list = control<QAbstractItemView>(wb.get(), "lstStock");
    // marked lists the current line first, then every selected line. With K200 as both current and
    // selected, the result is K200 twice.
    const auto marked = [list] {
        QStringList lines{list->currentIndex().data().toString()};
        for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
            lines << index.data().toString();
        return lines;
    };
    QCOMPARE(marked(), (QStringList{QStringLiteral("K200 | "), QStringLiteral("K200 | ")}));
    // A click on the held item's line is refused just like Add Find. A second message appears, and
    // the current and selected marks both return to K200 instead of staying on the clicked K100
    // line.
    clickStockLine(wb.get(), QStringLiteral("K100 | "));
    QCOMPARE(b.prompter().messages().size(), 2);
    QCOMPARE(marked(), (QStringList{QStringLiteral("K200 | "), QStringLiteral("K200 | ")}));
}

// Asking again for the item already on view is neither a refusal nor a new item, even when it is
// typed in lower case. The window stays on K100, keeps its lock, and saves the description typed
// before Add Find.
void StockLocksTest::itemOnViewAskedForAgainStaysHeld() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K100"), QStringLiteral("Bolt"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    type(w.get(), "txtDescription", QStringLiteral("Bolt M8"));
    // "k100" reaches K100. No message is shown, the typed description reaches the file, and the
    // count stays 1, so no second row was added for the request.
    addFind(w.get(), QStringLiteral("k100"));
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K100"));
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("K100=AA")});
    QCOMPARE(shared.stock(QStringLiteral("K100"), QStringLiteral("Description")), QStringLiteral("Bolt M8"));
    QCOMPARE(shared.stockCount(), 1);
}

// On an empty table the window opens with no prompt, shows the no-data notice, and has nothing on
// view. The workstation's Stock menu entry is off while the window is open.
void StockLocksTest::emptyTableOpensWithNothingOnView() {
    SharedStock shared;
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    QVERIFY(w);
    QCOMPARE(a.prompter().shown().size(), 0);
    QVERIFY(!control<NoDataNotice>(w.get(), "txtNoRecordsEntered")->isHidden());
    QVERIFY(!w->hasRecordOnView());
    QVERIFY(!a.ws().menu().stockEnabled());

    // After Close the Stock entry is enabled again, no prompt was shown, and the table is still
    // empty.
    w->close(); // with nothing on view, Close writes nothing
    QCOMPARE(a.prompter().shown().size(), 0);
    QVERIFY(a.ws().menu().stockEnabled());
    QCOMPARE(shared.stockCount(), 0);
}

// Items are added as K300, K200, K100. At load the window takes the first item in table order,
// K300. After a Delete it goes to the first free item in key order, K100, and not to K200.
void StockLocksTest::scanGoesInTableOrderAtLoadAndKeyOrderAfterDelete() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K300"));
    shared.addStock(QStringLiteral("K200"));
    shared.addStock(QStringLiteral("K100"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K300"));

    // No answer is scripted here. The item is gone afterwards, so the scripted prompter's
    // unscripted answer lets Delete go ahead.
    click(w.get(), "cmdDelete");
    QCOMPARE(a.prompter().messages(),
             QStringList{QStringLiteral("Do you really want to Delete this Record")});
    QCOMPARE(a.prompter().shown().first().title, QStringLiteral("Delete Record"));
    QCOMPARE(a.prompter().shown().first().buttons, int(Prompter::OkCancel));
    QCOMPARE(shared.stock(QStringLiteral("K300")), QStringLiteral("<none>"));
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K100"));
    // Only the item now on view is locked, so K300's lock went with its row.
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("K100=AA")});
}

// K100 is held by ZZ, so the first free item in key order is K050. Cancelling the Delete question
// keeps every row, yet the window still moves.
void StockLocksTest::deleteAnsweredCancelLeavesNoLock() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K200"));
    shared.addStock(QStringLiteral("K100"), {}, QStringLiteral("ZZ"));
    shared.addStock(QStringLiteral("K050"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K200"));

    // The first free item in key order is another one: the window moves there.
    a.prompter().answerMessage(Prompter::CancelPressed);
    // Traced: key order is K050, K100, K200, and K100 is held. The window gives up K200 for K050,
    // and K200's lock is dropped on the way.
    click(w.get(), "cmdDelete");
    QCOMPARE(shared.stockCount(), 3);
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K050"));
    QCOMPARE(shared.locks(), (QStringList{QStringLiteral("K050=AA"), QStringLiteral("K100=ZZ")}));

    // The item on view is the first free one itself: the window stays on it, still held.
    a.prompter().answerMessage(Prompter::CancelPressed);
    // The second Cancel finds that the item on view is already the first free one. Window and
    // locks are left as they were.
    click(w.get(), "cmdDelete");
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K050"));
    QCOMPARE(shared.locks(), (QStringList{QStringLiteral("K050=AA"), QStringLiteral("K100=ZZ")}));
}

// A holds K100. Clearing the Stock table's locks frees it, and B then takes it. A's later Close
// must not take away the lock B now holds.
void StockLocksTest::releaseAfterClearingLeavesAnotherWorkstationsLock() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K100"));
    shared.addStock(QStringLiteral("K200"));
    Station a(shared.path(), QStringLiteral("AA"));
    Station b(shared.path(), QStringLiteral("BB"));
    StockWindowPtr wa = openStock(a);
    StockWindowPtr wb = openStock(b);
    QCOMPARE(text(wa.get(), "txtStockID"), QStringLiteral("K100"));

    clearLocks(shared.db(), Schema::stock()); // Clear Database Locks, on any workstation
    addFind(wb.get(), QStringLiteral("K100"));
    // Because the locks were cleared, B reaches K100 with no refusal.
    QCOMPARE(text(wb.get(), "txtStockID"), QStringLiteral("K100"));

    // A's Close shows nothing, and K100 is still locked by BB. A's own K100 lock was already gone,
    // so its release left B's lock alone.
    click(wa.get(), "cmdClose");
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("K100=BB")});
    QCOMPARE(a.prompter().shown().size(), 0);
}

// Each row starts the station without usable lock characters, so opening the window has to ask for
// them.
void StockLocksTest::lockCharactersAreAskedForWhenMissing_data() {
    QTest::addColumn<QString>("stored"); // null: no RURadi.ini
    QTest::newRow("no file") << QString();
    QTest::newRow("empty line") << QStringLiteral("");
}

// The three scripted answers are used in order. The empty answer is too short, "ABCD" has four
// characters and is too long, and "XY " with its trailing blank is accepted. Each rejection puts
// up a message before the input box comes back.
void StockLocksTest::lockCharactersAreAskedForWhenMissing() {
    QFETCH(QString, stored);
    SharedStock shared;
    shared.addStock(QStringLiteral("K100"));
    Station a(shared.path(), stored);
    a.prompter().answerInput(QStringLiteral("")); // OK with nothing typed is not Cancel
    a.prompter().answerInput(QStringLiteral("ABCD"));
    a.prompter().answerInput(QStringLiteral("XY "));

    StockWindowPtr w = openStock(a);
    QVERIFY(w);
    // Traced: box 0 is the input that gets "", box 1 the "at least 1" message, box 2 the input
    // that gets "ABCD", box 3 the "less than 4" message, and box 4 the input that gets "XY ". So
    // one to three characters pass, with blanks counted.
    QCOMPARE(a.prompter().shown().size(), 5);
    QCOMPARE(a.prompter().shown().at(0).box, ScriptedPrompter::Shown::Input);
    QCOMPARE(a.prompter().messages(), (QStringList{QStringLiteral("Lock Must at least 1 character"),
                                                   QStringLiteral("Lock Must be less than 4 characters")}));
    QCOMPARE(a.prompter().shown().at(1).title, QStringLiteral("Continue"));
    QCOMPARE(a.prompter().shown().at(3).title, QStringLiteral("Continue"));
    QCOMPARE(a.prompter().shown().at(4).defaultText, QStringLiteral("ABCD")); // left for correction
    // The accepted characters are used exactly as typed, trailing blank included, as the lock
    // holder on K100. They are also what the workstation's settings now hold.
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("K100=XY ")});
    QCOMPARE(Settings::lockCharacters(a.ws()), QStringLiteral("XY "));
}

// Cancelling the first lock-characters box means no window is returned and no message is shown. No
// lock is taken, nothing is stored, and the Stock menu entry stays on.
void StockLocksTest::cancellingLockCharactersClosesTheWindow() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K100"));
    Station a(shared.path(), QString());
    a.prompter().cancelInput();
    StockWindowPtr w = openStock(a);
    QVERIFY(!w);
    QVERIFY(a.ws().menu().stockEnabled());
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(shared.locks(), QStringList());
    // lockCharacters gives an optional; std::nullopt here shows that nothing was written to the
    // settings.
    QCOMPARE(Settings::lockCharacters(a.ws()), std::nullopt);
}

// Columns: the button clicked after the item on view was deleted elsewhere, and the item the
// window shows afterwards.
void StockLocksTest::itemDeletedElsewhereMeanwhile_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("onViewAfter"); // "-" window closed
    QTest::newRow("Close") << QStringLiteral("cmdClose") << QStringLiteral("-");
    QTest::newRow("Refresh List: brought back as shown")
        << QStringLiteral("cmdRefreshList") << QStringLiteral("K100");
    QTest::newRow("Delete") << QStringLiteral("cmdDelete") << QStringLiteral("K200");
}

// After Clear Database Locks another workstation deletes the item on view.
void StockLocksTest::itemDeletedElsewhereMeanwhile() {
    QFETCH(QString, button);
    QFETCH(QString, onViewAfter);
    SharedStock shared;
    // K100 gets supplier V1, and V1 exists as a vendor, so the window opens on K100 with vendor
    // details. The window's edits to Description and Location are not saved before the row
    // disappears.
    shared.addStock(QStringLiteral("K100"), {}, {}, QStringLiteral("V1"));
    shared.addStock(QStringLiteral("K200"));
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    type(w.get(), "txtDescription", QStringLiteral("edited"));
    type(w.get(), "txtLocation", QStringLiteral("Bay 4"));
    clearLocks(shared.db(), Schema::stock());
    shared.db().exec(QStringLiteral("DELETE FROM \"Stock\" WHERE \"StockRef\" = 'K100'"));

    // This OK is used only in the Delete row. For Close and Refresh List no question is asked, as
    // the expected message lists show.
    a.prompter().answerMessage(Prompter::OkPressed); // Delete's question
    // The button name is turned into Latin-1 because click takes the control's name as a const
    // char*.
    click(w.get(), button.toLatin1().constData());
    const bool refreshed = button == QLatin1String("cmdRefreshList");
    const QStringList expected = button == QLatin1String("cmdDelete")
                                     ? QStringList{QStringLiteral("Do you really want to Delete this Record")}
                                     : QStringList();
    QCOMPARE(a.prompter().messages(), expected);
    if (refreshed) {
        // Refresh comes back to it: added again with what the window showed, typing included.
        QCOMPARE(shared.stock(QStringLiteral("K100"), QStringLiteral("Description")),
                 QStringLiteral("edited"));
        // The typed location comes back along with the description. So does the supplier V1, which
        // was only loaded, never typed.
        QCOMPARE(shared.stock(QStringLiteral("K100"), QStringLiteral("Location")), QStringLiteral("Bay 4"));
        QCOMPARE(shared.stock(QStringLiteral("K100"), QStringLiteral("Supplier")), QStringLiteral("V1"));
        QCOMPARE(text(w.get(), "txtDescription"), QStringLiteral("edited"));
        // V1 still exists, so its details are shown again for the restored item.
        QVERIFY(vendorLabelsShown(w.get()));
        // The list is rebuilt with the restored row's new description, and the current line is
        // K100's, so the window stays on the item it brought back.
        QCOMPARE(listLines(w.get()),
                 (QStringList{QStringLiteral("K100 | edited"), QStringLiteral("K200 | ")}));
        QCOMPARE(control<QAbstractItemView>(w.get(), "lstStock")->currentIndex().data().toString(),
                 QStringLiteral("K100 | edited"));
    } else {
        QCOMPARE(shared.stock(QStringLiteral("K100")), QStringLiteral("<none>")); // not brought back
    }
    // "-" means the window closed: the menu entry is on and no lock is left. Otherwise only the
    // item on view is locked. After Delete that is K200, the one row remaining.
    if (onViewAfter == QLatin1String("-")) {
        QVERIFY(a.ws().menu().stockEnabled());
        QCOMPARE(shared.locks(), QStringList());
    } else {
        QCOMPARE(w->keyOnView(), onViewAfter);
        QCOMPARE(text(w.get(), "txtStockID"), onViewAfter);
        QCOMPARE(shared.locks(), QStringList{onViewAfter + QStringLiteral("=AA")});
    }
}

// A types on K100; all locks are cleared; B takes K100 and types too. A's save would overwrite
// B's work: it is refused, A is told who holds the item, and A's typing stays on view.
void StockLocksTest::editsOfAnItemTakenElsewhereAfterClearingAreNotSaved() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K100"), QStringLiteral("as stored"));
    shared.addStock(QStringLiteral("K200"));
    Station a(shared.path(), QStringLiteral("AA"));
    Station b(shared.path(), QStringLiteral("BB"));
    StockWindowPtr wa = openStock(a);
    StockWindowPtr wb = openStock(b);
    type(wa.get(), "txtDescription", QStringLiteral("typed on A"));
    // Clearing drops A's lock on K100 while A still has it on view with unsaved typing.
    clearLocks(shared.db(), Schema::stock());
    // With the lock gone, B takes K100 without a refusal and types its own description.
    addFind(wb.get(), QStringLiteral("K100"));
    type(wb.get(), "txtDescription", QStringLiteral("typed on B"));

    // Leaving K100 makes A try to save it, and the save is refused because BB now holds the item.
    // The message text is built by notSavedMessage from the item and its holder.
    addFind(wa.get(), QStringLiteral("K200"));
    QCOMPARE(a.prompter().messages(),
             QStringList{RecordWindow::notSavedMessage(QStringLiteral("K100"), QStringLiteral("BB"))});
    QCOMPARE(a.prompter().shown().last().title, QStringLiteral("Record Lock"));
    // A does not move on to K200: it stays on K100 with its typing still shown. The stored
    // description is untouched, and K200 was not locked by A.
    QCOMPARE(text(wa.get(), "txtStockID"), QStringLiteral("K100"));
    QCOMPARE(text(wa.get(), "txtDescription"), QStringLiteral("typed on A"));
    QCOMPARE(shared.stock(QStringLiteral("K100"), QStringLiteral("Description")),
             QStringLiteral("as stored"));
    QCOMPARE(shared.locks(), (QStringList{QStringLiteral("K100=BB")}));

    // B's save goes through; A, closing, gives up the edits it was told about and leaves B's lock.
    click(wb.get(), "cmdClose");
    QCOMPARE(shared.stock(QStringLiteral("K100"), QStringLiteral("Description")),
             QStringLiteral("typed on B"));
    // A's Close shows no second message and closes the window. A's edits stay unsaved, B's text
    // remains in the file, and no lock is left.
    click(wa.get(), "cmdClose");
    QVERIFY(!wa->isVisible());
    QVERIFY(a.ws().menu().stockEnabled());
    QCOMPARE(a.prompter().messages().size(), 1);
    QCOMPARE(shared.stock(QStringLiteral("K100"), QStringLiteral("Description")),
             QStringLiteral("typed on B"));
    QCOMPARE(shared.locks(), QStringList());
}

// While another connection holds the file's write lock, Close cannot release the item: the
// window says so and stays open with its item, its lock and its menu entries; Close later works.
void StockLocksTest::closeThatCannotReleaseKeepsTheWindowOpen() {
    // On a server the file's write lock is not there to block the release, so the test is skipped
    // there.
    SKIP_ON_SERVER("the file's write lock and busy limit keep the release from being written");
    SharedStock shared;
    shared.addStock(QStringLiteral("K100"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The busy limit is kept and cut to 50 ms so the blocked release fails quickly. It is put back
    // before the second Close.
    const int limit = SqliteEngine::busyLimitMs();
    SqliteEngine::setBusyLimitMs(50);
    // The test's own connection takes the file's write lock with BEGIN IMMEDIATE, so the window's
    // release cannot be written.
    shared.db().exec(QStringLiteral("BEGIN IMMEDIATE"));

    click(w.get(), "cmdClose");
    QCOMPARE(a.prompter().messages().size(), 1);
    QVERIFY2(a.prompter().messages().first().contains(QLatin1String("The window stays open")),
             qPrintable(a.prompter().messages().first()));
    QCOMPARE(a.prompter().shown().last().buttons, int(Prompter::YesNoQuestion)); // No: stays open
    // The window stays visible with K100 on view, and the Stock entry stays off, as for any open
    // Stock window.
    QVERIFY(w->isVisible());
    QVERIFY(!a.ws().menu().stockEnabled());
    QCOMPARE(w->keyOnView(), QStringLiteral("K100"));

    // The rollback frees the file. K100 is still locked by AA because the failed release wrote
    // nothing.
    shared.db().exec(QStringLiteral("ROLLBACK"));
    SqliteEngine::setBusyLimitMs(limit);
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("K100=AA")});
    // The second Close writes the release and closes the window. The message count stays at 1, so
    // nothing new was shown.
    click(w.get(), "cmdClose");
    QVERIFY(!w->isVisible());
    QVERIFY(a.ws().menu().stockEnabled());
    QCOMPARE(shared.locks(), QStringList());
    QCOMPARE(a.prompter().messages().size(), 1);
}

// The Supplier table is dropped after the window opened on K100. Reading K200's vendor then fails,
// but K200 is still reached and locked. One message, naming the table, reports the failure.
void StockLocksTest::engineFailureIsShownAndTheItemStaysHeld() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K100"));
    shared.addStock(QStringLiteral("K200"), {}, {}, QStringLiteral("V1"));
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);

    // The vendor details cannot be read any more: the item is reached, its vendor is not.
    shared.db().exec(QStringLiteral("DROP TABLE \"Supplier\""));
    addFind(w.get(), QStringLiteral("K200"));
    QCOMPARE(a.prompter().messages().size(), 1);
    QVERIFY2(a.prompter().messages().first().contains(QLatin1String("Supplier")),
             qPrintable(a.prompter().messages().first()));
    QCOMPARE(w->keyOnView(), QStringLiteral("K200"));
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("K200=AA")});
}

// The server ends every connection of the database (as when it restarts) while K010 is on view:
// the next Add Find opens the connection again and goes on, and the item left is free again.
void StockLocksTest::windowGoesOnAfterTheServerEndedItsConnection() {
    // NEEDS_SERVER limits this test to runs against a database server.
    NEEDS_SERVER();
    SharedStock shared;
    shared.addStock(QStringLiteral("K010"));
    shared.addStock(QStringLiteral("K020"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K010"));

    // pg_terminate_backend ends every other session on the database, which is named by the last
    // section of the shared path. pg_backend_pid() keeps the test's own session from being ended.
    QVERIFY(
        TestEngine::runOnServer(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                               "datname = '%1' AND pid <> pg_backend_pid()")
                                    .arg(shared.path().section(u'/', -1))));
    // Add Find after the sessions were ended must open a new connection without any message. It
    // moves to K020, and the only lock left is K020's, so K010 is free again.
    addFind(w.get(), QStringLiteral("K020"));
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K020"));
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("K020=AA")});
    // Close over the new connection releases K020 and shows nothing.
    click(w.get(), "cmdClose");
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(shared.locks(), QStringList());
}

// On a server the windows of one workstation share its one connection: a second window, and one
// opened again after all were closed, make no new one; the statements they run again and again
// are prepared once on it. Another workstation has a connection of its own.
void StockLocksTest::windowsShareTheWorkstationsServerConnection() {
    NEEDS_SERVER();
    SharedStock shared;
    shared.addStock(QStringLiteral("K010"));
    shared.addStock(QStringLiteral("K020"));
    shared.addStock(QStringLiteral("K030"));
    // connections counts sessions on the current database other than the test's own. It returns -1
    // if the query gives no row.
    const auto connections = [&] {
        QSqlQuery query =
            shared.db().exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                            "current_database() AND pid <> pg_backend_pid()"));
        return query.next() ? query.value(0).toInt() : -1;
    };
    Station a(shared.path(), QStringLiteral("AA"));
    // Creating the Station opens no connection. The first window opens exactly one.
    QCOMPARE(connections(), 0);
    StockWindowPtr first = openStock(a);
    QCOMPARE(connections(), 1);
    StockWindowPtr second = openStock(a);
    QCOMPARE(connections(), 1);
    // The second window of the same workstation skips K010, which the first holds, and locks K020.
    // Both locks carry AA.
    QCOMPARE(shared.locks(), (QStringList{QStringLiteral("K010=AA"), QStringLiteral("K020=AA")}));
    addFind(second.get(), QStringLiteral("K030"));
    click(first.get(), "cmdClose");
    click(second.get(), "cmdClose");
    // After both windows were closed and a third opened, there is still only one session, so the
    // connection outlives the workstation's windows.
    StockWindowPtr again = openStock(a);
    QCOMPARE(connections(), 1);
    QCOMPARE(a.prompter().messages(), QStringList());

    // What the one connection holds prepared: every text once, no more after another open.
    const std::shared_ptr<Database> used =
        a.ws().presence().connectionTo(DatabaseLocation::server(shared.path()));
    QVERIFY(used);
    // prepared takes, from each row of pg_prepared_statements, what follows the first " AS ". That
    // strips the prepare prefix and leaves the statement text.
    const auto prepared = [&] {
        QStringList texts;
        QSqlQuery query = used->exec(QStringLiteral("SELECT statement FROM pg_prepared_statements"));
        while (query.next())
            texts << query.value(0).toString().section(QStringLiteral(" AS "), 1, -1);
        return texts;
    };
    const QStringList before = prepared();
    // There are more than three texts, and none appears twice, so each statement was prepared
    // once.
    QVERIFY(before.size() > 3);
    QCOMPARE(QSet<QString>(before.begin(), before.end()).size(), before.size());
    click(again.get(), "cmdClose");
    again = openStock(a);
    addFind(again.get(), QStringLiteral("K020"));
    // Closing, opening again and another Add Find add nothing to the prepared list.
    QCOMPARE(prepared().size(), before.size());

    // Another workstation brings its own connection, so the count goes to two.
    Station b(shared.path(), QStringLiteral("BB"));
    StockWindowPtr other = openStock(b);
    QCOMPARE(connections(), 2);
    QCOMPARE(b.prompter().messages(), QStringList());
}

namespace {

// A stepping timer that notes when the busy cursor was first over the windows during a wait.
class CursorWatch : public SteppingTimer {
public:
    // Before each simulated pause, the time elapsed is recorded if a wait cursor is set as the
    // application override cursor. This happens only the first time, so cursorSince holds the
    // start of the first pause taken under the busy cursor.
    void sleep(BusyWait::Clock::duration pause) override {
        if (!cursorSince && QApplication::overrideCursor() != nullptr &&
            QApplication::overrideCursor()->shape() == Qt::WaitCursor)
            cursorSince = elapsed();
        SteppingTimer::sleep(pause);
    }
    // cursorSince stays empty until a wait cursor is first seen, then keeps that first time.
    std::optional<BusyWait::Clock::duration> cursorSince;
};

} // namespace

// Another workstation's work keeps the file while Add Find takes an item: the busy cursor shows
// once the wait has lasted a second, the whole action waits no longer than the busy limit, the
// message tells the time waited, and the cursor goes as soon as the window responds again.
void StockLocksTest::longWaitShowsTheBusyCursorWithinOneLimit() {
    // On a server there is no file write lock to hold, so the test is skipped there.
    SKIP_ON_SERVER("the file's write lock (a server's answers: tst_server)");
    using namespace std::chrono_literals;
    SharedStock shared;
    shared.addStock(QStringLiteral("K100"));
    shared.addStock(QStringLiteral("K200"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const BusyCursor busyCursor;
    CursorWatch timer;
    // The test's connection holds the file's write lock, so Add Find's writes have to wait.
    shared.db().exec(QStringLiteral("BEGIN IMMEDIATE"));
    // Pending events are handled before the timed wait begins.
    QCoreApplication::processEvents();

    addFind(w.get(), QStringLiteral("K200"));
    const BusyWait::Clock::duration waited = timer.elapsed();
    // The whole Add Find waited at least 10 s and less than 10 ms more: one limit for the action,
    // not one per statement. The failure output prints the seconds waited.
    QVERIFY2(waited >= 10s && waited < 10s + 10ms,
             qPrintable(QString::number(std::chrono::duration<double>(waited).count())));
    QVERIFY(timer.cursorSince.has_value());
    // The busy cursor first appeared at one second into the wait, within 5 ms.
    QVERIFY(*timer.cursorSince >= 1s && *timer.cursorSince < 1s + 5ms);
    QCOMPARE(a.prompter().messages().size(), 1);
    QVERIFY2(a.prompter().messages().first().contains(QLatin1String("work for 10 seconds")),
             qPrintable(a.prompter().messages().first()));
    // When addFind returns, the override cursor is still set. The next event pass removes it, once
    // the window can respond again.
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    shared.db().exec(QStringLiteral("ROLLBACK"));
    // After the rollback the window is still on K100 with its lock. The Add Find that timed out
    // did not move it.
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K100"));
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("K100=AA")});
}

// QTEST_MAIN builds main with a QApplication. The moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_MAIN(StockLocksTest)
#include "tst_stocklocks.moc"
