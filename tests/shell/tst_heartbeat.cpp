#include <QtTest>
#include <atomic>

#include "shell/Heartbeat.h"
#include "store/Database.h"
#include "store/WorkstationRegister.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"

using namespace Qt::StringLiterals;

// The beats in their own thread: they keep the row's LastSeen by the clock given, put back a row
// removed meanwhile, take up new lock characters, and stop at once when the heartbeat goes.
class HeartbeatTest : public QObject {
    Q_OBJECT

private slots:
    void beatsInItsOwnThread() {
        TempDatabase data;
        const qint64 start = QDateTime(QDate(2026, 3, 2), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
        auto ticks = std::make_shared<std::atomic<qint64>>(start);
        const Clock clock(
            [ticks] { return QDateTime::fromMSecsSinceEpoch(ticks->load(), QTimeZone::utc()); });
        WorkstationRegister reg(*data.db(), clock);
        WorkstationRow row{u"s1"_s, u"AB"_s, u"alpha"_s, u"ann"_s, 7, u"1.0"_s, 0, 0};
        reg.add(row);
        row = *reg.row(u"s1"_s);
        {
            // The interval is the test's: a millisecond, so the thread beats while the test looks.
            Heartbeat heartbeat(data.location(), clock, row, std::chrono::milliseconds(1));
            QTRY_VERIFY(heartbeat.beatsWritten() >= 1);
            row.characters = u"CD"_s;
            heartbeat.setRow(row);
            // A beat begun before may still write the old row; the next but one is of the new.
            const int set = heartbeat.beatsWritten();
            QTRY_VERIFY(heartbeat.beatsWritten() >= set + 2);
            reg.remove(u"s1"_s); // released elsewhere: put back as the heartbeat now knows it
            ticks->store(start + 30000);
            const int before = heartbeat.beatsWritten();
            QTRY_VERIFY(heartbeat.beatsWritten() > before + 1);
        }
        const std::optional<WorkstationRow> kept = reg.row(u"s1"_s);
        QVERIFY(kept);
        QCOMPARE(kept->characters, u"CD"_s);
        if (!TestEngine::onServer())
            QCOMPARE(kept->lastSeen, start + 30000);
    }
};

QTEST_MAIN(HeartbeatTest)
#include "tst_heartbeat.moc"
