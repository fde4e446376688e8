// Files written whole or not at all: a write that fails part way (a full disk) is seen as one,
// with its reason, and leaves the file that was there as it was.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include "store/WholeFile.h"
#include "support/FileSizeLimit.h"

using namespace Qt::StringLiterals;

namespace {

// Reads a file whole for the checks below; a file that cannot be opened reads as "<no file>", so a
// missing file shows as a mismatch rather than as empty content.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class WholeFileTest : public QObject {
    Q_OBJECT
private slots:
    // ENOSPC gets its own wording, while EFBIG and EACCES must keep the system's own text from
    // qt_error_string.
    void reasons_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no room left") << int(ENOSPC) << u"the disk is full"_s;
        QTest::newRow("too large") << int(EFBIG) << qt_error_string(EFBIG);
        QTest::newRow("not allowed") << int(EACCES) << qt_error_string(EACCES);
    }
    void reasons() {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QCOMPARE(WholeFile::reasonOf(code), reason);
        // None of the reasons may be the system's generic fallback for an unrecognised code.
        QVERIFY(!reason.contains(u"Unknown error"_s));
    }

    void writesWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        put(path, "old");
        // 1 << 20 is 1,048,576 bytes, written as 10 bytes and then the remaining 1,048,566 in a
        // second call.
        const QByteArray bytes(1 << 20, 'x'); // more than one piece
        WholeFile file(path);
        QVERIFY(file.open());
        QCOMPARE(file.write(bytes.left(10)), 10);
        QCOMPARE(file.write(bytes.mid(10)), bytes.size() - 10);
        QCOMPARE(bytesOf(path), QByteArray("old")); // nothing in place before the commit
        QVERIFY(file.commit());
        QCOMPARE(bytesOf(path), bytes);
        // Hidden files are listed too, so a temporary file left beside out.csv after the commit
        // would fail this.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"out.csv"_s});
    }

    void failedWriteKeepsTheFile_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("copied"); // through WholeFile::copy
        // Each row's size is well past the 16-byte limit set below; the last row goes through
        // WholeFile::copy instead of open, write and commit.
        QTest::newRow("a few bytes past the limit") << 100 << false;
        QTest::newRow("a piece past the limit") << 300000 << false;
        QTest::newRow("a copy past the limit") << 300000 << true;
    }
    // The failure is reported, with the system's reason; the file that was there stays.
    void failedWriteKeepsTheFile() {
        QFETCH(int, size);
        QFETCH(bool, copied);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        const QString source = dir.filePath(u"source.db"_s);
        put(path, "old");
        const QByteArray bytes(size, 'x');
        put(source, bytes);
        QString reason;
        {
            // The limit applies to every file the process writes, so both files are put before it
            // and it ends with this block, before the checks.
            const FileSizeLimit limit(16);
            if (!limit.active())
                QSKIP("no file size limit on this system");
            if (copied) {
                reason = WholeFile::copy(source, path);
            } else {
                WholeFile file(path);
                QVERIFY(file.open());
                // The return of this write is not checked: the failure has to be reported by
                // commit and failed().
                file.write(bytes);
                QVERIFY(!file.commit());
                QVERIFY(file.failed());
                reason = file.errorString();
            }
        }
        // The limit makes writes fail with EFBIG, so the reason must be the system's text for it,
        // not the disk-full wording.
        QCOMPARE(reason, qt_error_string(EFBIG));
        QCOMPARE(bytesOf(path), QByteArray("old"));
        // No temporary file may be left beside the two files the test made.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u"out.csv"_s, u"source.db"_s}));
    }
};

QTEST_GUILESS_MAIN(WholeFileTest)
#include "tst_wholefile.moc"
