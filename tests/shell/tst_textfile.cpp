#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shell/TextFile.h"

using namespace Qt::StringLiterals;

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

class TextFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    static void put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void decodes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Stock A1") << QStringLiteral("Stock A1");
        QTest::newRow("utf-8") << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC"
                                             "5")
                               << QStringLiteral(u"Café €5");
        QTest::newRow("utf-8 byte order mark")
            << QByteArray("\xEF\xBB\xBFVendors") << QStringLiteral("Vendors");
        QTest::newRow("windows-1252 letters") << QByteArray("Caf\xE9 \xFC") << QStringLiteral(u"Café ü");
        QTest::newRow("windows-1252 0x80-0x9F")
            << QByteArray("\x80\x85\x91\x92\x93\x94\x96\x97\x99\x8A\x9F") << QStringLiteral(u"€…‘’“”–—™ŠŸ");
        QTest::newRow("windows-1252 undefined bytes")
            << QByteArray("\x81\x8D\x8F\x90\x9D") << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D");
        QTest::newRow("truncated utf-8 falls back") << QByteArray("Qty \xC3") << QStringLiteral(u"Qty Ã");
    }
    void decodes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextFile::decode(bytes), text);
    }

    void splitsLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("one line, CR LF") << QByteArray("abc\r\n") << QStringList{u"abc"_s};
        QTest::newRow("one line, no end") << QByteArray("abc") << QStringList{u"abc"_s};
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        QTest::newRow("empty lines kept")
            << QByteArray("a\r\n\r\n\nb") << QStringList{u"a"_s, u""_s, u""_s, u"b"_s};
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{u""_s};
        QTest::newRow("blanks kept") << QByteArray("  x  \r\n") << QStringList{u"  x  "_s};
    }
    void splitsLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        put(path("lines.txt"), bytes);
        const TextFile::ReadResult result = TextFile::read(path("lines.txt"));
        QVERIFY(result.exists);
        QVERIFY(result.error.isEmpty());
        QCOMPARE(result.lines, lines);
    }

    void readsFirstLine() {
        put(path("first.ini"), "AB \r\nsecond\r\n");
        QCOMPARE(TextFile::readFirstLine(path("first.ini")), std::optional<QString>(QStringLiteral("AB ")));
        put(path("empty.ini"), "");
        QCOMPARE(TextFile::readFirstLine(path("empty.ini")), std::optional<QString>(QString()));
        QCOMPARE(TextFile::readFirstLine(path("missing.ini")), std::nullopt);
    }

    void reportsMissingAndUnreadable() {
        const TextFile::ReadResult missing = TextFile::read(path("nothing.txt"));
        QVERIFY(!missing.exists);
        QVERIFY(missing.error.isEmpty());

        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("folder.txt")));
        const TextFile::ReadResult folder = TextFile::read(path("folder.txt"));
        QVERIFY(folder.exists);
        QVERIFY(folder.error.contains(path("folder.txt")));
        QCOMPARE(TextFile::readFirstLine(path("folder.txt")), std::nullopt);
    }

    void writesWholeWithCrLf() {
        QCOMPARE(TextFile::writeLine(path("w.ini"), QStringLiteral("DOZazor.mdb")), QString());
        QCOMPARE(bytesOf(path("w.ini")), QByteArray("DOZazor.mdb\r\n"));
        QCOMPARE(TextFile::writeLine(path("w.ini"), QStringLiteral(u"Café ")), QString());
        QCOMPARE(bytesOf(path("w.ini")), QByteArray("Caf\xC3\xA9 \r\n"));
        QCOMPARE(TextFile::writeWhole(path("w.ini"), QString()), QString());
        QCOMPARE(bytesOf(path("w.ini")), QByteArray());
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("w.ini*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("w.ini")});
    }

    void failedWriteNamesTheFile() {
        const QString target = path("no such folder/x.ini");
        const QString error = TextFile::writeLine(target, QStringLiteral("x"));
        QVERIFY(error.contains(target));
        QVERIFY(!QFile::exists(target));

        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("taken.ini")));
        QVERIFY(TextFile::writeLine(path("taken.ini"), QStringLiteral("x")).contains(path("taken.ini")));
        QVERIFY(QFileInfo(path("taken.ini")).isDir());
    }

    void failedWriteLeavesOldFileInReadOnlyFolder() {
#ifdef Q_OS_UNIX
        if (::geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
#endif
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("RURadi.ini"));
        QCOMPARE(TextFile::writeLine(target, QStringLiteral("AB")), QString());
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        const QString error = TextFile::writeLine(target, QStringLiteral("XYZ"));
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(error.contains(target));
        QCOMPARE(bytesOf(target), QByteArray("AB\r\n"));
    }

    void failedWriteLeavesOldFileWhenTheDiskIsFull() {
#ifdef Q_OS_UNIX
        // A file size limit makes the write fail half way, as a full disk does.
        const QString target = path("VORivodUrer.txt");
        QCOMPARE(TextFile::writeLine(target, QStringLiteral("old help")), QString());
        rlimit old{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString error = TextFile::writeWhole(target, QString(100000, u'x'));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(error.contains(target));
        QCOMPARE(bytesOf(target), QByteArray("old help\r\n"));
        QCOMPARE(
            QDir(dir_.path()).entryList({QStringLiteral("VORivodUrer.txt*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("VORivodUrer.txt")});
#else
        QSKIP("file size limits are a Unix feature");
#endif
    }
};

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
