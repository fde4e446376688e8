// Workstations in the register, as the windows meet them: the same lock characters on two
// workstations, the Lock Holders window and its release, a holder named under "Record In Use",
// and a workstation that finds its own leftovers after it stopped.

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "program/WindowCatalogue.h"
#include "shell/MainWindow.h"
#include "shell/ProcessProbe.h"
#include "shell/Prompter.h"
#include "shell/RecordWindow.h"
#include "shell/Settings.h"
#include "shell/WorkstationPresence.h"
#include "stock/StockRegistration.h"
#include "store/WorkstationRegister.h"
#include "support/Station.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"
#include "support/WindowControls.h"
#include "utilities/LockHoldersWindow.h"

using namespace Qt::StringLiterals;

namespace {

// The shared database, seen through a connection of its own.
class Shared {
public:
    const QString& path() const { return data_.path(); }
    Database& db() const { return *data_.db(); }
    void addStock(const QString& ref, const QString& lock = {}) {
        db().exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"Lock\") VALUES (?, ?, ?)"_s,
                  {ref, QString(u"Item "_s + ref), lock});
    }
    void addVendor(const QString& id, const QString& lock = {}) {
        db().exec(u"INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"Lock\") VALUES (?, ?, ?)"_s,
                  {id, QString(u"Vendor "_s + id), lock});
    }
    QStringList stockLocks() const { return data_.heldLocks("Stock", "StockRef"); }
    QStringList vendorLocks() const { return data_.heldLocks("Supplier", "SupplierID"); }
    QString description(const QString& ref) const {
        QSqlQuery query = db().exec(u"SELECT \"Description\" FROM \"Stock\" WHERE \"StockRef\" = ?"_s, {ref});
        return query.next() ? query.value(0).toString() : u"<none>"_s;
    }
    // Time passes for the register: `seconds` since every row was last seen. On a file each desk's
    // clock moves on (Desk::later); a server tells the time by its own clock, so there the rows are
    // made older instead.
    void passes(int seconds) const {
        if (TestEngine::onServer())
            db().exec(u"UPDATE \"Workstations\" SET \"LastSeen\" = \"LastSeen\" - ?"_s,
                      {qint64(seconds) * 1000});
    }
    // The register, as "characters@host", sorted.
    QStringList workstations() const {
        QStringList rows;
        for (const WorkstationRow& row : WorkstationRegister(db(), Clock()).rows())
            rows << row.characters + u'@' + row.host;
        rows.sort();
        return rows;
    }

private:
    TempDatabase data_;
};

// A workstation of its own host and process, its clock set by the test.
struct Desk {
    Desk(const Shared& shared, const QString& characters, const QString& host, qint64 pid)
        : station(shared.path(), characters) {
        station.ws().presence().setIdentity({host, u"user of "_s + host, pid, u"1.0"_s});
        // Its own process runs; of other processes, those of this computer that run.
        station.ws().presence().setProcessProbe(
            [pid](qint64 asked) { return asked == pid || ProcessProbe::running(asked); });
        station.ws().setClock(Clock([this] { return now; }));
        registerWindows(station.ws());
    }
    Workstation& ws() { return station.ws(); }
    ScriptedPrompter& prompter() { return station.prompter(); }
    std::unique_ptr<QWidget> openStock() {
        station.ws().menu().setStockEnabled(false);
        return std::unique_ptr<QWidget>(openStockWindow(station.ws()));
    }
    LockHoldersWindow* openHolders() {
        return static_cast<LockHoldersWindow*>(station.ws().windows().show(u"LockHolders"_s));
    }
    // Moves this desk's clock on (on a file; see Shared::passes).
    void later(int seconds) {
        if (!TestEngine::onServer())
            now = now.addSecs(seconds);
    }

    QDateTime now = QDateTime::currentDateTimeUtc();
    Station station;
};

// The lines of lstHolders: lock characters, host, state, stock items and vendors held.
QStringList holderLines(QWidget* window) {
    auto* list = window->findChild<QTreeWidget*>(u"lstHolders"_s);
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        lines << QStringList{item->text(0), item->text(1), item->text(5), item->text(6), item->text(7)}.join(
            u'|');
    }
    return lines;
}

void chooseHolder(QWidget* window, const QString& shownCharacters) {
    auto* list = window->findChild<QTreeWidget*>(u"lstHolders"_s);
    const QList<QTreeWidgetItem*> found = list->findItems(shownCharacters, Qt::MatchExactly, 0);
    QVERIFY2(found.size() == 1, qPrintable(shownCharacters));
    list->setCurrentItem(found.first());
}

QStringList heldLines(QWidget* window) {
    auto* view = window->findChild<QTreeView*>(u"lstHeld"_s);
    QStringList lines;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        lines << view->model()->index(row, 1).data().toString() + u' ' +
                     view->model()->index(row, 2).data().toString();
    return lines;
}

void addFind(QWidget* window, const QString& id) {
    control<QLineEdit>(window, "txtSearchID")->setText(id);
    click(window, "cmdAddFind");
}

// The id of a process of this computer that has ended.
qint64 endedProcess() {
    QProcess process;
    process.start(u"sleep"_s, {u"30"_s});
    if (!process.waitForStarted())
        qFatal("no process to end");
    const qint64 pid = process.processId();
    process.kill();
    process.waitForFinished();
    return pid;
}

} // namespace

class LockHoldersWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A record window refuses lock characters that a workstation at work uses; once that one has
    // ended through Exit (leaving the register), the window opens. The lock characters window
    // refuses them as well.
    void sameCharactersAreRefusedWhileTheOtherIsAtWork() {
        Shared shared;
        shared.addStock(u"K1"_s);
        shared.addStock(u"K2"_s);
        Desk a(shared, u"AB"_s, u"alpha"_s, 101);
        Desk b(shared, u"AB"_s, u"beta"_s, 202);
        auto wa = a.openStock();
        QVERIFY(wa);

        QVERIFY(!b.openStock());
        const QString message =
            u"The lock characters AB are also used by the workstation alpha (user of alpha), which is at "
            u"work. "
            "Two workstations with the same lock characters can overwrite each other's edits. Choose other "
            "lock characters (Utilities, Set Database Lock Characters)."_s;
        QCOMPARE(b.prompter().messages(), QStringList{message});
        QVERIFY(b.ws().menu().stockEnabled());
        QCOMPARE(shared.stockLocks(), QStringList{u"K1=AB"_s});

        // Set Database Lock Characters on a third workstation: refused, the file unchanged.
        Desk c(shared, u"CD"_s, u"gamma"_s, 303);
        QWidget* set = c.ws().windows().show(u"DevADAzozuredUrivOvezir"_s);
        type(set, "txtLock", u"AB"_s);
        click(set, "cmdChangeLock");
        QCOMPARE(c.prompter().messages(), QStringList{message});
        QCOMPARE(Settings::lockCharacters(c.ws()), std::optional(u"CD"_s));
        QCOMPARE(text(set, "txtLock"), u"CD"_s);

        // A ends through Exit: its row goes, and B's window opens.
        click(wa.get(), "cmdClose");
        MainWindow menu(a.ws());
        QAction* exit = menu.findChild<QAction*>(u"mnuExit"_s);
        QVERIFY(exit && exit->isEnabled());
        exit->trigger();
        QVERIFY(!shared.workstations().join(u' ').contains(u"@alpha"_s));
        b.prompter().clear();
        auto wb = b.openStock();
        QVERIFY(wb);
        QCOMPARE(b.prompter().messages(), QStringList());
        QCOMPARE(shared.stockLocks(), QStringList{u"K1=AB"_s});
    }

    // A workstation stopped holding records: after the limit it shows stopped (the clock moved,
    // no sleep), and Release empties exactly its locks, letter case and blanks counted.
    void stoppedHolderIsReleasedExactly() {
        Shared shared;
        for (int i = 1; i <= 4; ++i)
            shared.addStock(u"K%1"_s.arg(i));
        shared.addVendor(u"V1"_s, u"AB"_s);
        Desk a(shared, u"AB"_s, u"alpha"_s, 101);
        auto wa = a.openStock(); // K1
        QVERIFY(wa);
        shared.db().exec(u"UPDATE \"Stock\" SET \"Lock\" = 'ab' WHERE \"StockRef\" = 'K2'"_s);
        shared.db().exec(u"UPDATE \"Stock\" SET \"Lock\" = 'AB ' WHERE \"StockRef\" = 'K3'"_s);

        Desk b(shared, u"CD"_s, u"beta"_s, 202);
        b.now = a.now;
        LockHoldersWindow* window = b.openHolders();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), u"Lock Holders"_s);
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(window->findChild<QPushButton*>(u"cmdRelease"_s)->text(),
                 u"Release This Workstation's Records"_s);
        QCOMPARE(holderLines(window), (QStringList{u"\"AB\"|alpha|at work|1|1"_s, u"\"AB \"||unknown|1|0"_s,
                                                   u"\"CD\"|beta|at work|0|0"_s, u"\"ab\"||unknown|1|0"_s}));

        // Three minutes on, A has not been seen (it stopped); B has beaten meanwhile.
        b.later(180);
        shared.passes(180);
        QVERIFY(b.ws().presence().beat());
        click(window, "cmdRefresh");
        QCOMPARE(holderLines(window), (QStringList{u"\"AB\"|alpha|stopped|1|1"_s, u"\"AB \"||unknown|1|0"_s,
                                                   u"\"CD\"|beta|at work|0|0"_s, u"\"ab\"||unknown|1|0"_s}));
        chooseHolder(window, u"\"AB\""_s);
        QCOMPARE(heldLines(window), (QStringList{u"K1 Item K1"_s, u"V1 Vendor V1"_s}));

        b.prompter().answerMessage(Prompter::YesPressed);
        click(window, "cmdRelease");
        QCOMPARE(b.prompter().messages(),
                 QStringList{u"Release the 2 records held by AB (alpha, last seen 3 min ago)?"_s});
        QCOMPARE(b.prompter().shown().last().buttons, int(Prompter::YesNoQuestion));
        QCOMPARE(shared.stockLocks(), (QStringList{u"K2=ab"_s, u"K3=AB "_s}));
        QCOMPARE(shared.vendorLocks(), QStringList());
        QCOMPARE(shared.workstations(), QStringList{u"CD@beta"_s});
        QCOMPARE(holderLines(window), (QStringList{u"\"AB \"||unknown|1|0"_s, u"\"CD\"|beta|at work|0|0"_s,
                                                   u"\"ab\"||unknown|1|0"_s}));
        window->close();
    }

    // Released while at work: the question is firmer and No is the default; afterwards another
    // workstation takes the record, and the holder's save of its edits is refused, its window
    // keeping the record and what was typed.
    void holderAtWorkIsReleasedOnlyWhenConfirmed() {
        Shared shared;
        shared.addStock(u"K1"_s);
        shared.addStock(u"K2"_s);
        Desk a(shared, u"AB"_s, u"alpha"_s, 101);
        auto wa = a.openStock();
        type(wa.get(), "txtDescription", u"typed on A"_s);
        Desk b(shared, u"CD"_s, u"beta"_s, 202);
        b.now = a.now;
        LockHoldersWindow* window = b.openHolders();
        b.later(12);
        shared.passes(12);
        click(window, "cmdRefresh");
        chooseHolder(window, u"\"AB\""_s);

        click(window, "cmdRelease"); // no answer scripted: the default button
        const QString question = u"The workstation alpha (user of alpha) was seen 12 seconds ago: it is at "
                                 u"work.\nRelease the 1 records "
                                 "held by AB all the same? Its windows stay open, and the edits it has not "
                                 "saved yet will be refused "
                                 "when it saves them."_s;
        QCOMPARE(b.prompter().messages(), QStringList{question});
        QCOMPARE(b.prompter().shown().last().buttons, int(Prompter::YesNoCritical));
        QCOMPARE(shared.stockLocks(), QStringList{u"K1=AB"_s});

        b.prompter().answerMessage(Prompter::YesPressed);
        click(window, "cmdRelease");
        QCOMPARE(shared.stockLocks(), QStringList());
        window->close();

        Desk c(shared, u"EF"_s, u"gamma"_s, 303);
        auto wc = c.openStock();
        QCOMPARE(text(wc.get(), "txtStockID"), u"K1"_s);
        addFind(wa.get(), u"K2"_s);
        QCOMPARE(a.prompter().messages(), QStringList{RecordWindow::notSavedMessage(u"K1"_s, u"EF"_s)});
        QCOMPARE(text(wa.get(), "txtStockID"), u"K1"_s);
        QCOMPARE(text(wa.get(), "txtDescription"), u"typed on A"_s);
        QCOMPARE(shared.description(u"K1"_s), u"Item K1"_s);
        QCOMPARE(shared.stockLocks(), QStringList{u"K1=EF"_s});
        // A's beat puts its row back: it is at work.
        QVERIFY(a.ws().presence().beat());
        QVERIFY(shared.workstations().contains(u"AB@alpha"_s));
    }

    // "Record In Use" names a holder the register knows, and says when it seems to have stopped;
    // for a holder it does not know, the message stays as it is.
    void recordInUseNamesTheHolder() {
        Shared shared;
        shared.addStock(u"K1"_s);
        shared.addStock(u"K2"_s);
        shared.addStock(u"K3"_s, u"ZZ"_s);
        Desk a(shared, u"AB"_s, u"alpha"_s, 101);
        auto wa = a.openStock(); // K1
        Desk b(shared, u"CD"_s, u"beta"_s, 202);
        b.now = a.now;
        auto wb = b.openStock(); // K2
        b.later(5);
        shared.passes(5);

        addFind(wb.get(), u"K1"_s);
        QCOMPARE(b.prompter().messages(), QStringList{RecordWindow::refusedMessage(u"AB"_s)});
        QCOMPARE(b.prompter().shown().last().details,
                 u"AB is the workstation alpha (user of alpha), last seen 5 s ago."_s);

        b.later(300);
        shared.passes(300);
        QVERIFY(b.ws().presence().beat());
        addFind(wb.get(), u"K1"_s);
        QCOMPARE(
            b.prompter().shown().last().details,
            u"AB is the workstation alpha (user of alpha), last seen 5 min ago. It seems to have stopped; "
            "Utilities, Lock Holders can release its records."_s);

        addFind(wb.get(), u"K3"_s);
        QCOMPARE(b.prompter().messages().last(), RecordWindow::refusedMessage(u"ZZ"_s));
        QCOMPARE(b.prompter().shown().last().details, QString());
    }

    // A workstation killed with a record window open left its row and its lock. Started again on the
    // same host with the same lock characters, it finds the record free (its old row is replaced);
    // another workstation still finds it held, and a lock of an unknown holder stays held.
    void ownLeftoversAreTakenAfterAStop() {
        Shared shared;
        shared.addStock(u"K1"_s, u"AB"_s);
        shared.addStock(u"K2"_s, u"ZZ"_s);
        const QString host = WorkstationPresence::thisRun().host;
        const qint64 ended = endedProcess();
        WorkstationRegister(shared.db(), Clock())
            .add(WorkstationRow{u"old-run"_s, u"AB"_s, host, u"ann"_s, ended, u"1.0"_s, 0, 0});

        // Another workstation of this host: the record is held, by a run whose process is gone.
        Desk other(shared, u"CD"_s, host, 404);
        {
            LockHoldersWindow* window = other.openHolders();
            QCOMPARE(holderLines(window),
                     (QStringList{u"\"AB\"|%1|stopped|1|0"_s.arg(host), u"\"CD\"|%1|at work|0|0"_s.arg(host),
                                  u"\"ZZ\"||unknown|1|0"_s}));
            window->close();
        }

        Station again(shared.path(), u"AB"_s); // this host, this process
        again.ws().menu().setStockEnabled(false);
        std::unique_ptr<QWidget> window(openStockWindow(again.ws()));
        QVERIFY(window);
        QCOMPARE(text(window.get(), "txtStockID"), u"K1"_s);
        QCOMPARE(again.prompter().messages(), QStringList());
        QCOMPARE(shared.stockLocks(), (QStringList{u"K1=AB"_s, u"K2=ZZ"_s}));
        QCOMPARE(shared.workstations(), (QStringList{u"AB@"_s + host, u"CD@"_s + host}));
        addFind(window.get(), u"K2"_s);
        QCOMPARE(again.prompter().messages(), QStringList{RecordWindow::refusedMessage(u"ZZ"_s)});
    }
};

QTEST_MAIN(LockHoldersWindowTest)
#include "tst_lockholders.moc"
