#pragma once

#include "store/Engine.h"

// A database on a PostgreSQL server (through Qt's QPSQL driver), for sites whose workstations
// outgrow one shared file. The location is a libpq connection URI (PostgresServer).
//
// Keys compare without regard to letter case for every letter: key columns and every key order
// use the collation `collationName`, which the program creates in the database with its tables: a
// nondeterministic ICU collation at the secondary level (und-u-ks-level2), so "ä100" equals
// "Ä100" and "k100" equals "K100" in seeks, order and unique indexes, whatever the locale the
// database was made with. Letters with and without accents stay apart ("a100" is not "ä100"),
// as in the file. The order is ICU's root order, which for letters is the dictionary order and
// for punctuation and digits differs from the file's code-unit order; compareKeys gives the same
// order on the workstation through Qt's ICU collator.
//
// A statement that waits on another workstation's transaction (a record being saved) waits at
// most lockWaitMs, then fails with StoreError::Kind::Busy, as on the file.
//
// Time limits, so that no window waits for ever on a server that stops answering: a connection
// is made within connectSeconds in all; a statement the user waits for (a lookup, a save, a
// take, a release) runs at most answerLimitMs() on the server (its statement_timeout), and a
// server that has not answered a little after that (its processes stopped, say) has the
// connection closed by the workstation (ServerWatch). Whole-table reads (transfer files, copies,
// the repair) run without a limit. TCP keepalives notice a server that went away unseen.
class PostgresEngine : public Engine {
public:
    static constexpr auto collationName = "inventory_key";
    static constexpr int lockWaitMs = 10000;
    static constexpr int connectSeconds = 10;
    static constexpr int answerTimeoutMs = 15000;
    // How long a statement the user waits for may run on the server: answerTimeoutMs unless set
    // (tests lower it), for connections opened from then on.
    static int answerLimitMs();
    static void setAnswerLimitMs(int milliseconds);

    QString driverName() const override;
    bool exists(const DatabaseLocation& location) const override;
    QString identity(const DatabaseLocation& location) const override;
    void checkLocation(const DatabaseLocation& location) const override;
    void configure(QSqlDatabase& db, const DatabaseLocation& location) const override;
    void prepareOpened(QSqlDatabase& db, const DatabaseLocation& location) const override;
    void prepareShared(QSqlDatabase& db, const DatabaseLocation& location) const override;
    DatabaseLocation creationTarget(const DatabaseLocation& location) const override;
    void completeCreation(const DatabaseLocation& target, const DatabaseLocation& location) const override;
    void abandonCreation(const DatabaseLocation& target) const noexcept override;
    QStringList schemaStatements() const override;
    QStringList upgradeStatements(int fromVersion) const override;
    QString suggestStatement(const WordIndex& index, bool byWords) const override;
    QString wordQuery(const QStringList& words) const override;
    QString beginReadStatement() const override;
    QString rowLockClause() const override;
    void answering(const QSqlDatabase& db, const DatabaseLocation& location,
                   const std::function<void()>& work) const override;
    bool connectionLost(const QSqlDatabase& db, const DatabaseLocation& location) const override;
    void readingMuch(QSqlDatabase& db, const DatabaseLocation& location,
                     const std::function<void()>& work) const override;
    void withoutStepLimit(QSqlDatabase& db, const DatabaseLocation& location,
                          const std::function<void()>& work) const override;
    QString clockExpression() const override {
        return QStringLiteral("CAST(floor(extract(epoch FROM clock_timestamp()) * 1000) AS BIGINT)");
    }
    QString nameSessionStatement() const override {
        return QStringLiteral("SELECT set_config('application_name', ?, false)");
    }
    QString sessionNamesStatement() const override {
        return QStringLiteral(
            "SELECT application_name FROM pg_stat_activity WHERE datname = current_database()");
    }
    QStringList briefWaitStatements(int limitMs) const override {
        const QString ms = QString::number(limitMs);
        return {QStringLiteral("SET LOCAL lock_timeout = ") + ms,
                QStringLiteral("SET LOCAL statement_timeout = ") + ms};
    }
    bool streamsQueries() const override;
    QString ignoringCase(const QString& expression) const override;
    QString numberOrZero(const QString& expression) const override;
    int compareKeys(QStringView left, QStringView right) const override;
    bool passedPrefix(QStringView key, QStringView prefix) const override;
    QString insertStatement(const TableInfo& table, const QStringList& columns) const override;
    qint64 insertedRecordNo(QSqlQuery& query) const override;
    int rowsPerInsert() const override;
    std::unique_ptr<Load> load(const QSqlDatabase& db, const TableInfo& table, const QStringList& columns,
                               const DatabaseLocation& location) const override;
    QString continueRecordNumbers(const TableInfo& table) const override;
    QString gatherStatistics(const TableInfo& table) const override;
    QString keyFold(QStringView key) const override;
    StoreError translate(const QSqlError& error, const DatabaseLocation& location) const override;
    RepairResult repair(const DatabaseLocation& location, const QDateTime& now) const override;
};
