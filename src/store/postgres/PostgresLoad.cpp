/*
 * Streams records through a libpq COPY FROM STDIN in binary form. The constructor starts the COPY
 * and writes the header. For each record, record() writes the field count and the record number,
 * then each text() or number() call appends one more field, and the order of these calls must
 * match the columns of the COPY. Once the block reaches blockBytes, it is sent at the start of the
 * next record. end() writes the trailer, sends the last block and reads the server's verdict. If
 * end() was never reached, the destructor ends the COPY as failed.
 */
#include "store/postgres/PostgresLoad.h"

#include <QSqlError>
#include <QtEndian>
#include <cstring>

#include "store/postgres/ServerLibrary.h"

namespace {

// A block is sent once it holds this much.
constexpr qsizetype blockBytes = 256 * 1024;

// The binary form's header: its signature, no flags, no extension.
constexpr char header[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
// 11 signature bytes, a 4-byte flags field and a 4-byte extension length, which is 19 bytes; the
// literal's own terminating zero is not sent.
constexpr qsizetype headerBytes = 11 + 4 + 4;

// The binary form wants network byte order, so qint16(3) is appended as the bytes 00 03.
template <typename T> void appendBigEndian(QByteArray& block, T value) {
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    block.append(bytes, qsizetype(sizeof(T)));
}

} // namespace

PostgresLoad::PostgresLoad(const Engine& engine, const ServerLibrary::Functions& library, PGconn* connection,
                           const QString& sql, int fields, DatabaseLocation location)
    : engine_(engine), library_(library), connection_(connection), location_(std::move(location)),
      fields_(qint16(fields)) {
    PGresult* result = library_.exec(connection_, sql.toUtf8().constData());
    // Only PGRES_COPY_IN means the server now waits for data; a null result or any other status is
    // a failure.
    const bool started = result != nullptr && library_.resultStatus(result) == PGRES_COPY_IN;
    if (!started) {
        const QString code =
            result ? QString::fromUtf8(library_.resultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
        const QString message = QString::fromUtf8(library_.errorMessage(connection_));
        library_.clear(result);
        fail(message, code);
    }
    library_.clear(result);
    open_ = true;
    // The size is checked only when a record begins, so the fields of one record may push the
    // block past blockBytes; the margin covers this.
    block_.reserve(blockBytes + 4096);
    block_.append(header, headerBytes);
}

PostgresLoad::~PostgresLoad() {
    if (!open_)
        return;
    // Ended as failed: the server takes back whatever it wrote, and the connection answers again.
    library_.putCopyEnd(connection_, "the records were not all sent");
    QString code;
    drain(&code);
}

void PostgresLoad::record(qint64 recordNo) {
    if (block_.size() >= blockBytes)
        send();
    // Every tuple starts with its 16-bit field count, and fields_ counts the record number as the
    // first field: length 8, then its 8 bytes.
    appendBigEndian(block_, fields_);
    appendBigEndian(block_, qint32(sizeof(qint64)));
    appendBigEndian(block_, recordNo);
}

void PostgresLoad::text(QStringView text) {
    // Its length is written once the bytes are there.
    const qsizetype at = block_.size();
    // Placeholder, overwritten below once the UTF-8 length is known.
    appendBigEndian(block_, qint32(0));
    const qsizetype start = block_.size();
    qsizetype i = 0;
    // ASCII characters are one UTF-8 byte each and are copied directly; from the first other
    // character on, the rest is converted whole. For "K100ä" this gives 4 + 2 bytes, so the length
    // is 6.
    for (; i < text.size() && text[i].unicode() < 0x80; ++i)
        block_.append(char(text[i].unicode()));
    if (i < text.size())
        block_.append(text.sliced(i).toUtf8());
    qToBigEndian(qint32(block_.size() - start), block_.data() + at);
}

void PostgresLoad::number(double value) {
    appendBigEndian(block_, qint32(sizeof(double)));
    quint64 bits = 0;
    // memcpy takes the double's exact bits, which go big-endian as float8.
    std::memcpy(&bits, &value, sizeof bits);
    appendBigEndian(block_, bits);
}

void PostgresLoad::send() {
    if (block_.isEmpty())
        return;
    // Any return other than 1 means the data was not queued.
    if (library_.putCopyData(connection_, block_.constData(), int(block_.size())) != 1)
        fail(QString::fromUtf8(library_.errorMessage(connection_)), {});
    block_.clear();
}

void PostgresLoad::end() {
    // A field count of -1 is the binary form's trailer.
    appendBigEndian(block_, qint16(-1));
    send();
    // Cleared before anything can throw, so the destructor does not end the COPY a second time.
    open_ = false;
    if (library_.putCopyEnd(connection_, nullptr) != 1) {
        const QString message = QString::fromUtf8(library_.errorMessage(connection_));
        QString code;
        // Reading the results first leaves the connection able to answer again before the
        // exception leaves.
        drain(&code);
        fail(message, {});
    }
    QString code;
    // Key and trigger failures only arrive now, as the COPY's result.
    const QString failure = drain(&code);
    if (!failure.isEmpty())
        fail(failure, code);
}

QString PostgresLoad::drain(QString* code) {
    QString failure;
    while (PGresult* result = library_.getResult(connection_)) {
        const ExecStatusType status = library_.resultStatus(result);
        // Only the first failure and its SQLSTATE are kept, but every result is still read and
        // cleared.
        if (failure.isEmpty() && status != PGRES_COMMAND_OK) {
            const char* primary = library_.resultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
            failure =
                primary ? QString::fromUtf8(primary) : QString::fromUtf8(library_.errorMessage(connection_));
            *code = QString::fromUtf8(library_.resultErrorField(result, PG_DIAG_SQLSTATE));
        }
        library_.clear(result);
        // Still copying (the end was not taken): no more answers come this way.
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT)
            break;
    }
    return failure;
}

void PostgresLoad::fail(const QString& message, const QString& code) const {
    // Trimmed because libpq messages end in a newline; the SQLSTATE goes along so that translate
    // maps this like any failed statement.
    throw engine_.translate(QSqlError(QString(), message.trimmed(), QSqlError::StatementError, code),
                            location_);
}
