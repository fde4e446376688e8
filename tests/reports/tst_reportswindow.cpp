/*
 * Drives the Reports window through its named controls as a user would: choosing a report and its
 * options, then Show, Print or PDF. A ScriptedPrompter stands in for every message box, file
 * dialog, print dialog and progress. init fills a fresh temporary database with the small
 * inventory, opens a Station on it, registers and shows the window, and fixes the workstation
 * clock. cleanup discards the windows before dropping the station and then the database. Results
 * are read back through the preview's MadeReport, the page label, the written files and the
 * prompter's record of what it showed.
 */
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

#include "PdfText.h"
#include "ReportFixture.h"
#include "reports/MadeReport.h"
#include "reports/ReportPreview.h"
#include "reports/ReportsRegistration.h"
#include "reports/ReportsWindow.h"
#include "shell/HelpTopic.h"
#include "shell/NumericCheck.h"
#include "shell/StoredListModel.h"
#include "shell/Workstation.h"
#include "store/Clock.h"
#include "support/Station.h"
#include "support/TempDatabase.h"
#include "support/WindowControls.h"

using namespace Qt::StringLiterals;

// The Reports window driven as its user drives it.
class ReportsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> made_;
    // Owns the workstation, its folder and its prompter. It is rebuilt for each test.
    std::unique_ptr<Station> station_;
    // Owned by the workstation's window list, and not valid after cleanup calls discardAll.
    ReportsWindow* window_ = nullptr;

    ScriptedPrompter& prompter() { return station_->prompter(); }
    // A path inside the station's folder.
    QString file(const QString& name) const { return station_->file(name); }

    // Index 0 is Stock value, 1 is Low stock, and 2 is the items of one vendor, as the data rows
    // below use them.
    void chooseReport(int index) { control<QComboBox>(window_, "cboReport")->setCurrentIndex(index); }
    void chooseVendor(const QString& id) {
        auto* combo = control<QComboBox>(window_, "cboVendor");
        // The vendor list is a StoredListModel, so the row is found by the vendor's key rather
        // than by its shown text.
        combo->setCurrentIndex(static_cast<StoredListModel*>(combo->model())->rowOfKey(id));
    }
    QString shownTitle() const {
        const auto& report = window_->preview()->report();
        // An empty title stands for no report on view.
        return report ? report->head().title : QString();
    }
    // Reads the report unchecked, so it is called only after a report has been shown.
    QString shownTime() const { return window_->preview()->report()->head().madeAt; }

private slots:
    void init() {
        made_ = std::make_unique<TempDatabase>();
        // The data is in place before the Station opens the database.
        fillSmallInventory(*made_->db());
        station_ = std::make_unique<Station>(made_->path(), u"AB"_s);
        registerReportsWindow(station_->ws().windows());
        window_ = qobject_cast<ReportsWindow*>(station_->ws().windows().show(u"Reports"_s));
        QVERIFY(window_);
        // Set before any report is made, so every heading carries the same made time unless a test
        // moves the clock.
        station_->ws().setClock(Clock([] { return QDateTime(QDate(2026, 3, 14), QTime(10, 15)); }));
    }
    void cleanup() {
        // Windows go first, while the workstation that owns them is still alive. The database is
        // removed last.
        station_->ws().windows().discardAll();
        station_.reset();
        made_.reset();
    }

    void opensWithItsControls() {
        QCOMPARE(window_->objectName(), u"Reports"_s);
        QCOMPARE(window_->windowTitle(), u"Reports"_s);
        QVERIFY(window_->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(window_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); // resizable
        auto* reports = control<QComboBox>(window_, "cboReport");
        QCOMPARE(reports->count(), 3);
        QCOMPARE(reports->currentText(), u"Stock value"_s);
        QVERIFY(control<QRadioButton>(window_, "optByVendor")->isChecked());
        // The low stock threshold starts at 5.
        QCOMPARE(text(window_, "txtThreshold"), u"5"_s);
        QCOMPARE(control<HelpLabel>(window_, "Help")->marker(), u"** Reports **"_s);
        for (const char* name : {"cmdShow", "cmdPrint", "cmdPdf"})
            QVERIFY(control<QPushButton>(window_, name)->isEnabled());
        // No report exists until Show, PDF or Print makes one, and the page label is empty until
        // then.
        QVERIFY(!window_->preview()->report());
        QCOMPARE(control<QLabel>(window_, "lblPage")->text(), QString());

        // Only the options of the report chosen show, beside it.
        showActive(window_);
        // isVisible is true only for a window that is shown, hence showActive above.
        QVERIFY(control<QRadioButton>(window_, "optByLocation")->isVisible());
        chooseReport(1);
        QVERIFY(!control<QRadioButton>(window_, "optByLocation")->isVisible());
        QVERIFY(control<QLineEdit>(window_, "txtThreshold")->isVisible());
        chooseReport(2);
        QVERIFY(control<QComboBox>(window_, "cboVendor")->isVisible());
        // The fixture has two vendors, listed as "name | id".
        QCOMPARE(control<QComboBox>(window_, "cboVendor")->count(), 2);
        QCOMPARE(control<QComboBox>(window_, "cboVendor")->itemText(0), u"Bolts & Nuts | V1"_s);

        // Reports take no lock and leave the database as it was.
        QCOMPARE(made_->heldLocks("Stock", "StockRef"), QStringList());
        // Opening the window shows no message.
        QCOMPARE(prompter().messages(), QStringList());
    }

    void showsEachReport_data() {
        QTest::addColumn<int>("report");
        // For report 0, the name of a radio button to check. For report 2, the key of the vendor
        // to choose.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("title");
        QTest::newRow("stock value by vendor") << 0 << QString() << u"Stock value by vendor"_s;
        QTest::newRow("stock value by location") << 0 << u"optByLocation"_s << u"Stock value by location"_s;
        QTest::newRow("low stock") << 1 << QString() << u"Low stock: quantity at most 5"_s;
        QTest::newRow("a vendor's items") << 2 << u"V2"_s << u"Items of vendor Zürich Fasteners (V2)"_s;
    }
    void showsEachReport() {
        QFETCH(int, report);
        QFETCH(QString, option);
        QFETCH(QString, title);
        chooseReport(report);
        if (report == 0 && !option.isEmpty())
            control<QRadioButton>(window_, qPrintable(option))->setChecked(true);
        if (report == 2)
            chooseVendor(option);
        click(window_, "cmdShow");
        QCOMPARE(prompter().messages(), QStringList());
        QCOMPARE(shownTitle(), title);
        QCOMPARE(window_->preview()->report()->head().database, made_->path());
        // Each of these reports of the small inventory fits on one page.
        QCOMPARE(control<QLabel>(window_, "lblPage")->text(), u"Page 1 of 1"_s);
        // The report was read with a progress the user could stop.
        QCOMPARE(prompter().shown().last().box, ScriptedPrompter::Shown::Progress);
    }

    void thresholdTakesNumbersOnly() {
        chooseReport(1);
        type(window_, "txtThreshold", u"lots"_s);
        click(window_, "cmdShow");
        // Text that is not a number gives the numeric-check message, sets the field to 0, and the
        // report is still made with 0.
        QCOMPARE(prompter().messages(), QStringList{NumericCheck::message()});
        QCOMPARE(text(window_, "txtThreshold"), u"0"_s);
        QCOMPARE(shownTitle(), u"Low stock: quantity at most 0"_s);

        type(window_, "txtThreshold", u" 3 "_s); // a number with blanks is taken as typed
        click(window_, "cmdShow");
        QCOMPARE(shownTitle(), u"Low stock: quantity at most 3"_s);
    }

    void vendorsItemsNeedAVendorOnFile() {
        chooseReport(2);
        click(window_, "cmdShow");
        QCOMPARE(prompter().messages(), QStringList{u"Choose the vendor whose items the report lists."_s});
        QVERIFY(!window_->preview()->report());
        click(window_, "cmdPdf"); // said before any file is asked for
        // Two boxes in all, the message from Show and this one: no file dialog came first.
        QCOMPARE(prompter().shown().size(), 2);
        QCOMPARE(prompter().shown().last().box, ScriptedPrompter::Shown::Message);

        // Deleted by another workstation since the list was read.
        chooseVendor(u"V1"_s);
        // Removed straight through the database, as another workstation would, while the window
        // still lists V1.
        made_->db()->exec(u"DELETE FROM \"Supplier\" WHERE \"SupplierID\" = 'V1'"_s);
        prompter().clear();
        click(window_, "cmdShow");
        QCOMPARE(prompter().messages(),
                 QStringList{u"The vendor V1 is no longer in the database: the report was not made."_s});
        QVERIFY(!window_->preview()->report());
        // After the failure the vendor list is read again and holds only the one vendor left.
        QCOMPARE(control<QComboBox>(window_, "cboVendor")->count(), 1); // the list read afresh
    }

    void savesPdf() {
        QVERIFY2(hasPdfToText(), "pdftotext is missing (scripts/install-packages.sh installs poppler-utils)");
        // A name without an ending gets ".pdf".
        prompter().answerFile(file(u"value"_s));
        click(window_, "cmdPdf");
        QCOMPARE(prompter().messages(), QStringList());
        const ScriptedPrompter::Shown& dialog = prompter().shown().first();
        QCOMPARE(dialog.box, ScriptedPrompter::Shown::SaveFile);
        // The default file name comes from the report's name, with .pdf, in the station folder.
        QCOMPARE(dialog.defaultText, file(u"Stock value.pdf"_s));
        QCOMPARE(dialog.filter, u"PDF files (*.pdf)"_s);
        const QString pdf = file(u"value.pdf"_s);
        QVERIFY(isWholePdf(pdf));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"Stock value by vendor"_s));
        QVERIFY(text.contains(u"Subtotal, Bolts & Nuts (V1): 2 items"_s));
        QVERIFY(text.contains(u"Grand total: 7 items"_s));
        // Saving made the report, which the preview now shows.
        QCOMPARE(shownTitle(), u"Stock value by vendor"_s);
    }

    void asksBeforeReplacingAFile() {
        const QString pdf = file(u"report.pdf"_s);
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
        old.close();

        prompter().answerFile(pdf);
        // No keeps the old file's bytes. The second attempt below answers Yes and replaces it.
        prompter().answerMessage(Prompter::NoPressed);
        click(window_, "cmdPdf");
        QCOMPARE(prompter().messages(),
                 QStringList{u"The file %1 already exists.\nDo you want to replace it?"_s.arg(pdf)});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("kept"));
        old.close();

        prompter().clear();
        prompter().answerFile(pdf);
        prompter().answerMessage(Prompter::YesPressed);
        click(window_, "cmdPdf");
        QVERIFY(isWholePdf(pdf));

        // Never the database file.
        if (!TestEngine::onServer()) {
            prompter().clear();
            // Only a database kept in a file can be chosen this way, hence the test on the engine.
            prompter().answerFile(made_->path());
            prompter().answerMessage(Prompter::YesPressed);
            click(window_, "cmdPdf");
            QCOMPARE(prompter().messages(),
                     QStringList{u"The PDF file %1 could not be written: it is the database file."_s.arg(
                         made_->path())});
            // The database still opens, so nothing was written over it.
            QVERIFY(made_->openAnother());
        }
    }

    // Stopped while the report is read or while the file is written: nothing is written.
    void stoppedReportWritesNothing() {
        const QString pdf = file(u"stopped.pdf"_s);
        // While it is read: nothing shows either.
        prompter().answerFile(pdf);
        // Stops during reading, so no report is made and none is previewed.
        prompter().stopProgressAt(1);
        click(window_, "cmdPdf");
        QVERIFY(!window_->preview()->report());
        // While the file is written, the report read whole.
        prompter().answerFile(pdf);
        // The next two progresses take these stops in turn. Reading, given 1000, runs to its end.
        // Writing is stopped at once, so the report is shown but no file stays.
        prompter().stopProgressAt(1000);
        prompter().stopProgressAt(0);
        click(window_, "cmdPdf");
        QCOMPARE(shownTitle(), u"Stock value by vendor"_s);
        QCOMPARE(prompter().messages(), QStringList());
        // No PDF file of any name remains in the station folder.
        QCOMPARE(QDir(station_->folder()).entryList({u"*.pdf"_s}, QDir::Files), QStringList());
    }

    // Print and Save write the report on view when the options still ask for it; other options
    // make another.
    void writesTheReportOnView() {
        click(window_, "cmdShow");
        const QLocale locale = QLocale::system();
        const QString firstDay = locale.toString(QDate(2026, 3, 14), QLocale::LongFormat);
        const QString secondDay = locale.toString(QDate(2026, 3, 15), QLocale::LongFormat);
        const QString firstTime = shownTime();
        // Built with the system locale, as the heading is, so the test holds on any locale.
        QCOMPARE(firstTime, firstDay + u' ' + locale.toString(QTime(10, 15), QLocale::ShortFormat));
        // From here on, a new report would carry the next day's date.
        station_->ws().setClock(Clock([] { return QDateTime(QDate(2026, 3, 15), QTime(9, 0)); }));
        // Leaving the report and coming back keeps its options, so the PDF is written from the
        // report on view with the first day's time.
        chooseReport(1); // the options of another report do not count...
        chooseReport(0);
        prompter().answerFile(file(u"a.pdf"_s));
        click(window_, "cmdPdf");
        QCOMPARE(shownTime(), firstTime);
        QVERIFY(pdfText(file(u"a.pdf"_s)).contains(firstDay));

        // Changing an option of this report makes a new report, which takes the new clock's day.
        control<QRadioButton>(window_, "optByLocation")->setChecked(true); // ...its own do
        prompter().answerFile(file(u"b.pdf"_s));
        click(window_, "cmdPdf");
        QCOMPARE(shownTitle(), u"Stock value by location"_s);
        QVERIFY(pdfText(file(u"b.pdf"_s)).contains(secondDay));
    }

    void printsThroughThePrintDialog() {
        const QString printed = file(u"printed.pdf"_s);
        int pages = 0;
        // Any dialog other than the print dialog is rejected. The print dialog records its page
        // count and is pointed at a PDF file, so the printed pages can be read back.
        prompter().answerDialog([&](QDialog& dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            if (!print)
                return int(QDialog::Rejected);
            pages = print->maxPage();
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(printed);
            return int(QDialog::Accepted);
        });
        click(window_, "cmdPrint");
        QCOMPARE(prompter().messages(), QStringList());
        // maxPage matches the one page of the small inventory's report.
        QCOMPARE(pages, 1);
        QVERIFY(isWholePdf(printed));
        QVERIFY(pdfText(printed).contains(u"Stock value by vendor"_s));

        // Cancelled, nothing is printed.
        QFile::remove(printed);
        // This time the dialog is not accepted, and no file appears.
        click(window_, "cmdPrint");
        QCOMPARE(prompter().shown().last().box, ScriptedPrompter::Shown::Dialog);
        QCOMPARE(prompter().shown().last().title, u"Print Report"_s);
        QVERIFY(!QFile::exists(printed));
    }
};

QTEST_MAIN(ReportsWindowTest)
#include "tst_reportswindow.moc"
