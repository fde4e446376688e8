/*
 * Tests TextFile's reading and writing against real files in a temporary folder. Reads decode
 * bytes as UTF-8 with a windows-1252 fallback and split lines on CR LF, LF or a lone CR. They
 * refuse anything but regular files, files over a byte limit, and first lines over firstLineLimit.
 * Writes end a line with CR LF. When a write fails, the old bytes stay and no sibling file is left
 * behind. Failure messages are checked to name the path and, for a full disk, the system's reason.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shell/TextFile.h"
#include "support/FileSizeLimit.h"

using namespace Qt::StringLiterals;

#include <cerrno>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class TextFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Every test file lives in dir_, which persists across rows and slots, so tests that reuse a
    // name must overwrite or remove the file first.
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // QVERIFY returns only from this helper, so a failed open does not end the calling test; its
    // later checks then fail instead.
    static void put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        // The marker never equals expected content, so an unopenable file fails the comparison
        // instead of passing as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private slots:
    // Each row pairs raw bytes with the text decode must return. The last row shows that one
    // incomplete UTF-8 sequence sends the whole buffer to windows-1252, so its final byte becomes
    // one Latin letter, not a replacement character.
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
        // The bytes windows-1252 leaves unassigned are expected to map to the C1 code points of
        // the same value, so no byte is dropped.
        QTest::newRow("windows-1252 undefined bytes")
            << QByteArray("\x81\x8D\x8F\x90\x9D") << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D");
        QTest::newRow("truncated utf-8 falls back") << QByteArray("Qty \xC3") << QStringLiteral(u"Qty Ã");
    }
    void decodes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextFile::decode(bytes), text);
    }

    // A final line end adds no empty line: "abc\r\n" and "abc" both give one line. Each line end
    // between lines still does, so "a\r\n\r\n\nb" gives a, "", "", b. CR LF counts as one end, not
    // a CR and then an LF.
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
        // 1000 bytes is above every row's size, so the size limit plays no part here.
        const TextFile::ReadResult result = TextFile::read(path("lines.txt"), 1000);
        QVERIFY(result.exists);
        QVERIFY(result.error.isEmpty());
        QCOMPARE(result.lines, lines);
    }

    void readsFirstLine_data() {
        QTest::addColumn<QByteArray>("bytes"); // "<none>": no file
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("line");
        // The rows straddle the limit. Exactly limit characters pass with or without CR LF, and
        // limit + 1 fails, so the line end does not count against the cap.
        const qsizetype limit = TextFile::firstLineLimit;
        QTest::newRow("first of two") << QByteArray("AB \r\nsecond\r\n") << true << u"AB "_s;
        QTest::newRow("empty file") << QByteArray() << true << QString();
        QTest::newRow("missing") << QByteArray("<none>") << false << QString();
        QTest::newRow("longest line")
            << QByteArray(limit, 'x').append("\r\n") << true << QString(limit, u'x');
        QTest::newRow("longest line, no line end") << QByteArray(limit, 'x') << true << QString(limit, u'x');
        QTest::newRow("one byte too long") << QByteArray(limit + 1, 'x') << false << QString();
        QTest::newRow("10 MB line") << QByteArray(10 * 1024 * 1024, 'x').append("\r\n") << false << QString();
        // Only the first line is capped: a second line twice the limit does not make the read
        // fail.
        QTest::newRow("long second line")
            << QByteArray("ok\r\n").append(QByteArray(limit * 2, 'x')) << true << u"ok"_s;
        // The line alone decides the encoding: a later line in another one changes nothing.
        QTest::newRow("utf-8 line, windows-1252 after")
            << QByteArray("Caf\xC3\xA9\r\nCaf\xE9\r\n") << true << QStringLiteral(u"Café");
    }
    void readsFirstLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, line);
        const QString file = path("first.ini");
        // Removed first because dir_ outlives each row, so a file left by an earlier row would
        // make the "missing" row find one.
        QFile::remove(file);
        if (bytes != "<none>")
            put(file, bytes);
        const TextFile::LineResult read = TextFile::readFirstLine(file);
        QCOMPARE(read.ok(), ok);
        QCOMPARE(read.line, line);
        QCOMPARE(read.exists, bytes != "<none>");
        // Only a file that exists yet fails, here one that is too long, must carry an error naming
        // its path; a missing file is told by exists alone.
        if (read.exists && !ok)
            QVERIFY2(read.error.contains(file), qPrintable(read.error));
    }

    void sizeLimit() {
        // The content is 10 bytes (5 + CR LF + 3), so a limit of 10 reads it and 9 refuses it. The
        // limit is inclusive and counts raw bytes, line ends included.
        put(path("limit.txt"), "12345\r\n789");
        QCOMPARE(TextFile::read(path("limit.txt"), 10).lines, (QStringList{u"12345"_s, u"789"_s}));
        const TextFile::ReadResult tooLarge = TextFile::read(path("limit.txt"), 9);
        QVERIFY(tooLarge.exists);
        QVERIFY(tooLarge.tooLarge);
        QVERIFY(tooLarge.lines.isEmpty());
        QVERIFY2(tooLarge.error.contains(path("limit.txt")), qPrintable(tooLarge.error));
    }

    void reportsMissing() {
        const TextFile::ReadResult missing = TextFile::read(path("nothing.txt"), 1000);
        QVERIFY(!missing.exists);
        QVERIFY(missing.error.isEmpty());
        // A missing parent folder counts as a missing file, not as an error.
        QVERIFY(!TextFile::read(path("no folder/nothing.txt"), 1000).exists);
    }

    // Only regular files are read: reading a pipe or a device would never end.
    void readsOnlyPlainFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said"); // "": read as text
        // said is the phrase expected inside the message. The empty row shows that a link to a
        // regular file is followed and read normally.
        QTest::newRow("folder") << u"folder"_s << u"is a folder"_s;
#ifdef Q_OS_UNIX
        QTest::newRow("named pipe") << u"fifo"_s << u"is a named pipe"_s;
        QTest::newRow("link to /dev/zero") << u"/dev/zero"_s << u"is a device"_s;
        QTest::newRow("link to a plain file") << u"link"_s << QString();
#endif
    }
    void readsOnlyPlainFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        // A fresh folder for each row, because each row creates special.ini as a different kind of
        // entry.
        QTemporaryDir folder;
        const QString file = folder.filePath(u"special.ini"_s);
        if (kind == u"folder") {
            QVERIFY(QDir(folder.path()).mkdir(u"special.ini"_s));
        } else if (kind == u"fifo") {
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
        } else if (kind == u"link") {
            put(folder.filePath(u"plain.ini"_s), "AB\r\n");
            QVERIFY(QFile::link(folder.filePath(u"plain.ini"_s), file));
        } else {
            // Any other kind is a target path to link to, here /dev/zero.
            QVERIFY(QFile::link(kind, file));
        }
        const TextFile::ReadResult whole = TextFile::read(file, 1000);
        const TextFile::LineResult first = TextFile::readFirstLine(file);
        QVERIFY(whole.exists);
        QVERIFY(first.exists);
        if (said.isEmpty()) {
            QCOMPARE(whole.lines, QStringList{u"AB"_s});
            QCOMPARE(first.line, u"AB"_s);
            return;
        }
        QVERIFY(whole.lines.isEmpty());
        QVERIFY(!first.ok());
        // Both readers must refuse with the identical message, built exactly as path, the kind
        // phrase, then ", not a text file."
        QCOMPARE(first.error, whole.error);
        QCOMPARE(whole.error, file + u" "_s + said + u", not a text file."_s);
    }

    // writeLine adds CR LF and writes UTF-8, while writeWhole writes the text as given, so an
    // empty string leaves a zero-byte file. The listing with hidden files checks that no temporary
    // or backup sibling of w.ini remains.
    void writesWholeWithCrLf() {
        QVERIFY(TextFile::writeLine(path("w.ini"), QStringLiteral("DOZazor.mdb")).ok());
        QCOMPARE(bytesOf(path("w.ini")), QByteArray("DOZazor.mdb\r\n"));
        QVERIFY(TextFile::writeLine(path("w.ini"), QStringLiteral(u"Café ")).ok());
        QCOMPARE(bytesOf(path("w.ini")), QByteArray("Caf\xC3\xA9 \r\n"));
        QVERIFY(TextFile::writeWhole(path("w.ini"), QString()).ok());
        QCOMPARE(bytesOf(path("w.ini")), QByteArray());
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("w.ini*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("w.ini")});
    }

    void failedWriteNamesTheFile() {
        const QString target = path("no such folder/x.ini");
        const FileResult written = TextFile::writeLine(target, QStringLiteral("x"));
        QVERIFY(!written.ok());
        QVERIFY(written.message().contains(target));
        QVERIFY(!QFile::exists(target));

        // A folder already holding the target name must make the write fail, and it must still be
        // a folder afterwards.
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("taken.ini")));
        QVERIFY(TextFile::writeLine(path("taken.ini"), QStringLiteral("x"))
                    .message()
                    .contains(path("taken.ini")));
        QVERIFY(QFileInfo(path("taken.ini")).isDir());
    }

    void failedWriteLeavesOldFileInReadOnlyFolder() {
#ifdef Q_OS_UNIX
        // The superuser bypasses permission bits, so the write would succeed and the test would
        // prove nothing.
        if (::geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
#endif
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("RURadi.ini"));
        QVERIFY(TextFile::writeLine(target, QStringLiteral("AB")).ok());
        // The file itself stays writable. The write fails only because the folder refuses new
        // entries, so TextFile must need a new entry in the folder to write.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        const FileResult written = TextFile::writeLine(target, QStringLiteral("XYZ"));
        // Restored before any check, because a failing QVERIFY returns at once and the folder's
        // contents could then not be removed.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!written.ok());
        QVERIFY(written.message().contains(target));
        QCOMPARE(bytesOf(target), QByteArray("AB\r\n"));
    }

    void failedWriteLeavesOldFileWhenTheDiskIsFull() {
#ifdef Q_OS_UNIX
        // A file size limit makes the write fail half way, as a full disk does.
        const QString target = path("VORivodUrer.txt");
        QVERIFY(TextFile::writeLine(target, QStringLiteral("old help")).ok());
        rlimit old{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // Passing RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; ignoring it
        // makes the write fail with EFBIG instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // 64 bytes lets the 100000-character write start but not finish, so it fails part way.
        small.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const FileResult written = TextFile::writeWhole(target, QString(100000, u'x'));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!written.ok());
        QVERIFY(written.message().contains(target));
        QCOMPARE(bytesOf(target), QByteArray("old help\r\n"));
        QCOMPARE(
            QDir(dir_.path()).entryList({QStringLiteral("VORivodUrer.txt*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("VORivodUrer.txt")});
#else
        QSKIP("file size limits are a Unix feature");
#endif
    }

    void failedWriteSaysWhy_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("a short text") << 100;
        QTest::newRow("a long text") << 100000;
    }
    // A write that fails part way, short or long, is never taken for done: the message names the
    // file and the system's reason, and the old file stays.
    void failedWriteSaysWhy() {
        QFETCH(int, size);
        const QString target = path("HelpModuleItem.ini");
        QVERIFY(TextFile::writeLine(target, QStringLiteral("old")).ok());
        // Starts as success, so the !ok check below passes only if writeWhole itself reported
        // failure.
        FileResult written = FileResult::done();
        {
            // The limit object lives only in this block, so whatever it sets has ended before the
            // comparisons and bytesOf run.
            const FileSizeLimit limit(16);
            if (!limit.active())
                QSKIP("no file size limit on this system");
            written = TextFile::writeWhole(target, QString(size, u'x'));
        }
        QVERIFY(!written.ok());
        // Both the 100- and the 100000-character rows must give this exact text: path, "could not
        // be written:", the system's EFBIG string and a full stop.
        QCOMPARE(written.message(), target + u" could not be written: "_s + qt_error_string(EFBIG) + u'.');
        QCOMPARE(bytesOf(target), QByteArray("old\r\n"));
    }
};

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
