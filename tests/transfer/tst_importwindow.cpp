// The Import Transfer Files window driven as its user drives it: choose, check, import, save the
// rejected lines.

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

#include "support/Station.h"
#include "support/TempDatabase.h"
#include "support/WindowControls.h"
#include "transfer/ImportWindow.h"

using namespace Qt::StringLiterals;

namespace {

// QVERIFY returns only from this helper when the open fails, so the test is marked failed but the
// caller goes on to its next step.
void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives the report lines in list order, so a test can read the summary at index 0 or look for any
// line with contains.
QStringList items(QWidget* window) {
    QStringList lines;
    auto* list = control<QListWidget>(window, "lstReport");
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Every line, the header included, ends in a comma. Against the database set up in the test, K1 is
// new, K2 differs from the stored 'Old' description and is changed, and K3 is rejected because
// "lots" is not a number: 1 new, 1 changed, 1 rejected, as the report states.
const QByteArray file = "Stock ID,Description,Quantity,Location,Retail Value,Cost Value,Supplier,\r\n"
                        "K1,Bolt,1,,0,0,,\r\n"
                        "K2,Changed,1,,0,0,,\r\n"
                        "K3,Nut,lots,,0,0,,\r\n";

} // namespace

class ImportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void chooseCheckImportSave() {
        TempDatabase data;
        // The stored K2 that the file's K2 line changes; without it the file would count 2 new and
        // 0 changed.
        data.db()->exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\") VALUES ('K2', 'Old')"_s);
        Station station(data.path(), u"AB"_s);
        const QString path = station.file(u"DOZazor.csv"_s);
        put(path, file);
        // open may return null, which the QVERIFY below catches; the unique_ptr owns the window
        // after that.
        std::unique_ptr<ImportWindow> window(ImportWindow::open(station.ws()));
        QVERIFY(window);
        window->show();
        QCOMPARE(window->objectName(), u"ImportTransferFiles"_s);
        QCOMPARE(window->windowTitle(), u"Import Transfer Files"_s);
        // Before a file is chosen, Import is off and Add Only is the default choice.
        QVERIFY(!control<QPushButton>(window.get(), "cmdImport")->isEnabled());
        QVERIFY(control<QRadioButton>(window.get(), "optAddOnly")->isChecked());

        // The scripted prompter's answer must be queued before the click that shows the file
        // dialog.
        station.prompter().answerFile(path);
        click(window.get(), "cmdChooseFile");
        QCOMPARE(control<QLabel>(window.get(), "lblKind")->text(),
                 u"Stock items, this program's form (UTF-8)"_s);
        QCOMPARE(control<QLabel>(window.get(), "lblFile")->text(), QDir::toNativeSeparators(path));
        const QStringList report = items(window.get());
        // Under Add Only the changed K2 is not written, so the update count is 0 though 1 line is
        // changed.
        QCOMPARE(report.value(0), u"3 lines checked: 1 new, 1 changed, 0 same, 1 rejected."_s);
        QVERIFY(report.contains(u"Import would add 1 records and update 0 records."_s));
        QVERIFY(report.contains(u"Line 4, Quantity \"lots\": it is not a number."_s));
        QVERIFY(control<QPushButton>(window.get(), "cmdImport")->isEnabled());
        QVERIFY(control<QPushButton>(window.get(), "cmdSaveRejected")->isEnabled());

        // Switching the option recounts the checked file without choosing it again: the changed K2
        // now counts as 1 update.
        control<QRadioButton>(window.get(), "optAddAndUpdate")->click();
        QVERIFY(items(window.get()).contains(u"Import would add 1 records and update 1 records."_s));

        station.prompter().answerMessage(Prompter::YesPressed);
        click(window.get(), "cmdImport");
        // The question names the database as its location shows it.
        QCOMPARE(station.prompter().messages().value(0),
                 u"Add 1 records and update 1 records in %1?"_s.arg(data.location().shown()));
        QVERIFY(items(window.get()).contains(u"Written: 1 added, 1 updated, 0 held and not updated."_s));
        // In RecordNo order the stored K2 comes first, updated in place to "Changed", and the
        // added K1 ("Bolt") follows it.
        QCOMPARE(column(data.db()->exec(u"SELECT \"Description\" FROM \"Stock\" ORDER BY \"RecordNo\""_s)),
                 (QStringList{u"Changed"_s, u"Bolt"_s}));
        // Once the file is written, Import is off again.
        QVERIFY(!control<QPushButton>(window.get(), "cmdImport")->isEnabled());

        // The rejected line as it stood, with its reason, in the program's form: mended, it
        // imports.
        const QString rejected = station.file(u"rejected.csv"_s);
        station.prompter().answerFile(rejected);
        click(window.get(), "cmdSaveRejected");
        QFile saved(rejected);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file keeps the rejected line as it was read and adds a Reason title and value
        // before the trailing comma.
        QCOMPARE(saved.readAll(),
                 "Stock ID,Description,Quantity,Location,Retail Value,Cost Value,Supplier,Reason,\r\n"
                 "K3,Nut,lots,,0,0,,it is not a number,\r\n"_ba);
        // The same file with the quantity mended; its Reason column is still there.
        put(rejected, "Stock ID,Description,Quantity,Location,Retail Value,Cost Value,Supplier,Reason,\r\n"
                      "K3,Nut,12,,0,0,,it is not a number,\r\n"_ba);
        station.prompter().answerFile(rejected);
        click(window.get(), "cmdChooseFile");
        // K3 is not in the database, so the mended line counts as new and nothing is rejected.
        QCOMPARE(items(window.get()).value(0), u"1 lines checked: 1 new, 0 changed, 0 same, 0 rejected."_s);
    }

    // A file that is not a transfer file is named in one message; nothing can be imported.
    void refusedFile() {
        TempDatabase data;
        Station station(data.path(), u"AB"_s);
        const QString path = station.file(u"other.csv"_s);
        // A header with no transfer titles.
        put(path, "ID,Name\r\n"_ba);
        std::unique_ptr<ImportWindow> window(ImportWindow::open(station.ws()));
        station.prompter().answerFile(path);
        click(window.get(), "cmdChooseFile");
        QVERIFY(station.prompter().messages().value(0).contains(u"not the header of a transfer file"_s));
        // After the refusal, both Import and Save Rejected stay off.
        QVERIFY(!control<QPushButton>(window.get(), "cmdImport")->isEnabled());
        QVERIFY(!control<QPushButton>(window.get(), "cmdSaveRejected")->isEnabled());
    }
};

QTEST_MAIN(ImportWindowTest)
#include "tst_importwindow.moc"
