#pragma once

#include <QByteArray>
#include <QString>
#include <libpq-fe.h>

#include "store/DatabaseLocation.h"
#include "store/Engine.h"

namespace ServerLibrary {
struct Functions;
}

// Records streamed into one table of a database on a server by COPY ... FROM STDIN in the binary
// form (Engine::Load): each value goes as it is held, a number by its exact bits and a text as its
// UTF-8 bytes, so nothing is escaped and nothing rounded. The records are sent in blocks as they
// come; no more than one block is ever held. The server checks them as an INSERT would (keys,
// triggers) and answers once, at end().
class PostgresLoad : public Engine::Load {
public:
    // Starts `sql`, a COPY ... FROM STDIN (FORMAT binary) of `fields` columns, on `connection`.
    // Throws StoreError, translated by `engine`.
    PostgresLoad(const Engine& engine, const ServerLibrary::Functions& library, PGconn* connection,
                 const QString& sql, int fields, DatabaseLocation location);
    ~PostgresLoad() override;
    PostgresLoad(const PostgresLoad&) = delete;
    PostgresLoad& operator=(const PostgresLoad&) = delete;

    void record(qint64 recordNo) override;
    void text(QStringView text) override;
    void number(double value) override;
    void end() override;

private:
    void send();
    // Reads the server's answers to the end; the first failure among them, if any.
    QString drain(QString* code);
    [[noreturn]] void fail(const QString& message, const QString& code) const;

    const Engine& engine_;
    const ServerLibrary::Functions& library_;
    PGconn* connection_;
    DatabaseLocation location_;
    qint16 fields_;
    QByteArray block_;
    bool open_ = false; // the COPY runs
};
