#include "store/sqlite/SqliteAttachedFile.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <exception>
#include <sqlite3.h>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "store/StoreError.h"
#include "store/sqlite/SqliteEngine.h"

namespace {

// The schema name the source file is attached under.
const QString attachedName = QStringLiteral("copy_source");

// Steps of SQLite's machine between two calls of `meanwhile`: a copy of a record as it is stored
// takes a handful, so a call comes every few hundred records.
constexpr int stepsBetweenLooks = 1000;

struct Looking {
    const std::function<void()>* meanwhile = nullptr;
    std::exception_ptr thrown;
};

// The progress handler: a non-zero answer interrupts the statement.
int look(void* data) {
    auto* looking = static_cast<Looking*>(data);
    try {
        (*looking->meanwhile)();
        return 0;
    } catch (...) {
        looking->thrown = std::current_exception();
        return 1;
    }
}

// The columns of `table` in the schema `schema` of the connection, in their order.
QStringList columnsOf(Database& db, const QString& schema, const TableInfo& table) {
    QStringList names;
    const std::unique_ptr<Engine::Statement> query =
        db.statement(QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"));
    query->bindText(0, table.name);
    query->bindText(1, schema);
    query->run([&names](const Engine::Row& row) { names.append(row.text(0).toString()); });
    return names;
}

} // namespace

SqliteAttachedFile::SqliteAttachedFile(Database& target, const DatabaseLocation& source) : target_(target) {
    const std::unique_ptr<Engine::Statement> attach =
        target_.statement(SqlText::statement("ATTACH ? AS {schema}", {{"schema", attachedName}}));
    // The file's own path, whatever folder the program runs in.
    const QString path = QFileInfo(source.text()).absoluteFilePath();
    attach->bindText(0, path);
    attach->run();
}

void SqliteAttachedFile::copyTable(const TableInfo& table, const std::function<void()>& meanwhile) {
    QStringList names{QLatin1String(Schema::recordNoColumn)};
    for (const ColumnInfo& column : table.columns)
        names.append(column.name);
    // Only the same columns in the same order, on both sides, are copied as stored (SELECT *):
    // else by name.
    const bool same =
        columnsOf(target_, attachedName, table) == columnsOf(target_, QStringLiteral("main"), table);
    const SqlText::Slot into{"into", SqlText::quoted(table.name)};
    const SqlText::Slot from{"from", attachedName + QLatin1Char('.') + SqlText::quoted(table.name)};
    const QString sql =
        same ? SqlText::statement("INSERT INTO main.{into} SELECT * FROM {from}", {into, from})
             : SqlText::statement("INSERT INTO main.{into} ({columns}) SELECT {columns} FROM {from}",
                                  {into, from, {"columns", SqlText::quotedList(names)}});
    const std::unique_ptr<Engine::Statement> insert = target_.statement(sql);

    sqlite3* handle = SqliteEngine::handleOf(target_.connection());
    Looking looking{&meanwhile, {}};
    if (handle != nullptr)
        sqlite3_progress_handler(handle, stepsBetweenLooks, &look, &looking);
    const auto restore = qScopeGuard([handle] {
        if (handle != nullptr)
            sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    });
    try {
        insert->run();
    } catch (const StoreError&) {
        if (looking.thrown)
            std::rethrow_exception(looking.thrown);
        throw;
    }
}
