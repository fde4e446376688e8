// What is particular to a database on a PostgreSQL server: the connection URI, a server that
// cannot be reached or goes away, two workstations racing for one record over the server, and
// keys that ignore letter case for every letter (that last also on the file).

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "store/Database.h"
#include "store/LockClearing.h"
#include "store/RecordCursor.h"
#include "store/RecordLocks.h"
#include "store/engines/Databases.h"
#include "store/postgres/PostgresEngine.h"
#include "support/SteppingTimer.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"

Q_DECLARE_METATYPE(StoreError::Kind)

namespace {

// The message Databases::open gives for `uri`; empty when it opens.
QString openFailure(const QString& uri, StoreError::Kind* kind = nullptr) {
    try {
        Databases::open(DatabaseLocation::server(uri));
    } catch (const StoreError& e) {
        if (kind != nullptr)
            *kind = e.kind();
        return e.message();
    }
    return {};
}

void addStock(Database& db, const QStringList& refs) {
    db.transaction([&] {
        for (const QString& ref : refs)
            db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES (?)"), {ref});
    });
}

qint64 backendOf(Database& db) {
    QSqlQuery pid = db.exec(QStringLiteral("SELECT pg_backend_pid()"));
    return pid.next() ? pid.value(0).toLongLong() : 0;
}

// The answer limit of the connections opened while it lives.
class AnswerLimit {
public:
    explicit AnswerLimit(int milliseconds) : before_(PostgresEngine::answerLimitMs()) {
        PostgresEngine::setAnswerLimitMs(milliseconds);
    }
    ~AnswerLimit() { PostgresEngine::setAnswerLimitMs(before_); }
    AnswerLimit(const AnswerLimit&) = delete;
    AnswerLimit& operator=(const AnswerLimit&) = delete;

private:
    int before_;
};

// The message of the StoreError `step` throws; empty when it throws none.
QString failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const StoreError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestServer : public QObject {
    Q_OBJECT
private slots:
    void uriFormsNameTheServer_data();
    void uriFormsNameTheServer();
    void uriWithPasswordIsRefusedWithoutShowingIt_data();
    void uriWithPasswordIsRefusedWithoutShowingIt();
    void unreachableServerIsOneClearError();
    void serverGoneDuringLookupIsOneClearError();
    void lostConnectionIsOpenedAgainAtTheNextStep();
    void twoWorkstationsRaceForOneRecord();
    void lockWaitEndsInBusy();
    void deadlockedTakeIsTriedAgain_data();
    void deadlockedTakeIsTriedAgain();
    void takeAndClearingLockRowsInOneOrder();
    void stepTakenBackIsTriedAgainThenSaid_data();
    void stepTakenBackIsTriedAgainThenSaid();
    void slowStatementStopsAtTheLimit();
    void stoppedServerIsGivenUp();
    void oneUserActionWaitsForTheServerNoLongerThanOneLimit();
    void stoppedServerIsNotAskedAgainWithinTheAction();
    void silentServerIsGivenUpWithinTheConnectionLimit();
    void keysIgnoreCaseOfEveryLetter();
    void keyOrderIsTheSameOnServerAndWorkstation();
};

void TestServer::uriFormsNameTheServer_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("named");

    // Nothing listens on port 1: the name is in the message that says so.
    QTest::newRow("postgresql://, all parts") << "postgresql://someone@127.0.0.1:1/stock"
                                              << "127.0.0.1:1/stock";
    QTest::newRow("postgres://, parameters")
        << "postgres://127.0.0.1:1/inventory?sslmode=disable&connect_timeout=2"
        << "127.0.0.1:1/inventory";
    QTest::newRow("host as a parameter") << "postgresql:///shop?host=127.0.0.1&port=1"
                                         << "127.0.0.1:1/shop";
}

void TestServer::uriFormsNameTheServer() {
    QFETCH(QString, uri);
    QFETCH(QString, named);
    QVERIFY(DatabaseLocation::resolve(QStringLiteral("/programs/ic"), uri).isServer());
    StoreError::Kind kind = StoreError::Kind::Busy;
    const QString message = openFailure(uri, &kind);
    QCOMPARE(kind, StoreError::Kind::Engine);
    QVERIFY2(message.contains(QStringLiteral("The database server ") + named +
                              QStringLiteral(" cannot be reached")),
             qPrintable(message));
}

void TestServer::uriWithPasswordIsRefusedWithoutShowingIt_data() {
    QTest::addColumn<QString>("uri");
    QTest::newRow("user:password@") << "postgresql://clerk:s3cr3t@127.0.0.1:1/stock";
    QTest::newRow("password= parameter")
        << "postgres://clerk@127.0.0.1:1/stock?sslmode=prefer&password=s3cr3t";
    QTest::newRow("percent-encoded parameter name") << "postgresql://127.0.0.1:1/stock?pass%77ord=s3cr3t";
    QTest::newRow("password of the SSL key")
        << "postgresql://127.0.0.1:1/stock?sslmode=require&sslpassword=s3cr3t";
}

void TestServer::uriWithPasswordIsRefusedWithoutShowingIt() {
    QFETCH(QString, uri);
    const DatabaseLocation location = DatabaseLocation::server(uri);
    QVERIFY(!location.shown().contains(QLatin1String("s3cr3t")));
    // Refused before any connection is tried: no creation is offered either.
    QVERIFY(Databases::exists(location));
    for (const auto& attempt : {std::function<void()>([&] { Databases::open(location); }),
                                std::function<void()>([&] { Databases::create(location); })}) {
        try {
            attempt();
            QFAIL("a location with a password was used");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(QLatin1String("carries a password")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(QLatin1String("s3cr3t")));
            QVERIFY(!e.where().contains(QLatin1String("s3cr3t")));
        }
    }
    const RepairResult repaired = Databases::repair(location);
    QCOMPARE(repaired.problems.size(), 1);
    QVERIFY(!repaired.problems.first().description.contains(QLatin1String("s3cr3t")));
}

void TestServer::unreachableServerIsOneClearError() {
    const DatabaseLocation location =
        DatabaseLocation::server(QStringLiteral("postgresql://clerk@127.0.0.1:1/stock"));
    // Not offered for creation: opening says what is wrong.
    QVERIFY(Databases::exists(location));
    const QString message = openFailure(location.text());
    QVERIFY2(message.startsWith(QLatin1String("The database server 127.0.0.1:1/stock cannot be reached.")),
             qPrintable(message));
}

void TestServer::serverGoneDuringLookupIsOneClearError() {
    NEEDS_SERVER();
    TempDatabase data;
    addStock(*data.db(), {QStringLiteral("K100")});
    const std::shared_ptr<Database> workstation = data.openAnother();
    RecordCursor cursor(workstation, Schema::stock());
    cursor.setIndex(QStringLiteral("StockRef"));
    const QString name = data.location().text().section(u'/', -1);
    // The connection is cut, and no new one is let in: opening it again fails too.
    QVERIFY(TestEngine::runOnServer(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(name)));
    QVERIFY(TestEngine::runOnServer(
        QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backendOf(*workstation))));
    for (int attempt = 0; attempt < 2; ++attempt) { // the next try says the same; nothing crashes
        try {
            cursor.seek(QStringLiteral("K100"));
            QFAIL("a lookup went on after the server had gone");
        } catch (const StoreError& e) {
            QCOMPARE(e.kind(), StoreError::Kind::Engine);
            QVERIFY2(
                e.message().startsWith(QStringLiteral("The database server 127.0.0.1:%1/%2 cannot be reached")
                                           .arg(QUrl(TestEngine::serverBase()).port(5432))
                                           .arg(name)),
                qPrintable(e.message()));
        }
    }
    // Once the server lets it in again, the next step goes on over a new connection.
    QVERIFY(TestEngine::runOnServer(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(name)));
    QVERIFY(cursor.seek(QStringLiteral("K100")));
}

// The server ends the connection (as when it restarts): the next step opens it again, once, and
// goes on: the record held stays held, its prepared statements are prepared again, and the
// server's time limits hold on the new connection.
void TestServer::lostConnectionIsOpenedAgainAtTheNextStep() {
    NEEDS_SERVER();
    TempDatabase data;
    addStock(*data.db(), {QStringLiteral("K010"), QStringLiteral("K020")});
    const AnswerLimit limit(500);
    const std::shared_ptr<Database> workstation = data.openAnother();
    RecordLocks locks(workstation, QStringLiteral("StockRef"), QStringLiteral("AA"));
    RecordCursor cursor(workstation, Schema::stock());
    cursor.setIndex(QStringLiteral("StockRef"));
    QCOMPARE(locks.take(QStringLiteral("K010")).outcome, RecordLocks::Outcome::Taken);
    QVERIFY(cursor.seek(QStringLiteral("K010")));

    const auto cut = [&] {
        QVERIFY(TestEngine::runOnServer(
            QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backendOf(*workstation))));
    };
    cut();
    QVERIFY(cursor.seek(QStringLiteral("K020"))); // a prepared statement, prepared again
    QCOMPARE(workstation->generation(), 1);
    cut();
    QCOMPARE(locks.take(QStringLiteral("K020")).outcome, RecordLocks::Outcome::Taken);
    QCOMPARE(data.heldLocks("Stock", "StockRef"), QStringList{QStringLiteral("K020=AA")});
    cut();
    locks.release();
    QCOMPARE(data.heldLocks("Stock", "StockRef"), QStringList());
    QVERIFY(failureOf([&] {
                workstation->exec(QStringLiteral("SELECT pg_sleep(5)"));
            }).contains(QLatin1String("did not finish this step within 0.5 seconds")));
}

void TestServer::twoWorkstationsRaceForOneRecord() {
    NEEDS_SERVER();
    TempDatabase data;
    addStock(*data.db(), {QStringLiteral("K100")});
    const std::shared_ptr<Database> one = data.openAnother();
    const std::shared_ptr<Database> two = data.openAnother();
    RecordLocks first(one, QStringLiteral("StockRef"), QStringLiteral("AA"));
    RecordLocks second(two, QStringLiteral("StockRef"), QStringLiteral("BB"));
    // Each asks with the other's letter case: one key all the same.
    QCOMPARE(first.take(QStringLiteral("k100")).outcome, RecordLocks::Outcome::Taken);
    const RecordLocks::Result refused = second.take(QStringLiteral("K100"));
    QCOMPARE(refused.outcome, RecordLocks::Outcome::Held);
    QCOMPARE(refused.holder, QStringLiteral("AA"));
    first.release();
    QCOMPARE(second.take(QStringLiteral("K100")).outcome, RecordLocks::Outcome::Taken);
    QCOMPARE(data.heldLocks("Stock", "StockRef"), QStringList{QStringLiteral("K100=BB")});
    // Both add the same new key: one adds it, the other finds it held.
    QCOMPARE(first.create(QStringLiteral("Z1")).outcome, RecordLocks::Outcome::Created);
    QCOMPARE(second.create(QStringLiteral("z1")).outcome, RecordLocks::Outcome::Held);
}

void TestServer::lockWaitEndsInBusy() {
    NEEDS_SERVER();
    TempDatabase data;
    addStock(*data.db(), {QStringLiteral("K100")});
    const std::shared_ptr<Database> saving = data.openAnother();
    RecordLocks other(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("BB"));
    // A workstation in the middle of saving the record holds its row.
    saving->exec(QStringLiteral("BEGIN"));
    saving->exec(QStringLiteral("UPDATE \"Stock\" SET \"Description\" = ? WHERE \"StockRef\" = ?"),
                 {QStringLiteral("saving"), QStringLiteral("K100")});
    QElapsedTimer waited;
    waited.start();
    try {
        other.take(QStringLiteral("K100"));
        QFAIL("a take went through a record being saved");
    } catch (const StoreError& e) {
        QCOMPARE(e.kind(), StoreError::Kind::Busy);
        QVERIFY2(e.message().contains(QLatin1String("is in use")), qPrintable(e.message()));
    }
    QVERIFY(waited.elapsed() < 20000);
    saving->exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(other.take(QStringLiteral("K100")).outcome, RecordLocks::Outcome::Taken);
}

namespace {

// Another workstation's transaction that changes the rows of `first` and then of `second`, on a
// thread of its own: the second change waits until `waiter` (a connection of the test) waits
// for a row, so that the two would deadlock if `waiter` holds the second row. Its own check for
// deadlocks comes late, so that the test's connection is the one the server takes back.
class CrossingTransaction {
public:
    CrossingTransaction(const DatabaseLocation& location, qint64 waiter, QString first, QString second)
        : thread_([=, this] { run(location, waiter, first, second); }) {
        while (!firstChanged_ && !failed_)
            std::this_thread::yield();
    }
    ~CrossingTransaction() {
        if (thread_.joinable())
            thread_.join();
    }
    // Waits for the end of the transaction; its failure, empty when it committed.
    QString finish() {
        if (thread_.joinable())
            thread_.join();
        return failure_;
    }

private:
    void run(const DatabaseLocation& location, qint64 waiter, const QString& first, const QString& second) {
        try {
            const std::shared_ptr<Database> db = Databases::open(location);
            const std::shared_ptr<Database> watch = Databases::open(location);
            const QString change =
                QStringLiteral("UPDATE \"Stock\" SET \"Description\" = ? WHERE \"StockRef\" = ?");
            db->transaction([&] {
                db->exec(QStringLiteral("SET LOCAL deadlock_timeout = '60s'"));
                db->exec(change, {QStringLiteral("other"), first});
                firstChanged_ = true;
                for (int look = 0; look < 1000; ++look) {
                    QSqlQuery waiting = watch->exec(
                        QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = ? AND NOT granted"),
                        {waiter});
                    if (waiting.next() && waiting.value(0).toInt() > 0)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                db->exec(change, {QStringLiteral("other"), second});
            });
        } catch (const StoreError& e) {
            failure_ = e.message();
            failed_ = true;
        }
    }

    std::atomic<bool> firstChanged_{false};
    std::atomic<bool> failed_{false};
    QString failure_;
    std::thread thread_;
};

} // namespace

void TestServer::deadlockedTakeIsTriedAgain_data() {
    QTest::addColumn<bool>("heldFirst");
    QTest::newRow("the other side changes the record held first") << true;
    QTest::newRow("the other side changes the record taken first") << false;
}

// A take of K2 while K1 is held, against another workstation's transaction that changes both
// rows: in one order it waits its turn, in the other the server takes the take back as a
// deadlock, and the take is tried again. Either way the user sees the record taken.
void TestServer::deadlockedTakeIsTriedAgain() {
    NEEDS_SERVER();
    QFETCH(bool, heldFirst);
    TempDatabase data;
    addStock(*data.db(), {QStringLiteral("K1"), QStringLiteral("K2")});
    const std::shared_ptr<Database> station = data.openAnother();
    RecordLocks locks(station, QStringLiteral("StockRef"), QStringLiteral("AA"));
    QCOMPARE(locks.take(QStringLiteral("K1")).outcome, RecordLocks::Outcome::Taken);

    const QString held = QStringLiteral("K1");
    const QString taken = QStringLiteral("K2");
    CrossingTransaction other(data.location(), backendOf(*station), heldFirst ? held : taken,
                              heldFirst ? taken : held);
    QCOMPARE(locks.take(taken).outcome, RecordLocks::Outcome::Taken);
    QCOMPARE(other.finish(), QString());
    QCOMPARE(data.heldLocks("Stock", "StockRef"), QStringList{QStringLiteral("K2=AA")});
    QCOMPARE(column(data.db()->exec(
                 QStringLiteral("SELECT \"Description\" FROM \"Stock\" ORDER BY \"StockRef\""))),
             (QStringList{QStringLiteral("other"), QStringLiteral("other")}));
}

// Clear Database Locks while a workstation moves from one held record to another: the take and
// the clearing lock their rows in key order, so neither is taken back, however they meet.
void TestServer::takeAndClearingLockRowsInOneOrder() {
    NEEDS_SERVER();
    TempDatabase data;
    QStringList keys;
    for (int i = 0; i < 40; ++i)
        keys << QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
    addStock(*data.db(), keys);
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread clearing([&] {
        const std::shared_ptr<Database> db = data.openAnother();
        db->exec(QStringLiteral("SET deadlock_timeout = '10ms'"));
        while (!done) {
            try {
                clearLocks(*db, Schema::stock());
            } catch (const StoreError&) {
                ++failures;
            }
        }
    });
    std::vector<std::thread> stations;
    for (int s = 0; s < 3; ++s) {
        stations.emplace_back([&, s] {
            const std::shared_ptr<Database> db = data.openAnother();
            db->exec(QStringLiteral("SET deadlock_timeout = '10ms'"));
            RecordLocks locks(db, QStringLiteral("StockRef"), QStringLiteral("S%1").arg(s));
            for (int step = 0; step < 150; ++step) {
                try {
                    locks.take(keys.at((step * 7 + s * 13) % keys.size()));
                } catch (const StoreError&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& station : stations)
        station.join();
    done = true;
    clearing.join();
    QCOMPARE(failures.load(), 0);
}

void TestServer::stepTakenBackIsTriedAgainThenSaid_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("takenBack"); // how many tries the server takes back
    QTest::addColumn<int>("tries");
    QTest::newRow("a deadlock once") << QStringLiteral("40P01") << 1 << 2;
    QTest::newRow("a serialization failure once") << QStringLiteral("40001") << 1 << 2;
    QTest::newRow("a deadlock every time")
        << QStringLiteral("40P01") << 99 << int(Database::conflictAttempts);
}

// A step the server takes back is tried again whole, a few times; when that does not help, the
// message says what happened, not that a record stayed locked.
void TestServer::stepTakenBackIsTriedAgainThenSaid() {
    NEEDS_SERVER();
    QFETCH(QString, code);
    QFETCH(int, takenBack);
    QFETCH(int, tries);
    TempDatabase data;
    Database& db = *data.db();
    const SteppingTimer timer; // the pauses between tries take no time
    const QString takeBack =
        QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'taken back' USING ERRCODE = '%1'; END $$").arg(code);
    int tried = 0;
    QString message;
    try {
        db.retriedTransaction([&] {
            ++tried;
            db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES (?)"),
                    {QStringLiteral("K%1").arg(tried)});
            if (tried <= takenBack)
                db.exec(takeBack);
        });
    } catch (const StoreError& e) {
        QCOMPARE(e.kind(), StoreError::Kind::Conflict);
        message = e.message();
    }
    QCOMPARE(tried, tries);
    const QStringList kept = column(db.exec(QStringLiteral("SELECT \"StockRef\" FROM \"Stock\"")));
    if (takenBack < tries) {
        QCOMPARE(message, QString());
        QCOMPARE(kept, QStringList{QStringLiteral("K%1").arg(tries)});
    } else {
        QVERIFY2(message.contains(QLatin1String("met another workstation's work on the same records")),
                 qPrintable(message));
        QVERIFY(!message.contains(QLatin1String("locked")));
        QCOMPARE(kept, QStringList());
    }
}

namespace {

QString serverName(const TempDatabase& data) {
    return QStringLiteral("127.0.0.1:%1/%2")
        .arg(QUrl(TestEngine::serverBase()).port(5432))
        .arg(data.location().text().section(u'/', -1));
}

} // namespace

// A step the user waits for is stopped at the limit, with a message naming the server and the
// limit; a whole-table read has no limit.
void TestServer::slowStatementStopsAtTheLimit() {
    NEEDS_SERVER();
    TempDatabase data;
    const AnswerLimit limit(500);
    const std::shared_ptr<Database> station = data.openAnother();
    const QString message = failureOf([&] { station->exec(QStringLiteral("SELECT pg_sleep(5)")); });
    QVERIFY2(message.startsWith(QStringLiteral("The database server %1 did not finish this step within 0.5 "
                                               "seconds")
                                    .arg(serverName(data))),
             qPrintable(message));
    QCOMPARE(failureOf(
                 [&] { station->readingMuch([&] { station->exec(QStringLiteral("SELECT pg_sleep(1)")); }); }),
             QString());
    // The limit holds again after the read.
    QVERIFY(!failureOf([&] { station->exec(QStringLiteral("SELECT pg_sleep(5)")); }).isEmpty());
}

// The server process of a workstation stops (SIGSTOP): the step is given up a little after the
// limit, and the message names the server and the time waited.
void TestServer::stoppedServerIsGivenUp() {
    NEEDS_SERVER();
#ifdef Q_OS_UNIX
    TempDatabase data;
    const AnswerLimit limit(1000);
    const std::shared_ptr<Database> station = data.openAnother();
    QSqlQuery pid = station->exec(QStringLiteral("SELECT pg_backend_pid()"));
    QVERIFY(pid.next());
    const pid_t backend = pid_t(pid.value(0).toLongLong());
    if (::kill(backend, SIGSTOP) != 0)
        QSKIP("the server's processes cannot be stopped from here (another machine or user)");
    // Should the step never be given up, the server goes on after a while, and the test fails.
    std::atomic<bool> answered{false};
    std::thread rescue([&] {
        for (int tenth = 0; tenth < 300 && !answered; ++tenth)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(backend, SIGCONT);
    });
    const QString message = failureOf([&] { station->exec(QStringLiteral("SELECT 1")); });
    answered = true;
    rescue.join();
    QCOMPARE(message,
             QStringLiteral("The database server %1 did not answer within 2 seconds, so this step was "
                            "given up and the connection to the server was closed. Please try again.")
                 .arg(serverName(data)));
#else
    QSKIP("stops the server's processes with a Unix signal");
#endif
}

// A server that takes the connection and never answers: the connection limit is the whole wait,
// however many addresses are tried in turn, and the message says so.
void TestServer::silentServerIsGivenUpWithinTheConnectionLimit() {
    NEEDS_SERVER();
#ifdef Q_OS_UNIX
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    QCOMPARE(::listen(listener, 16), 0); // the system takes connections; nobody answers them
    QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    // Two addresses, tried in turn.
    const QString uri = QStringLiteral("postgresql://postgres@127.0.0.1:%1,127.0.0.1:%1/silent").arg(port);
    QElapsedTimer waited;
    waited.start();
    const QString message = openFailure(uri);
    const qint64 elapsed = waited.elapsed();
    ::close(listener);
    QVERIFY2(message.startsWith(
                 QStringLiteral("The database server 127.0.0.1,127.0.0.1:%1,%1/silent did not answer "
                                "within %2 seconds")
                     .arg(port)
                     .arg(PostgresEngine::connectSeconds)),
             qPrintable(message));
    // Each address in turn with the whole limit took twice as long.
    QVERIFY2(elapsed < PostgresEngine::connectSeconds * 1500, qPrintable(QString::number(elapsed)));
#else
    QSKIP("listens with a socket of its own");
#endif
}

void TestServer::keysIgnoreCaseOfEveryLetter() {
    TempDatabase data;
    Database& db = *data.db();
    addStock(db, {QStringLiteral("Ä100"), QStringLiteral("k100"), QStringLiteral("ÉCLAIR"),
                  QStringLiteral("Straße"), QStringLiteral("a100")});
    // Found whatever the letter case asked with.
    const auto found = [&db](const QString& key) {
        return column(
            db.exec(QStringLiteral("SELECT \"StockRef\" FROM \"Stock\" WHERE \"StockRef\" = ?"), {key}));
    };
    QCOMPARE(found(QStringLiteral("ä100")), QStringList{QStringLiteral("Ä100")});
    QCOMPARE(found(QStringLiteral("K100")), QStringList{QStringLiteral("k100")});
    QCOMPARE(found(QStringLiteral("éclair")), QStringList{QStringLiteral("ÉCLAIR")});
    QCOMPARE(found(QStringLiteral("STRASSE")), QStringList{}); // ß folds to itself, not to "ss"
    // Accents are kept apart.
    QCOMPARE(found(QStringLiteral("A100")), QStringList{QStringLiteral("a100")});
    // The unique index refuses a key that differs only in letter case.
    for (const QString& twin : {QStringLiteral("K100"), QStringLiteral("ä100"), QStringLiteral("éclair")}) {
        try {
            addStock(db, {twin});
            QFAIL(qPrintable(twin + QStringLiteral(" was added beside its twin")));
        } catch (const StoreError& e) {
            QCOMPARE(e.kind(), StoreError::Kind::Duplicate);
        }
    }
}

void TestServer::keyOrderIsTheSameOnServerAndWorkstation() {
    TempDatabase data;
    Database& db = *data.db();
    const QStringList keys{QStringLiteral("b2"),    QStringLiteral("B1"),  QStringLiteral("ä1"),
                           QStringLiteral("A2"),    QStringLiteral("a10"), QStringLiteral("Z"),
                           QStringLiteral("é"),     QStringLiteral("E"),   QStringLiteral("ö-1"),
                           QStringLiteral("O_2"),   QStringLiteral("10"),  QStringLiteral("9"),
                           QStringLiteral("Ωmega"), QStringLiteral("ωa"),  QStringLiteral("Ж1"),
                           QStringLiteral("ab"),    QStringLiteral("äa"),  QStringLiteral("ac")};
    addStock(db, keys);
    const QStringList byServer =
        column(db.exec(QStringLiteral("SELECT \"StockRef\" FROM \"Stock\" ORDER BY \"StockRef\"")));
    QStringList byWorkstation = keys;
    std::sort(byWorkstation.begin(), byWorkstation.end(),
              [&db](const QString& a, const QString& b) { return db.engine().compareKeys(a, b) < 0; });
    QCOMPARE(byServer, byWorkstation);
    // A search by a prefix reads on, from the prefix, over every key before the last that starts
    // with it (keys that differ from it only in accents come among them).
    for (qsizetype at = 0; at < byServer.size(); ++at) {
        const QString& prefix = byServer.at(at);
        qsizetype last = at;
        for (qsizetype i = at; i < byServer.size(); ++i) {
            if (byServer.at(i).startsWith(prefix, Qt::CaseInsensitive))
                last = i;
        }
        for (qsizetype i = at; i <= last; ++i)
            QVERIFY2(!db.engine().passedPrefix(byServer.at(i), prefix),
                     qPrintable(prefix + QStringLiteral(" stops at ") + byServer.at(i)));
    }
}

namespace {

class CountedNotice : public BusyWait::Notice {
public:
    CountedNotice() { BusyWait::setNotice(this); }
    ~CountedNotice() override { BusyWait::setNotice(nullptr); }
    CountedNotice(const CountedNotice&) = delete;
    CountedNotice& operator=(const CountedNotice&) = delete;
    void show() override { ++shown; }
    void hide() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

} // namespace

// The steps of one user action wait for the server against one limit: the step that would go
// past it is given up when the action's time is used up, and says the whole limit; the
// program cannot look in while the client library waits, so the wait shows from the first step.
// The next action has the whole limit; without user actions each step has it to itself.
void TestServer::oneUserActionWaitsForTheServerNoLongerThanOneLimit() {
    NEEDS_SERVER();
    TempDatabase data;
    const AnswerLimit limit(1000); // a step is given up after 2 seconds
    const std::shared_ptr<Database> station = data.openAnother();
    const auto slowStep = [&] {
        return failureOf([&] { station->exec(QStringLiteral("SELECT pg_sleep(0.8)")); });
    };
    {
        CountedNotice notice;
        QElapsedTimer action;
        action.start();
        QCOMPARE(slowStep(), QString());
        QCOMPARE(slowStep(), QString());
        QCOMPARE(slowStep(),
                 QStringLiteral("The database server %1 did not answer within 2 seconds, so this step was "
                                "given up and the connection to the server was closed. Please try again.")
                     .arg(serverName(data)));
        QVERIFY2(action.elapsed() < 2500, qPrintable(QString::number(action.elapsed())));
        QCOMPARE(notice.shown, 1);

        BusyWait::responded();
        QCOMPARE(notice.hidden, 1);
        QCOMPARE(slowStep(), QString()); // on the connection opened again
    }
    for (int i = 0; i < 3; ++i)
        QCOMPARE(slowStep(), QString());
}

// The whole server stops (its postmaster and the process serving the workstation): the step is
// given up at the limit and the action ends there, without waiting once more for a new
// connection that the stopped server would not answer either.
void TestServer::stoppedServerIsNotAskedAgainWithinTheAction() {
    NEEDS_SERVER();
#ifdef Q_OS_LINUX
    TempDatabase data;
    const AnswerLimit limit(1000); // a step is given up after 2 seconds
    const std::shared_ptr<Database> station = data.openAnother();
    const pid_t backend = pid_t(backendOf(*station));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(backend));
    if (!stat.open(QIODevice::ReadOnly))
        QSKIP("the server runs on another machine or as another user");
    // "pid (name) state ppid ...": the name may hold blanks, so count from its end.
    const QByteArray fields = stat.readAll();
    const pid_t postmaster = pid_t(fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
    if (postmaster <= 1 || ::kill(postmaster, SIGSTOP) != 0 || ::kill(backend, SIGSTOP) != 0) {
        ::kill(postmaster, SIGCONT);
        QSKIP("the server's processes cannot be stopped from here");
    }
    std::atomic<bool> answered{false};
    std::thread rescue([&] {
        for (int tenth = 0; tenth < 300 && !answered; ++tenth)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(postmaster, SIGCONT);
        ::kill(backend, SIGCONT);
    });
    QElapsedTimer waited;
    waited.start();
    const QString message = failureOf([&] { station->exec(QStringLiteral("SELECT 1")); });
    const qint64 milliseconds = waited.elapsed();
    answered = true;
    rescue.join();
    QVERIFY2(message.contains(QStringLiteral("did not answer within 2 seconds")), qPrintable(message));
    QVERIFY2(milliseconds < 4000, qPrintable(QString::number(milliseconds)));
    // The server back, the next action opens a connection again.
    QCOMPARE(failureOf([&] { station->exec(QStringLiteral("SELECT 1")); }), QString());
#else
    QSKIP("stops the server's processes with a Unix signal");
#endif
}

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
