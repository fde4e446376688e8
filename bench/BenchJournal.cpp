// The cost of one save: a lock taken and committed (one UPDATE in its own transaction), in each
// rollback-journal mode that works on a network share (DELETE, TRUNCATE, PERSIST), on a copy of
// the sample data per mode. The modes take turns in rounds of a few commits each, so that all
// meet the same load of the machine; each figure is the median over every commit.

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include "BenchSupport.h"

namespace {

constexpr int rounds = 15;
constexpr int commitsPerRound = 20;

struct Mode {
    explicit Mode(const char* modeName) : name(modeName) {}
    const char* name;
    sqlite3* db = nullptr;
    sqlite3_stmt* update = nullptr;
    QList<Sample> samples;
};

bool run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

void benchJournal(BenchContext& ctx) {
    QList<Mode> modes{Mode("DELETE"), Mode("TRUNCATE"), Mode("PERSIST")};
    bool failed = false;
    for (Mode& mode : modes) {
        const QString copy =
            QDir(ctx.folder)
                .filePath(QStringLiteral("journal_%1.db").arg(QString::fromLatin1(mode.name).toLower()));
        QFile::remove(copy);
        failed = failed || !QFile::copy(ctx.database, copy) ||
                 sqlite3_open_v2(QFile::encodeName(copy).constData(), &mode.db, SQLITE_OPEN_READWRITE,
                                 nullptr) != SQLITE_OK ||
                 !run(mode.db, QByteArray(QByteArray("PRAGMA journal_mode=") + mode.name).constData()) ||
                 sqlite3_prepare_v2(mode.db, "UPDATE Stock SET Lock = ?1 WHERE RecordNo = ?2", -1,
                                    &mode.update, nullptr) != SQLITE_OK;
    }
    for (int round = 0; round < rounds && !failed; ++round) {
        for (Mode& mode : modes) {
            for (int i = 0; i < commitsPerRound && !failed; ++i) {
                const Sample sample = timed([&] {
                    failed = !run(mode.db, "BEGIN IMMEDIATE");
                    sqlite3_bind_text(mode.update, 1, i % 2 == 0 ? "BJ" : "", -1, SQLITE_STATIC);
                    sqlite3_bind_int(mode.update, 2, 1 + (round * commitsPerRound + i) % 1000);
                    failed = failed || sqlite3_step(mode.update) != SQLITE_DONE;
                    sqlite3_reset(mode.update);
                    failed = failed || !run(mode.db, "COMMIT");
                });
                if (round > 0) // the first round warms up
                    mode.samples.append(sample);
            }
        }
    }
    for (Mode& mode : modes) {
        sqlite3_finalize(mode.update);
        sqlite3_close(mode.db);
        Figure figure;
        figure.name = QStringLiteral("lock_commit_%1").arg(QString::fromLatin1(mode.name).toLower());
        figure.ours = summarize(mode.samples);
        figure.showP99 = true;
        ctx.add(figure);
    }
    if (failed)
        ctx.notes.append(QStringLiteral("journal modes: a commit failed"));
}
