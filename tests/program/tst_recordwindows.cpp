// What the three record windows (Stock Record, Vendors, Stock Transactions) do alike, one table
// over the three: the load when every record is held elsewhere, a new ID asked for on two
// workstations, Close, Transfer Data and Help. What sets each window apart is tested with it.

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "shell/HelpTopic.h"
#include "shell/Prompter.h"
#include "stock/StockRegistration.h"
#include "support/Station.h"
#include "support/TempDatabase.h"
#include "support/WindowControls.h"
#include "transactions/TransactionsRegistration.h"
#include "vendors/VendorsRegistration.h"

namespace {

// One record window, as the tests below meet it.
struct RecordWindowKind {
    QWidget* (*open)(Workstation&);
    bool vendors;         // locks Supplier records and disables "Vendors"; else Stock, "Stock"
    bool lookupTyped;     // its lookup takes the ID from "txtSearchID", else from an input box
    const char* keyField; // shows the key of the record on view
    const char* editField;
    const char* editColumn; // the column of `editField`
    int refusedButtons;
    int allInUseButtons;
    bool creates;             // a missing ID is added, else refused as invalid
    const char* file;         // its transfer file
    bool asksYear;            // Transfer Data asks which year
    bool savesBeforeTransfer; // the edits on view are in its transfer file
    const char* topic;
};

const RecordWindowKind kinds[] = {
    {&openStockWindow, false, true, "txtStockID", "txtLocation", "Location", Prompter::Ok, Prompter::OkCancel,
     true, "DOZazor.csv", false, true, "** Stock Record **"},
    {&openVendorsWindow, true, false, "txtVendorId", "txtTelephone", "Telephone", Prompter::OkExclamation,
     Prompter::Ok, true, "RORozazo.csv", false, true, "** Vendors **"},
    {&openTransactionsWindow, false, false, "txtStockID", "txtLocation", "Location", Prompter::OkExclamation,
     Prompter::OkCancel, false, "DOVezez.csv", true, false, "** Stock Transactions **"},
};

// The shared database, seen through a connection of its own, in the table the window locks.
class Shared {
public:
    explicit Shared(const RecordWindowKind& kind) : kind_(kind) {}

    const QString& path() const { return data_.path(); }
    void add(const QString& key, const QString& lock = {}) {
        data_.db()->exec(
            QStringLiteral("INSERT INTO \"%1\" (\"%2\", \"Lock\") VALUES (?, ?)").arg(table(), keyColumn()),
            {key, lock});
        // A goods-received line of each item, so that the ledger has something to transfer.
        if (!kind_.vendors)
            data_.db()->exec(QStringLiteral("INSERT INTO \"StockTransactions\" (\"StockId\", \"Date\", "
                                            "\"StockDateID\") VALUES (?, '2013/01/20', ?)"),
                             {key, QString(key + QStringLiteral("2013/01/20"))});
    }
    // A column of the record `key`; "<none>" when there is no such record.
    QString column(const QString& key, const QString& name) const {
        QSqlQuery query = data_.db()->exec(
            QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ?").arg(name, table(), keyColumn()),
            {key});
        return query.next() ? query.value(0).toString() : QStringLiteral("<none>");
    }
    int count() const {
        QSqlQuery query = data_.db()->exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table()));
        return query.next() ? query.value(0).toInt() : -1;
    }
    QStringList locks() const {
        return kind_.vendors ? data_.heldLocks("Supplier", "SupplierID")
                             : data_.heldLocks("Stock", "StockRef");
    }

private:
    QString table() const { return kind_.vendors ? QStringLiteral("Supplier") : QStringLiteral("Stock"); }
    QString keyColumn() const {
        return kind_.vendors ? QStringLiteral("SupplierID") : QStringLiteral("StockRef");
    }

    const RecordWindowKind& kind_;
    TempDatabase data_;
};

// The window's menu entries as the main menu leaves them when it opens the window.
bool menuEnabled(Station& station, const RecordWindowKind& kind) {
    return kind.vendors ? station.ws().menu().vendorsEnabled() : station.ws().menu().stockEnabled();
}

std::unique_ptr<QWidget> open(Station& station, const RecordWindowKind& kind) {
    if (kind.vendors)
        station.ws().menu().setVendorsEnabled(false);
    else
        station.ws().menu().setStockEnabled(false);
    return std::unique_ptr<QWidget>(kind.open(station.ws()));
}

// The window's lookup of `id`, as the user asks for it.
void lookUp(Station& station, QWidget* window, const RecordWindowKind& kind, const QString& id) {
    if (kind.lookupTyped)
        control<QLineEdit>(window, "txtSearchID")->setText(id);
    else
        station.prompter().answerInput(id);
    click(window, "cmdAddFind");
}

} // namespace

class RecordWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void allInUseAtLoad_data() { eachWindow(); }
    void allInUseAtLoad() {
        const RecordWindowKind& kind = fetchKind();
        Shared shared(kind);
        shared.add(QStringLiteral("K1"), QStringLiteral("ZZ"));
        shared.add(QStringLiteral("K2"), QStringLiteral("YY"));
        Station a(shared.path(), QStringLiteral("AA"));

        QVERIFY(!open(a, kind)); // closed again, never shown
        QCOMPARE(a.prompter().messages(),
                 QStringList{QStringLiteral("All records currently in use please try later")});
        QCOMPARE(a.prompter().shown().first().title, QStringLiteral("Continue"));
        QCOMPARE(a.prompter().shown().first().buttons, kind.allInUseButtons);
        QVERIFY(menuEnabled(a, kind));
        QCOMPARE(shared.locks(), (QStringList{QStringLiteral("K1=ZZ"), QStringLiteral("K2=YY")}));
    }

    // A asks for a new ID, then B for the same ID: one record, held by A; or, in a window that
    // adds no records, refused on both as invalid.
    void sameNewIdOnTwoWorkstations_data() { eachWindow(); }
    void sameNewIdOnTwoWorkstations() {
        const RecordWindowKind& kind = fetchKind();
        Shared shared(kind);
        shared.add(QStringLiteral("K1"));
        shared.add(QStringLiteral("K2"));
        Station a(shared.path(), QStringLiteral("AA"));
        Station b(shared.path(), QStringLiteral("BB"));
        const std::unique_ptr<QWidget> wa = open(a, kind);
        const std::unique_ptr<QWidget> wb = open(b, kind);

        lookUp(a, wa.get(), kind, QStringLiteral("NEW1"));
        lookUp(b, wb.get(), kind, QStringLiteral("NEW1"));
        if (kind.creates) {
            QCOMPARE(a.prompter().messages(), QStringList());
            QCOMPARE(b.prompter().messages(),
                     QStringList{QStringLiteral("Record In Use by AA Please try Later ")});
            QCOMPARE(b.prompter().shown().last().title, QStringLiteral("Record Lock"));
            QCOMPARE(b.prompter().shown().last().buttons, kind.refusedButtons);
            QCOMPARE(shared.count(), 3);
            QCOMPARE(shared.locks(), (QStringList{QStringLiteral("K2=BB"), QStringLiteral("NEW1=AA")}));
        } else {
            QCOMPARE(b.prompter().messages(), QStringList{QStringLiteral("NEW1 is an invalid Stock Record")});
            QCOMPARE(shared.count(), 2);
            QCOMPARE(shared.locks(), (QStringList{QStringLiteral("K1=AA"), QStringLiteral("K2=BB")}));
        }
        QCOMPARE(text(wb.get(), kind.keyField), QStringLiteral("K2"));
    }

    // Close, by its button or by the desktop (Alt+F4, the desktop's own close control): the edits
    // are saved, the lock released and the menu entries enabled again.
    void closeSavesAndReleases_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byDesktop");
        for (int i = 0; i < 3; ++i) {
            QTest::addRow("%s, Close button", name(i)) << i << false;
            QTest::addRow("%s, closed by the desktop", name(i)) << i << true;
        }
    }
    void closeSavesAndReleases() {
        const RecordWindowKind& kind = fetchKind();
        QFETCH(bool, byDesktop);
        Shared shared(kind);
        shared.add(QStringLiteral("K1"));
        Station a(shared.path(), QStringLiteral("AA"));
        const std::unique_ptr<QWidget> w = open(a, kind);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!menuEnabled(a, kind));
        type(w.get(), kind.editField, QStringLiteral("typed"));

        if (byDesktop) {
            QCloseEvent event;
            QApplication::sendEvent(w.get(), &event);
            QVERIFY(event.isAccepted());
        } else {
            click(w.get(), "cmdClose");
            QVERIFY(!w->isVisible());
        }
        QCOMPARE(shared.column(QStringLiteral("K1"), QLatin1String(kind.editColumn)),
                 QStringLiteral("typed"));
        QCOMPARE(shared.locks(), QStringList());
        QVERIFY(menuEnabled(a, kind));
        QCOMPARE(a.prompter().shown().size(), 0);
    }

    // Opened on an empty table, nothing is held; Close writes nothing, whatever another
    // workstation has added and taken meanwhile.
    void closeWithNothingOnView_data() { eachWindow(); }
    void closeWithNothingOnView() {
        const RecordWindowKind& kind = fetchKind();
        Shared shared(kind);
        Station a(shared.path(), QStringLiteral("AA"));
        const std::unique_ptr<QWidget> w = open(a, kind);
        QVERIFY(w);
        shared.add(QStringLiteral("K1"), QStringLiteral("ZZ"));

        click(w.get(), "cmdClose");
        QVERIFY(menuEnabled(a, kind));
        QCOMPARE(shared.locks(), QStringList{QStringLiteral("K1=ZZ")});
        QCOMPARE(a.prompter().shown().size(), 0);
    }

    // Transfer Data writes the window's file; the record on view stays on view and held, with
    // what was typed, saved first when the file holds it. Cancel in the Save dialog writes
    // nothing and saves nothing.
    void transferKeepsTheRecordOnView_data() { eachWindow(); }
    void transferKeepsTheRecordOnView() {
        const RecordWindowKind& kind = fetchKind();
        Shared shared(kind);
        shared.add(QStringLiteral("K1"));
        shared.add(QStringLiteral("K2"), QStringLiteral("ZZ"));
        Station a(shared.path(), QStringLiteral("AA"));
        const std::unique_ptr<QWidget> w = open(a, kind);
        type(w.get(), kind.editField, QStringLiteral("typed"));
        const QString path = a.file(QLatin1String(kind.file));

        if (kind.asksYear)
            a.prompter().answerInput(QStringLiteral("ALL"));
        click(w.get(), "cmdOutputToFile"); // the Save dialog cancelled
        QVERIFY(!QFile::exists(path));
        QCOMPARE(shared.column(QStringLiteral("K1"), QLatin1String(kind.editColumn)), QString());

        if (kind.asksYear)
            a.prompter().answerInput(QStringLiteral("ALL"));
        a.prompter().answerFile(path);
        click(w.get(), "cmdOutputToFile");
        QCOMPARE(a.prompter().messages(), QStringList());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written.contains("K1,"));
        QCOMPARE(written.contains(",typed,"), kind.savesBeforeTransfer);
        QCOMPARE(shared.column(QStringLiteral("K1"), QLatin1String(kind.editColumn)),
                 kind.savesBeforeTransfer ? QStringLiteral("typed") : QString());
        QCOMPARE(text(w.get(), kind.keyField), QStringLiteral("K1"));
        QCOMPARE(text(w.get(), kind.editField), QStringLiteral("typed"));
        QCOMPARE(shared.locks(), (QStringList{QStringLiteral("K1=AA"), QStringLiteral("K2=ZZ")}));
    }

    // The Help label opens the help text at the window's topic: clicked, by F1 anywhere in the
    // window, or by Space on the label.
    void helpOpensTheWindowsTopic_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("how");
        for (int i = 0; i < 3; ++i) {
            for (const char* how : {"click", "F1", "Space"})
                QTest::addRow("%s, %s", name(i), how) << i << QString::fromLatin1(how);
        }
    }
    void helpOpensTheWindowsTopic() {
        const RecordWindowKind& kind = fetchKind();
        QFETCH(QString, how);
        Shared shared(kind);
        shared.add(QStringLiteral("K1"));
        Station a(shared.path(), QStringLiteral("AA"));
        const std::unique_ptr<QWidget> w = open(a, kind);
        showActive(w.get());
        auto* help = control<QLabel>(w.get(), "Help");
        if (how == QLatin1String("click")) {
            QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
        } else if (how == QLatin1String("F1")) {
            QTest::keySequence(QApplication::focusWidget(), QKeySequence::HelpContents);
        } else {
            help->setFocus(Qt::TabFocusReason);
            QTest::keyClick(help, Qt::Key_Space);
        }
        QFile handOff(a.file(QLatin1String(HelpTopic::handOffFileName)));
        QVERIFY(handOff.open(QIODevice::ReadOnly));
        QCOMPARE(handOff.readAll(), QByteArray(kind.topic) + "\r\n");
        QCOMPARE(a.prompter().shown().size(), 0);
    }

private:
    static const char* name(int kind) {
        static const char* const names[] = {"Stock Record", "Vendors", "Stock Transactions"};
        return names[kind];
    }
    static void eachWindow() {
        QTest::addColumn<int>("kind");
        for (int i = 0; i < 3; ++i)
            QTest::newRow(name(i)) << i;
    }
    static const RecordWindowKind& fetchKind() {
        QFETCH(int, kind);
        return kinds[kind];
    }
};

QTEST_MAIN(RecordWindowsTest)
#include "tst_recordwindows.moc"
