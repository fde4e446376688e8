#pragma once

#include <QByteArray>
#include <QStringView>
#include <memory>
#include <vector>

#include "store/Engine.h"

struct sqlite3;
struct sqlite3_stmt;

// The current row of an SQLite statement, as the fast reads hand it on.
class SqliteRow : public Engine::Row {
public:
    explicit SqliteRow(sqlite3_stmt* statement) : statement_(statement) {}
    QStringView text(int column) const override;
    bool isNumber(int column) const override;
    double number(int column) const override;

private:
    sqlite3_stmt* statement_;
};

// A statement of the SQLite library itself, prepared once and run many times: the bulk path of
// the file (Engine::Statement). Errors are translated by `engine`.
class SqliteStatement : public Engine::Statement {
public:
    SqliteStatement(const Engine& engine, sqlite3* handle, const QString& sql, DatabaseLocation location);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bindText(int position, QStringView text) override;
    void bindNumber(int position, double value) override;
    void bindInteger(int position, qint64 value) override;
    qint64 run(const Engine::RowVisitor& visit) override;

private:
    [[noreturn]] void fail() const;
    void check(int result) const;

    const Engine& engine_;
    sqlite3* handle_;
    sqlite3_stmt* statement_ = nullptr;
    DatabaseLocation location_;
    std::vector<QByteArray> utf8_; // the texts bound, one per position, until the next run
};
