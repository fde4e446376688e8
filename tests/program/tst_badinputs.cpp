#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "program/WindowCatalogue.h"
#include "shell/MainWindow.h"
#include "shell/ScriptedPrompter.h"
#include "shell/TextFile.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/engines/Databases.h"
#include "support/WindowControls.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QByteArray tenMegabytes(10 * 1024 * 1024, 'x');

// Every byte value, four times over: NUL, CR and LF among them.
QByteArray junk() {
    QByteArray bytes;
    for (int round = 0; round < 4; ++round)
        for (int byte = 0; byte < 256; ++byte)
            bytes.append(char(byte));
    return bytes;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void addStock(const QString& database, const QString& ref, const QString& lock) {
    Databases::open(DatabaseLocation::file(database))
        ->exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"Lock\") VALUES (?, ?, ?)"_s,
               {ref, ref, lock});
}

// The window a menu entry opens (objectName); none for the About box, a message.
QString windowOf(const QString& entry) {
    static const QHash<QString, QString> windows{
        {u"mnuDOZazor"_s, u"DOZazor"_s},
        {u"find held"_s, u"DOZazor"_s},
        {u"help"_s, u"VORivodUrer"_s},
        {u"mnuHelpEdit"_s, u"VERezedIrarUvuz"_s},
        {u"mnuSetDEZezuzOdoridizeDaza"_s, u"DurEVEvozevudAviv"_s},
        {u"mnuDatabaseLock"_s, u"DevADAzozuredUrivOvezir"_s},
        {u"mnuRepairDataBase"_s, u"DEVadovEduzudazAreriv"_s},
        {u"repair"_s, u"DEVadovEduzudazAreriv"_s},
        {u"mnuClearDatabaseLocks"_s, u"ZEDovurUvezuZadov"_s},
        {u"mnuLockHolders"_s, u"LockHolders"_s},
    };
    return windows.value(entry);
}

} // namespace

// Bad files in a workstation's program folder, met through the real windows: each gives a
// clear message (or, for lock characters, the question a missing file gives), never a hang,
// a crash or the wrong database. A read that waits on a pipe or goes on through a device never
// returns, so a row that hangs is a test that does not end; the time of each row is printed.
class BadInputsTest : public QObject {
    Q_OBJECT

    qint64 slowest_ = 0;
    QString slowestRow_;

private slots:
    void cleanupTestCase() { qInfo("slowest bad input: %s, %lld ms", qPrintable(slowestRow_), slowest_); }

    void badInput_data() {
        QTest::addColumn<QString>("file");  // in the program folder
        QTest::addColumn<QString>("kind");  // what is put there
        QTest::addColumn<QString>("entry"); // the menu entry chosen (or "help", "repair", "find held")
        QTest::addColumn<QString>("said");  // in what the boxes show; "": no message at all
        QTest::addColumn<bool>("open");     // the window is open afterwards
        QTest::addColumn<bool>("asked");    // an input box asked for lock characters

        const QString lock = u"RURadi.ini"_s;
        const QString settings = u"VUDavarUdo.ini"_s;
        const QString help = u"VORivodUrer.txt"_s;
        const QString topic = u"HelpModuleItem.ini"_s;
        const QString project = u"ZIVovaziridUvivoza.vbp"_s;
        const QString database = u"DOZazor.mdb"_s;
        const QString stock = u"mnuDOZazor"_s;
        const auto row = [](const QString& file, const QString& kind, const QString& entry) -> QTestData& {
            return QTest::addRow("%s %s %s", qPrintable(file), qPrintable(kind), qPrintable(entry))
                   << file << kind << entry;
        };

        // Lock characters that are no lock characters: asked for as for a missing file.
        for (const char* kind : {"fifo", "/dev/zero", "folder", "10 MB line", "empty", "junk"})
            row(lock, QLatin1String(kind), stock) << QString() << false << true;
        row(lock, u"10 MB line"_s, u"mnuDatabaseLock"_s) << QString() << true << false;

        // A database location that cannot be read: named, and never the default database.
        row(settings, u"fifo"_s, stock) << u"VUDavarUdo.ini is a named pipe"_s << false << false;
        row(settings, u"/dev/zero"_s, stock) << u"VUDavarUdo.ini is a device"_s << false << false;
        row(settings, u"folder"_s, stock) << u"VUDavarUdo.ini is a folder"_s << false << false;
        row(settings, u"10 MB line"_s, stock)
            << u"VUDavarUdo.ini is longer than 65536 bytes"_s << false << false;
        row(settings, u"empty"_s, stock) << u"is a folder, not a database file"_s << false << false;
        row(settings, u"junk"_s, stock) << u"does not exist"_s << false << false;
        row(settings, u"byte order mark and Windows-1252"_s, stock) << QString() << true << false;
        row(settings, u"Windows share"_s, stock) << u"Mount the share"_s << false << false;
        row(settings, u"10 MB line"_s, u"mnuSetDEZezuzOdoridizeDaza"_s)
            << u"VUDavarUdo.ini is longer than 65536 bytes"_s << true << false;
        row(settings, u"fifo"_s, u"mnuRepairDataBase"_s)
            << u"VUDavarUdo.ini is a named pipe"_s << true << false;
        row(settings, u"fifo"_s, u"mnuClearDatabaseLocks"_s)
            << u"VUDavarUdo.ini is a named pipe"_s << false << false;
        row(settings, u"fifo"_s, u"mnuLockHolders"_s)
            << u"VUDavarUdo.ini is a named pipe"_s << false << false;

        // Help text and topic hand-off.
        row(help, u"fifo"_s, u"help"_s) << u"VORivodUrer.txt is a named pipe"_s << false << false;
        row(help, u"/dev/zero"_s, u"help"_s) << u"VORivodUrer.txt is a device"_s << false << false;
        row(help, u"200 MB"_s, u"help"_s) << u"far larger than any help text"_s << false << false;
        row(help, u"junk"_s, u"help"_s) << QString() << true << false;
        row(help, u"empty"_s, u"help"_s) << QString() << true << false;
        row(help, u"fifo"_s, u"mnuHelpEdit"_s) << u"VORivodUrer.txt is a named pipe"_s << true << false;
        row(help, u"200 MB"_s, u"mnuHelpEdit"_s) << u"The file is too large to open."_s << true << false;
        row(topic, u"fifo"_s, u"help"_s) << QString() << true << false;
        row(topic, u"10 MB line"_s, u"help"_s) << QString() << true << false;

        // The project description of the About box (a message box of its own).
        row(project, u"fifo"_s, u"mnuAbout"_s)
            << u"ZIVovaziridUvivoza.vbp is a named pipe"_s << false << false;
        row(project, u"/dev/zero"_s, u"mnuAbout"_s)
            << u"ZIVovaziridUvivoza.vbp is a device"_s << false << false;
        row(project, u"200 MB"_s, u"mnuAbout"_s)
            << u"ZIVovaziridUvivoza.vbp is too large"_s << false << false;
        row(project, u"10 MB line"_s, u"mnuAbout"_s)
            << u"ZIVovaziridUvivoza.vbp is too large"_s << false << false;
        row(project, u"900 KB line"_s, u"mnuAbout"_s) << u"This Software Title=xxx"_s << false << false;
        // Junk holds no line of the description: the About box shows, without title or details.
        row(project, u"junk"_s, u"mnuAbout"_s) << u"\n"_s << false << false;

        // The database file.
        row(database, u"text"_s, stock) << u"is not a database of this program"_s << false << false;
        row(database, u"junk"_s, stock) << u"is not a database of this program"_s << false << false;
        row(database, u"empty"_s, stock) << u"is empty (0 bytes)"_s << false << false;
        row(database, u"fifo"_s, stock) << u"is not a plain file"_s << false << false;
        row(database, u"/dev/zero"_s, stock) << u"is not a plain file"_s << false << false;
        row(database, u"folder"_s, stock) << u"is a folder, not a database file"_s << false << false;
        row(database, u"fifo"_s, u"mnuClearDatabaseLocks"_s) << u"is not a plain file"_s << false << false;
        row(database, u"fifo"_s, u"mnuLockHolders"_s) << u"is not a plain file"_s << false << false;
        row(database, u"10 MB lock"_s, u"mnuLockHolders"_s) << QString() << true << false;
        row(database, u"text"_s, u"repair"_s) << u"Repair unsuccessful!\rError number: 26"_s << true << false;
        row(database, u"10 MB lock"_s, u"find held"_s) << u"Record In Use by xxx"_s << true << false;
    }

    void badInput() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, entry);
        QFETCH(QString, said);
        QFETCH(bool, open);
        QFETCH(bool, asked);

        QTemporaryDir folder;
        ScriptedPrompter prompter;
        Workstation ws(folder.path(), prompter);
        registerWindows(ws);
        MainWindow main(ws);
        // A sound workstation: lock characters, the default database with one free item.
        write(ws.filePath(u"RURadi.ini"_s), "AB\r\n");
        const QString database = ws.filePath(u"DOZazor.mdb"_s);
        Databases::create(DatabaseLocation::file(database));
        addStock(database, u"K1"_s, QString());

        const QString path = ws.filePath(file);
        if (kind != u"10 MB lock") // the one row that adds to the sound database
            QFile::remove(path);
        if (kind == u"fifo") {
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
            QSKIP("named pipes are a Unix feature");
#endif
        } else if (kind == u"/dev/zero") {
            QVERIFY(QFile::link(kind, path));
        } else if (kind == u"folder") {
            QVERIFY(QDir(folder.path()).mkdir(file));
        } else if (kind == u"10 MB line") {
            write(path, "Title=" + tenMegabytes + "\r\n");
        } else if (kind == u"900 KB line") {
            write(path, "Title=" + QByteArray(900 * 1024, 'x') + "\r\n");
        } else if (kind == u"empty") {
            write(path, {});
        } else if (kind == u"junk") {
            write(path, junk());
        } else if (kind == u"200 MB") {
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(200 * 1024 * 1024)); // sparse: nothing written to the disk
        } else if (kind == u"text") {
            write(path, "Title=\"Inventory Control\"\r\nThis is a text file.\r\n");
        } else if (kind == u"byte order mark and Windows-1252") {
            const QString named = ws.filePath(QStringLiteral(u"Données.mdb"));
            Databases::create(DatabaseLocation::file(named));
            addStock(named, u"K1"_s, QString());
            write(path, "\xEF\xBB\xBF"
                        "Donn\xE9"
                        "es.mdb\r\n");
        } else if (kind == u"Windows share") {
            write(path, "\\\\server\\share\\DOZazor.mdb\r\n");
        } else if (kind == u"10 MB lock") {
            addStock(database, u"K2"_s, QString::fromLatin1(tenMegabytes));
        } else {
            QFAIL("unknown kind of bad input");
        }
        const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QElapsedTimer timer;
        timer.start();
        if (entry == u"help") {
            ws.windows().show(u"VORivodUrer"_s);
        } else if (entry == u"repair") {
            auto* action = main.findChild<QAction*>(u"mnuRepairDataBase"_s);
            QVERIFY(action);
            action->trigger();
            QWidget* window = ws.windows().find(windowOf(entry));
            QVERIFY(window);
            click(window, "cmdActionRepair");
        } else if (entry == u"find held") {
            main.findChild<QAction*>(u"mnuDOZazor"_s)->trigger();
            QWidget* window = ws.windows().find(windowOf(entry));
            QVERIFY(window);
            control<QLineEdit>(window, "txtSearchID")->setText(u"K2"_s);
            click(window, "cmdAddFind");
        } else {
            auto* action = main.findChild<QAction*>(entry);
            QVERIFY2(action && action->isEnabled(), qPrintable(entry));
            action->trigger();
        }
        const qint64 took = timer.elapsed();
        qInfo("%s: %lld ms", QTest::currentDataTag(), took);
        if (took > slowest_) {
            slowest_ = took;
            slowestRow_ = QString::fromLatin1(QTest::currentDataTag());
        }

        QStringList shown;
        bool inputAsked = false;
        for (const ScriptedPrompter::Shown& box : prompter.shown()) {
            if (box.box == ScriptedPrompter::Shown::Input)
                inputAsked = true;
            if (box.box == ScriptedPrompter::Shown::Message)
                shown << box.title + u'\n' + box.prompt;
            // Whatever a file held, no box shows more than its share of it.
            for (const QString& line : QString(box.title + u'\n' + box.prompt).split(u'\n'))
                QVERIFY2(line.size() <= Prompter::shownLineLimit, qPrintable(line.left(80)));
        }
        const QString text = shown.join(u'\n');
        if (said.isEmpty())
            QVERIFY2(shown.isEmpty(), qPrintable(text.left(500)));
        else
            QVERIFY2(text.contains(said), qPrintable(text.left(500)));
        QCOMPARE(inputAsked, asked);
        const QString window = windowOf(entry);
        if (!window.isEmpty())
            QCOMPARE(ws.windows().find(window) != nullptr, open);
        if (entry == u"mnuRepairDataBase")
            QCOMPARE(control<QPushButton>(ws.windows().find(window), "cmdActionRepair")->isEnabled(), false);
        // Nothing was created or left in the program folder, but a repair's backup copy.
        QStringList after = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        after.removeIf([](const QString& name) { return name.startsWith(u"DOZazor.backup-"_s); });
        QCOMPARE(after, before);
        ws.windows().discardAll();
    }
};

QTEST_MAIN(BadInputsTest)
#include "tst_badinputs.moc"
