/*
 * Wraps one prepared SQLite statement for repeated use. The constructor prepares the SQL once.
 * Each bind maps a zero-based position to SQLite's one-based parameter. run steps through every
 * row, handing each to the visitor through a SqliteRow that reads the statement's current row,
 * then resets the statement so it can be bound and run again. Any result other than OK, ROW or
 * DONE goes to fail, which throws the error the engine translates.
 */
#include "store/sqlite/SqliteStatement.h"

#include <QSqlError>
#include <sqlite3.h>

QStringView SqliteRow::text(int column) const {
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
    const int bytes = sqlite3_column_bytes16(statement_, column);
    // The pointer from sqlite3_column_text16 is valid only until the next step or reset, so the
    // view must be used inside the visitor. A NULL column gives a null pointer and so a null view.
    // The length is bytes over two.
    return text ? QStringView(text, bytes / qsizetype(sizeof(char16_t))) : QStringView();
}

bool SqliteRow::isNumber(int column) const {
    const int type = sqlite3_column_type(statement_, column);
    return type == SQLITE_FLOAT || type == SQLITE_INTEGER;
}

double SqliteRow::number(int column) const {
    return sqlite3_column_double(statement_, column);
}

SqliteStatement::SqliteStatement(const Engine& engine, sqlite3* handle, const QString& sql,
                                 DatabaseLocation location)
    : engine_(engine), handle_(handle), location_(std::move(location)) {
    // A statement that cannot be prepared throws from here, before any bind or run.
    if (sqlite3_prepare16_v3(handle_, sql.utf16(), int(sql.size() * sizeof(char16_t)),
                             SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
        fail();
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

void SqliteStatement::fail() const {
    // SQLite's message and its extended result code, as the native error code, are all the engine
    // gets to pick the kind of error.
    throw engine_.translate(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle_)),
                                      QSqlError::StatementError,
                                      QString::number(sqlite3_extended_errcode(handle_))),
                            location_);
}

void SqliteStatement::check(int result) const {
    if (result != SQLITE_OK)
        fail();
}

void SqliteStatement::bindText(int position, QStringView text) {
    // Bound as UTF-8, the form the file keeps texts in and the key collation compares: SQLite then
    // translates nothing, neither here nor in every comparison of the value with a key. A null
    // view is bound as an empty text: no column holds NULL.
    if (std::size_t(position) >= utf8_.size())
        utf8_.resize(std::size_t(position) + 1);
    // One buffer per position: SQLITE_STATIC makes SQLite read these bytes until the next bind of
    // that position or the finalize, so they must outlive the bind.
    QByteArray& buffer = utf8_[std::size_t(position)];
    buffer.resize(text.size());
    char* out = buffer.data();
    // ASCII is copied one byte per character. At the first character of 0x80 or above, the whole
    // text is converted instead: "K100" gives 4 bytes by copy, while "Café" gives 5 bytes from
    // toUtf8.
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            buffer = text.toUtf8();
            out = buffer.data() + buffer.size();
            break;
        }
        *out++ = char(c.unicode());
    }
    check(sqlite3_bind_text(statement_, position + 1, buffer.constData(), int(out - buffer.constData()),
                            SQLITE_STATIC));
}

void SqliteStatement::bindNumber(int position, double value) {
    check(sqlite3_bind_double(statement_, position + 1, value));
}

void SqliteStatement::bindInteger(int position, qint64 value) {
    check(sqlite3_bind_int64(statement_, position + 1, value));
}

qint64 SqliteStatement::run(const Engine::RowVisitor& visit) {
    const SqliteRow row(statement_);
    for (;;) {
        const int step = sqlite3_step(statement_);
        if (step == SQLITE_ROW) {
            if (visit)
                visit(row);
            continue;
        }
        if (step != SQLITE_DONE) {
            // The reset comes before the throw so that the statement can run again after an error.
            sqlite3_reset(statement_);
            fail();
        }
        sqlite3_reset(statement_);
        // The rows changed by the last insert, update or delete on this connection.
        return sqlite3_changes64(handle_);
    }
}
