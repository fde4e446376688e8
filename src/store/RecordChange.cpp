/*
 * Builds one UPDATE for a record's changed columns, guarded by its RecordNo, its unique key when
 * the table has one, and an optional caller condition, and returns how many rows it wrote.
 */
#include "store/RecordChange.h"

#include <QSqlQuery>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"

int RecordChange::write(Database& db, const QString& condition, const QVariantList& values) const {
    // Bound values follow the placeholders in statement order: the new values for SET, then
    // RecordNo, then the key, then the condition's values.
    QVariantList bound = written;
    bound.append(recordNo);
    if (!keyColumn.isEmpty())
        bound.append(key);
    bound.append(values);
    const QString sql = SqlText::statement(
        "UPDATE {table} SET {assignments} WHERE {RecordNo} = ?{key}{condition}",
        {{"table", SqlText::quoted(table->name)},
         {"assignments", SqlText::boundEquals(columns, ", ")},
         {"key", keyColumn.isEmpty()
                     ? QString()
                     : SqlText::statement(" AND {column} = ?", {{"column", SqlText::quoted(keyColumn)}})},
         {"condition", condition.isEmpty()
                           ? QString()
                           : SqlText::statement(" AND ({condition})", {{"condition", condition}})}});
    // 0 when no row matched: the record is gone, its key changed, or the condition failed.
    return db.exec(sql, bound).numRowsAffected();
}
