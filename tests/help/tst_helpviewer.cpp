/*
 * Tests the help viewer window end to end through a real Workstation. Each test writes help text
 * (VORivodUrer.txt) and, in most tests, a topic hand-off (HelpModuleItem.ini) into a temporary
 * program folder. It then builds a Workstation on that folder with the shared ScriptedPrompter,
 * opens the viewer through the window registry and inspects the list widget it gets back. init
 * clears the prompter before every test, so messages() holds only what the current test caused.
 * Tests that get a viewer discard every window before the Workstation and the folder go out of
 * scope.
 */
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "help/HelpViewer.h"
#include "shell/HelpTopic.h"
#include "shell/ScriptedPrompter.h"
#include "shell/ShippedFiles.h"
#include "shell/TextFile.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The topic heading most tests hand off; a help line holding this text, with the same letter case,
// counts as a match.
const QString marker = QStringLiteral("** Vendors **");

// `count` lines of help text; `marked` lines hold the given texts instead.
QStringList helpLines(int count, const QHash<int, QString>& marked = {}) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << marked.value(i, QStringLiteral("help line %1").arg(i));
    return lines;
}

} // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT

    ScriptedPrompter prompter_;

    // A failing QVERIFY returns only from this helper, so the calling test goes on to its own
    // checks.
    static void write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Every line, the last included, ends in CR LF; crlf({"a", "b"}) gives a, CR LF, b, CR LF.
    static QByteArray crlf(const QStringList& lines) {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += line.toUtf8() + "\r\n";
        return bytes;
    }
    // Opens the viewer the way a Help label does and returns its list (the viewer shown).
    QListWidget* openViewer(Workstation& ws) {
        // The factory may give back null; show() then yields no window, and the refusal tests rely
        // on that.
        ws.windows().add(QStringLiteral("VORivodUrer"),
                         [](Workstation& w) -> QWidget* { return HelpViewer::open(w); });
        QWidget* viewer = ws.windows().show(QStringLiteral("VORivodUrer"));
        if (!viewer)
            return nullptr;
        // Waiting for exposure lets the viewer lay out and set its scroll position before topItem
        // reads it; a window never exposed counts as not opened.
        if (!QTest::qWaitForWindowExposed(viewer))
            return nullptr;
        return viewer->findChild<QListWidget*>(QStringLiteral("lstHelp"));
    }
    // The row under viewport point (1, 1) is the first row shown; an empty list gives -1.
    static int topItem(QListWidget* list) { return list->indexAt(QPoint(1, 1)).row(); }

private slots:
    void init() { prompter_.clear(); }

    void scrollsTheLastMatchToTheTop_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("top");
        const QString mention = QStringLiteral("See ") + marker + QStringLiteral(" for vendors.");
        // With two matches the later one wins: the top is row 40, not row 3.
        QTest::newRow("lines 3 and 40") << helpLines(200, {{3, marker}, {40, marker}}) << 40;
        QTest::newRow("only the first line") << helpLines(200, {{0, marker}}) << 0;
        QTest::newRow("not found") << helpLines(200) << 0;
        // Matching is case-sensitive, so lower-case vendors is no match and the list stays at row
        // 0.
        QTest::newRow("other letter case") << helpLines(200, {{40, QStringLiteral("** vendors **")}}) << 0;
        // A line that holds the marker among other words still counts as a match.
        QTest::newRow("among other words") << helpLines(200, {{3, marker}, {60, mention}}) << 60;
        // A match far past 32767 must still scroll exactly to its row, 35000.
        QTest::newRow("beyond 32767") << helpLines(40000, {{35000, marker}}) << 35000;
        // Empty lines stay items, so the marker keeps index 2 and becomes the top row.
        QTest::newRow("empty lines are items")
            << QStringList{u""_s, u""_s, marker, u""_s, u"text"_s} + helpLines(100) << 2;
    }
    void scrollsTheLastMatchToTheTop() {
        QFETCH(QStringList, lines);
        QFETCH(int, top);
        QTemporaryDir dir;
        write(dir, "VORivodUrer.txt", crlf(lines));
        write(dir, "HelpModuleItem.ini", crlf({marker}));
        Workstation ws(dir.path(), prompter_);
        QListWidget* list = openViewer(ws);
        QVERIFY(list);
        // One item for each line, in file order.
        QCOMPARE(list->count(), lines.size());
        QCOMPARE(list->item(2)->text(), lines.at(2));
        QCOMPARE(topItem(list), top);
        // The scroll bar counts in items, so its value equals the top row.
        QCOMPARE(list->verticalScrollBar()->value(), top);
        // None of these cases may raise a message.
        QCOMPARE(prompter_.messages(), QStringList());
        ws.windows().discardAll();
    }

    void aMatchNearTheEndShowsTheLastPage() {
        QTemporaryDir dir;
        const QStringList lines = helpLines(200, {{198, marker}});
        write(dir, "VORivodUrer.txt", crlf(lines));
        write(dir, "HelpModuleItem.ini", crlf({marker}));
        Workstation ws(dir.path(), prompter_);
        QListWidget* list = openViewer(ws);
        QVERIFY(list);
        // The list scrolls only as far as its last page: the match shows, below the top.
        QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
        // With 200 rows and a match at 198, the last page starts somewhere between row 150 and the
        // match itself.
        QVERIFY(topItem(list) > 150);
        QVERIFY(topItem(list) < 198);
        // Row 199, the very last, lies wholly inside the viewport.
        const QRect last = list->visualItemRect(list->item(199));
        QVERIFY(list->viewport()->rect().contains(last));
        ws.windows().discardAll();
    }

    void handOffFile_data() {
        QTest::addColumn<QByteArray>("handOff"); // "<none>": no file
        QTest::addColumn<int>("top");
        // No hand-off file, an empty first line and an empty file all leave the list at row 0.
        QTest::newRow("missing") << QByteArray("<none>") << 0;
        QTest::newRow("empty line") << QByteArray("\r\n") << 0;
        QTest::newRow("empty file") << QByteArray() << 0;
        // Only the first line names the topic: Stock Record at row 10 wins over the marker at row
        // 20, which is on the second line.
        QTest::newRow("only the first line counts")
            << crlf({QStringLiteral("** Stock Record **"), marker}) << 10;
    }
    void handOffFile() {
        QFETCH(QByteArray, handOff);
        QFETCH(int, top);
        QTemporaryDir dir;
        write(dir, "VORivodUrer.txt",
              crlf(helpLines(100, {{10, QStringLiteral("** Stock Record **")}, {20, marker}})));
        if (handOff != "<none>")
            write(dir, "HelpModuleItem.ini", handOff);
        Workstation ws(dir.path(), prompter_);
        QListWidget* list = openViewer(ws);
        QVERIFY(list);
        QCOMPARE(topItem(list), top);
        ws.windows().discardAll();
    }

    void emptyHelpFile() {
        QTemporaryDir dir;
        write(dir, "VORivodUrer.txt", QByteArray());
        write(dir, "HelpModuleItem.ini", crlf({marker}));
        Workstation ws(dir.path(), prompter_);
        QListWidget* list = openViewer(ws);
        QVERIFY(list);
        // An empty help file opens an empty list, not a refusal.
        QCOMPARE(list->count(), 0);
        QCOMPARE(prompter_.messages(), QStringList());
        ws.windows().discardAll();
    }

    void olderWorkstationsHelpText() {
        QTemporaryDir dir;
        // The three endings CR LF, lone LF and lone CR each end a line.
        write(dir, "VORivodUrer.txt", QByteArray("Caf\xE9 stock\r\n** Vendors **\nlast\rline"));
        write(dir, "HelpModuleItem.ini", crlf({marker}));
        Workstation ws(dir.path(), prompter_);
        QListWidget* list = openViewer(ws);
        QVERIFY(list);
        // The four items are Café stock, the marker, last and line.
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(0)->text(), QStringLiteral(u"Café stock"));
        QCOMPARE(list->item(3)->text(), QStringLiteral("line"));
        ws.windows().discardAll();
    }

    void missingHelpFileShowsTheShippedText() {
        // No help text is written to the folder in this test, so the viewer must show the shipped
        // copy, read here with the viewer's own size limit.
        const TextFile::ReadResult shipped =
            TextFile::read(ShippedFiles::path(QStringLiteral("VORivodUrer.txt")), HelpViewer::sizeLimit);
        QVERIFY(shipped.exists);
        QVERIFY(shipped.lines.size() > 50);
        // Every topic of the program opens at its own heading line.
        for (const char* title :
             {"Stock Record", "Vendors", "Stock Transactions", "Reports", "Clear Database Locks",
              "Import Transfer Files", "Repair Databases", "Set Database Path", "Set Database Lock"}) {
            const QString topic = QStringLiteral("** %1 **").arg(QString::fromLatin1(title));
            QTemporaryDir dir;
            write(dir, "HelpModuleItem.ini", crlf({topic}));
            Workstation ws(dir.path(), prompter_);
            QListWidget* list = openViewer(ws);
            QVERIFY(list);
            QCOMPARE(list->count(), shipped.lines.size());
            const int heading = int(shipped.lines.indexOf(topic, 0));
            QVERIFY2(heading > 0, qPrintable(topic));
            const int top = topItem(list);
            // Either the heading is the top row, or the list stands at its last page, where a
            // heading near the end cannot reach the top.
            QVERIFY2(top == heading ||
                         list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum(),
                     qPrintable(topic));
            // At the last page the top row must come before the heading.
            QVERIFY(list->item(top)->text() == topic || top < heading);
            ws.windows().discardAll();
        }
    }

    // What cannot be help text is refused with a message, never waited on or laid out for minutes.
    void refusesWhatIsNoHelpText_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("folder") << u"folder"_s << u"VORivodUrer.txt is a folder"_s;
        // A sparse 200 MB file has to be refused by its size, without being read.
        QTest::newRow("200 MB") << u"huge"_s << u"VORivodUrer.txt is far larger than any help text"_s;
#ifdef Q_OS_UNIX
        // The two Unix-only kinds would block or never end if they were read.
        QTest::newRow("named pipe") << u"fifo"_s << u"VORivodUrer.txt is a named pipe"_s;
        QTest::newRow("link to /dev/zero") << u"zero"_s << u"VORivodUrer.txt is a device"_s;
#endif
    }
    void refusesWhatIsNoHelpText() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"VORivodUrer.txt"_s);
        if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(u"VORivodUrer.txt"_s));
        } else if (kind == u"huge") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(200 * 1024 * 1024)); // sparse: nothing written to the disk
        } else if (kind == u"zero") {
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        } else {
#ifdef Q_OS_UNIX
            // The else branch makes the named pipe; the fifo row exists only on Unix.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        Workstation ws(dir.path(), prompter_);
        // A refusal gives no viewer and exactly one message, which names the file and the reason,
        // and leaves no window under the viewer's name.
        QCOMPARE(openViewer(ws), nullptr);
        QCOMPARE(prompter_.messages().size(), 1);
        QVERIFY2(prompter_.messages().first().contains(said), qPrintable(prompter_.messages().first()));
        QVERIFY(!ws.windows().find(u"VORivodUrer"_s));
    }

    void captionAndList() {
        QTemporaryDir dir;
        write(dir, "VORivodUrer.txt", crlf(helpLines(5)));
        Workstation ws(dir.path(), prompter_);
        QListWidget* list = openViewer(ws);
        QVERIFY(list);
        QWidget* viewer = ws.windows().find(QStringLiteral("VORivodUrer"));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Inventory Control Help"));
        // Items keep the file's line order.
        QVERIFY(!list->isSortingEnabled());
        const QFontMetrics metrics(list->font()); // fixed pitch: every letter as wide as the next
        QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('M')));
        QVERIFY(viewer->windowFlags() & Qt::WindowCloseButtonHint);
        // The window has a close button but no minimise or maximise buttons.
        QVERIFY(!(viewer->windowFlags() & Qt::WindowMinMaxButtonsHint));
        // The list fills the whole window.
        QCOMPARE(list->geometry(), viewer->rect());
        ws.windows().discardAll();
    }
};

// QTEST_MAIN creates a GUI application, which the shown windows need.
QTEST_MAIN(HelpViewerTest)
#include "tst_helpviewer.moc"
