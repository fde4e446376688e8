/*
 * Checks the columns and builds, at construction, one SELECT with an IN list of batchSize
 * placeholders. Through find() the Database prepares it on first use, and every batch of keys is
 * bound into that single statement and run, with rows going straight to the visitor.
 */
#include "store/KeyLookup.h"

#include <algorithm>
#include <stdexcept>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"

KeyLookup::KeyLookup(Database& db, const TableInfo& table, const QString& keyColumn, QStringList columns)
    : db_(db) {
    // The key column is checked along with the handed-on columns. Each must be a column of the
    // table or the RecordNo column, else invalid_argument is thrown before any SQL is built.
    for (const QString& name : std::as_const(columns) + QStringList{keyColumn}) {
        if (table.column(name) == nullptr && name != QLatin1String(Schema::recordNoColumn))
            throw std::invalid_argument("KeyLookup: table " + table.name.toStdString() + " has no column \"" +
                                        name.toStdString() + "\"");
    }
    // The comparison takes the key column's collation, so the key index serves it.
    sql_ = SqlText::statement("SELECT {columns} FROM {table} WHERE {key} IN ({keys})",
                              {{"columns", SqlText::quotedList(columns)},
                               {"table", SqlText::quoted(table.name)},
                               {"key", SqlText::quoted(keyColumn)},
                               {"keys", SqlText::placeholders(batchSize)}});
}

KeyLookup::~KeyLookup() = default;

void KeyLookup::find(const QStringView* keys, qsizetype count, const Engine::RowVisitor& visit) {
    if (count == 0)
        return;
    // Prepared only on the first non-empty find, then kept for this object's life.
    if (!statement_)
        statement_ = db_.statement(sql_);
    for (qsizetype from = 0; from < count; from += batchSize) {
        // With 300 keys: the first batch takes keys 0 to 255, the second n = 44; its positions 44
        // to 255 all bind keys[299]. The views must stay valid until run() returns.
        const qsizetype n = std::min<qsizetype>(batchSize, count - from);
        // A short batch repeats its last key: one statement serves every batch.
        for (int i = 0; i < batchSize; ++i)
            statement_->bindText(i, keys[from + std::min<qsizetype>(i, n - 1)]);
        statement_->run(visit);
    }
}
