// The watch on statements a server does not answer: a socket is shut when its deadline passes,
// and only then, whatever deadlines came and went before it.

#include <QtTest>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "store/postgres/ServerWatch.h"

using namespace std::chrono_literals;

namespace {

#ifdef Q_OS_UNIX
// A connected pair of sockets: the watch shuts the first, the second then reads its end.
struct SocketPair {
    SocketPair() { QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0); }
    ~SocketPair() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    // Whether the first end was shut: the other reads its end at once.
    bool shut() const {
        char byte = 0;
        return ::recv(ends[1], &byte, 1, MSG_DONTWAIT) == 0;
    }
    int ends[2] = {-1, -1};
};
#endif

} // namespace

class ServerWatchTest : public QObject {
    Q_OBJECT
private slots:
    void shutAtItsDeadline_data();
    void shutAtItsDeadline();
};

void ServerWatchTest::shutAtItsDeadline_data() {
    QTest::addColumn<int>("beforeMs"); // the deadline of a statement answered just before
    QTest::addColumn<int>("deadlineMs");
    QTest::newRow("alone") << 0 << 300;
    QTest::newRow("after one with a later deadline") << 60000 << 300;
    QTest::newRow("after one with an earlier deadline") << 100 << 400;
    QTest::newRow("after one with the same deadline") << 300 << 300;
}

void ServerWatchTest::shutAtItsDeadline() {
#ifndef Q_OS_UNIX
    QSKIP("socket pairs are made the Unix way here");
#else
    QFETCH(int, beforeMs);
    QFETCH(int, deadlineMs);
    const auto start = ServerWatch::Clock::now();
    if (beforeMs > 0) {
        const SocketPair answered;
        const quint64 ticket =
            ServerWatch::arm(answered.ends[0], start + std::chrono::milliseconds(beforeMs));
        QVERIFY(!ServerWatch::disarm(ticket));
    }
    const SocketPair waiting;
    const quint64 ticket = ServerWatch::arm(waiting.ends[0], start + std::chrono::milliseconds(deadlineMs));
    QVERIFY(!waiting.shut());
    QTRY_VERIFY_WITH_TIMEOUT(waiting.shut(), deadlineMs + 5000);
    QVERIFY(ServerWatch::Clock::now() >= start + std::chrono::milliseconds(deadlineMs));
    QVERIFY(ServerWatch::disarm(ticket));
#endif
}

QTEST_GUILESS_MAIN(ServerWatchTest)
#include "tst_serverwatch.moc"
