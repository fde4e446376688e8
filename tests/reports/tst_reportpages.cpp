/*
 * Checks that a made report is cut into pages correctly and written to a PDF file that reads back
 * whole. The make helper runs ReportMaker with a fixed US English number format, a fixed database
 * name and time, and an A4 page. It works on a temporary database filled by fillMany or by the
 * fixture's small inventory. Each MadeReport is checked page by page against its own PageLayout,
 * or handed to ReportOutput::writePdf, and the file is read back as text through the pdftotext
 * helpers. The ScriptedPrompter makes every progress and can be told to stop one at a given step,
 * which drives the tests of stopping.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "PdfText.h"
#include "ReportFixture.h"
#include "reports/MadeReport.h"
#include "reports/ReportNumbers.h"
#include "reports/ReportOutput.h"
#include "shell/ScriptedPrompter.h"
#include "support/TempDatabase.h"

using namespace Qt::StringLiterals;

// Reports on pages: the page layout, the pages kept aside, the PDF file.
class ReportPagesTest : public QObject {
    Q_OBJECT

    const ReportNumbers numbers_{QLocale(QLocale::English, QLocale::UnitedStates)};
    // Makes every progress in this class. A stop point set with stopProgressAt applies to the
    // progress it hands out after that call.
    ScriptedPrompter prompter_;
    // One temporary folder for the whole test object, removed with it. Each test writes under a
    // name of its own inside it.
    QTemporaryDir folder_;

    // The fixed name and time make the heading text in the PDF comparable word for word. The
    // result is null when the progress is stopped, which stoppedReportKeepsNothing relies on.
    std::shared_ptr<const MadeReport> make(Database& db, const ReportOptions& options = {}) {
        // Held until make returns, so the progress covers the whole of ReportMaker::make.
        const std::unique_ptr<Progress> progress = prompter_.progress(u"Reports"_s, u"Items read:"_s);
        const ReportMaker::Result made =
            ReportMaker::make(db, {options, u"inventory.db"_s, QDateTime(QDate(2026, 3, 14), QTime(10, 15))},
                              numbers_, QPageSize(QPageSize::A4), *progress);
        return made.report;
    }

    // `count` items of each of three vendors, with a few long descriptions.
    static void fillMany(Database& db, int count) {
        // All three vendors and their items are written in one transaction.
        db.transaction([&] {
            for (int v = 1; v <= 3; ++v) {
                addVendor(db, u"V%1"_s.arg(v), u"Vendor %1"_s.arg(v));
                // References are padded to four digits, e.g. V1-0007 before V1-0012, so text order
                // matches insertion order for the sorted check in linesGoOnPages. i % 50 == 7
                // picks i = 7, 57 and 107 when count is 150: three long descriptions per vendor,
                // nine in all.
                for (int i = 0; i < count; ++i)
                    addItem(db, u"V%1-%2"_s.arg(v).arg(i, 4, 10, QLatin1Char('0')),
                            i % 50 == 7 ? u"A long description "_s.repeated(30) : u"Item %1"_s.arg(i), i % 9,
                            1.25, 2.5, u"V%1"_s.arg(v), u"Row %1"_s.arg(i % 4));
            }
        });
    }

    // Joins a file name onto the shared temporary folder.
    QString path(const QString& name) const { return QDir(folder_.path()).filePath(name); }

private slots:
    void initTestCase() {
        // A failure in initTestCase skips every test of the class, and the PDF tests read their
        // files back only through pdftotext.
        QVERIFY2(hasPdfToText(), "pdftotext is missing (scripts/install-packages.sh installs poppler-utils)");
    }

    // Every item once, in order; no page fuller than its room; a heading never alone at a page's
    // foot; a group that goes on over a page break named again at the top of the next page.
    void linesGoOnPages() {
        TempDatabase made;
        // 150 items for each of 3 vendors gives 450 items, enough for more than five pages.
        fillMany(*made.db(), 150);
        const std::shared_ptr<const MadeReport> report = make(*made.db());
        QVERIFY(report);
        const PageLayout& layout = report->layout();
        QVERIFY(report->pageCount() > 5);
        QStringList refs;
        int continued = 0;
        int wrapped = 0;
        for (int index = 0; index < report->pageCount(); ++index) {
            const ReportPage page = report->page(index);
            QVERIFY(!page.lines.isEmpty());
            // The first line's space above is taken off, so the sum measures the page as laid out
            // without a gap at its top.
            qreal used = -layout.spaceAbove(page.lines.first().kind);
            for (const ReportLine& line : page.lines) {
                used += layout.height(line);
                if (line.kind == ReportLine::Kind::Item) {
                    refs << line.cells.first();
                    const QString& description = line.cells.at(1);
                    if (description.contains(u'\n')) {
                        ++wrapped;
                        // A wrapped description keeps fewer line breaks than wrapLimit and ends in
                        // an ellipsis, so over-long text is cut rather than run on.
                        QVERIFY(description.count(u'\n') < PageLayout::wrapLimit);
                        QVERIFY(description.endsWith(QChar(0x2026)));
                    }
                }
            }
            // The room differs on the first page because bodyTop takes the report head and whether
            // the page is the first. The 0.01 allows for rounding in the summed heights.
            QVERIFY2(used <= layout.bodyBottom() - layout.bodyTop(report->head(), index == 0) + 0.01,
                     qPrintable(u"page %1"_s.arg(index + 1)));
            QVERIFY(page.lines.last().kind != ReportLine::Kind::Heading);
            const ReportLine& first = page.lines.first();
            // Counts headings that repeat a group at the top of a later page, marked by the ",
            // continued" ending.
            if (index > 0 && first.kind == ReportLine::Kind::Heading &&
                first.cells.first().endsWith(u", continued"))
                ++continued;
        }
        // 3 vendors × 150 items = 450, so no item is lost or repeated across pages.
        QCOMPARE(refs.size(), 450);
        QStringList sorted = refs;
        sorted.sort();
        // The padded references come back in the order they were stored, so pages keep the items
        // in order.
        QCOMPARE(refs, sorted);
        QVERIFY(continued > 0);
        // Nine, one for each long description chosen in fillMany.
        QCOMPARE(wrapped, 9);
    }

    void pdfHoldsTheReport() {
        TempDatabase made;
        fillSmallInventory(*made.db());
        const std::shared_ptr<const MadeReport> report = make(*made.db());
        QVERIFY(report);
        // The small inventory fits on one page, so "Page 1 of 1" is expected below.
        QCOMPARE(report->pageCount(), 1);
        const QString file = path(u"stock.pdf"_s);
        const std::unique_ptr<Progress> progress = prompter_.progress(u"PDF"_s, u"Pages:"_s);
        const ReportOutput::PdfResult written = ReportOutput::writePdf(*report, file, *progress);
        QVERIFY(!written.stopped);
        QCOMPARE(written.failure, QString());
        QVERIFY(isWholePdf(file));
        // An empty string means pdftotext raised no complaint about the file.
        QCOMPARE(pdfComplaints(file), QString());
        const QString text = pdfText(file);
        for (const QString& expected :
             {u"Stock value by vendor"_s, u"Database: inventory.db"_s,
              u"Made Saturday, March 14, 2026 10:15 AM"_s, u"Subtotal, Zürich Fasteners (V2): 3 items"_s,
              u"Grand total: 7 items"_s, u"29.00"_s, u"71.00"_s, u"No vendor or vendor not on file"_s,
              ReportNumbers::markNote(), u"Page 1 of 1"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" is not in:\n"_s + text));
        // A line of the table reads across.
        QVERIFY(text.contains(QRegularExpression(u"K1 +Widget +5 +1\\.10 +2\\.00 +5\\.50 +10\\.00"_s)));
    }

    // A vendor's name in any script is in the PDF file's text, which poppler reads and draws
    // without a complaint: set by the program's own writer where its font sets every character
    // alone, by Qt's where the text needs shaping, placed marks or right-to-left order.
    void pdfSetsEveryScript_data() {
        // ownWriter tells which writer should have set the name: the program's own writer, or Qt's
        // for text that needs shaping.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ownWriter");
        QTest::newRow("latin") << u"Łódź Śruby & (Nuts) \\ 50%"_s << true;
        QTest::newRow("greek") << u"Ελληνικά Εργαλεία"_s << true;
        QTest::newRow("cyrillic") << u"Москва Крепёж"_s << true;
        QTest::newRow("right to left") << u"כלים שלום"_s << false;
        QTest::newRow("placed mark") << u"Cafe\u0301 Tools"_s << false;
    }

    void pdfSetsEveryScript() {
        QFETCH(QString, name);
        QFETCH(bool, ownWriter);
        TempDatabase made;
        made.db()->transaction([&] {
            addVendor(*made.db(), u"V1"_s, name);
            addItem(*made.db(), u"K1"_s, u"Widget"_s, 5, 1.10, 2.00, u"V1"_s, u"Shelf"_s);
        });
        const std::shared_ptr<const MadeReport> report = make(*made.db());
        QVERIFY(report);
        const QString file = path(u"script.pdf"_s);
        const std::unique_ptr<Progress> progress = prompter_.progress(u"PDF"_s, u"Pages:"_s);
        const ReportOutput::PdfResult written = ReportOutput::writePdf(*report, file, *progress);
        QCOMPARE(written.failure, QString());
        QVERIFY(isWholePdf(file));
        QCOMPARE(pdfComplaints(file), QString());
        // Both sides are brought to composed form, so the placed-mark row, an e followed by a
        // combining accent, matches however the extracted text comes back.
        const QString text = pdfText(file).normalized(QString::NormalizationForm_C);
        const QString expected = name.normalized(QString::NormalizationForm_C);
        QVERIFY2(text.contains(expected), qPrintable(expected + u" is not in:\n"_s + text));
        // The Producer entry matches the program's own mark exactly when its own writer made the
        // file.
        QCOMPARE(pdfInfo(file, u"Producer"_s) == u"Inventory Control", ownWriter);
    }

    // Stopped while it is written, the file is not there, or stays as it was.
    void stoppedPdfWritesNothing() {
        TempDatabase made;
        // 300 items per vendor gives more than three pages, so a stop at step 2 lands while pages
        // are still being written.
        fillMany(*made.db(), 300);
        const std::shared_ptr<const MadeReport> report = make(*made.db());
        QVERIFY(report && report->pageCount() > 3);
        // A folder of its own, so the file listing at the end sees only what this test wrote.
        const QString folder = path(u"stopped"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(u"stopped.pdf"_s);
        // The first run has no file beforehand. The second run starts with an older file whose
        // bytes must survive the stopped write.
        for (const QByteArray& before : {QByteArray(), QByteArray("an older report")}) {
            if (!before.isEmpty()) {
                QFile old(file);
                QVERIFY(old.open(QIODevice::WriteOnly));
                old.write(before);
            }
            // Armed again before each progress is made, since each run needs its own stop.
            prompter_.stopProgressAt(2);
            const std::unique_ptr<Progress> progress = prompter_.progress(u"PDF"_s, u"Pages:"_s);
            const ReportOutput::PdfResult written = ReportOutput::writePdf(*report, file, *progress);
            QVERIFY(written.stopped);
            QCOMPARE(written.failure, QString());
            QFile kept(file);
            if (before.isEmpty()) {
                QVERIFY(!kept.exists());
            } else {
                QVERIFY(kept.open(QIODevice::ReadOnly));
                QCOMPARE(kept.readAll(), before);
            }
            // No leftover partial or temporary file is in the folder beside the one expected.
            QCOMPARE(QDir(folder).entryList(QDir::Files),
                     before.isEmpty() ? QStringList() : QStringList{u"stopped.pdf"_s});
        }
    }

    void stoppedReportKeepsNothing() {
        TempDatabase made;
        fillMany(*made.db(), 10);
        // With 30 items, a stop at step 5 comes while the items are still being read, and make
        // returns no report.
        prompter_.stopProgressAt(5);
        QVERIFY(!make(*made.db()));
    }

    void pdfThatCannotBeWritten() {
        TempDatabase made;
        fillSmallInventory(*made.db());
        const std::shared_ptr<const MadeReport> report = make(*made.db());
        const std::unique_ptr<Progress> progress = prompter_.progress(u"PDF"_s, u"Pages:"_s);
        const ReportOutput::PdfResult written =
            ReportOutput::writePdf(*report, path(u"no such folder/report.pdf"_s), *progress);
        QVERIFY(!written.stopped);
        QVERIFY(!written.failure.isEmpty());
    }
};

QTEST_MAIN(ReportPagesTest)
#include "tst_reportpages.moc"
