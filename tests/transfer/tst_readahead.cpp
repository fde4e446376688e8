// Reading ahead in a thread of its own: the chunks come in the order they were filled, a failure
// of the reading comes after the chunks read before it, and a reader given up half-way stops.

#include <QtTest>
#include <atomic>
#include <stdexcept>

#include "transfer/ReadAhead.h"

class ReadAheadTest : public QObject {
    Q_OBJECT
private slots:
    void chunksInOrderThenFailure_data() {
        QTest::addColumn<int>("chunks");
        QTest::addColumn<bool>("fails");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("many") << 50 << false;
        QTest::newRow("failure after many") << 50 << true;
        QTest::newRow("failure at once") << 0 << true;
    }

    void chunksInOrderThenFailure() {
        QFETCH(int, chunks);
        QFETCH(bool, fails);
        int filled = 0;
        ReadAhead ahead([&](CheckedChunk& chunk) {
            if (filled == chunks) {
                if (fails)
                    throw std::runtime_error("unreadable");
                return false;
            }
            chunk.read = ++filled;
            return true;
        });
        QList<qint64> got;
        CheckedChunk chunk;
        bool failed = false;
        try {
            while (ahead.next(chunk))
                got.append(chunk.read);
        } catch (const std::runtime_error&) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        // The last chunk, empty, that said the file had ended.
        if (!fails)
            QCOMPARE(got.takeLast(), 0);
        QList<qint64> expected;
        for (int i = 1; i <= chunks; ++i)
            expected.append(i);
        QCOMPARE(got, expected);
    }

    // Given up after one chunk of an endless file: the reader stops, a few chunks ahead at most.
    void givenUpHalfWay() {
        std::atomic<int> filled = 0;
        {
            ReadAhead ahead([&](CheckedChunk& chunk) {
                chunk.read = ++filled;
                return true;
            });
            CheckedChunk chunk;
            QVERIFY(ahead.next(chunk));
            QCOMPARE(chunk.read, 1);
        }
        QVERIFY2(filled <= 4, qPrintable(QString::number(filled)));
    }
};

QTEST_GUILESS_MAIN(ReadAheadTest)
#include "tst_readahead.moc"
