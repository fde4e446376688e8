#include "store/postgres/PostgresRepair.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "store/postgres/PostgresEngine.h"

namespace {

class ServerRepair {
public:
    ServerRepair(QSqlDatabase db, RepairResult& result) : db_(std::move(db)), result_(result) {}

    // Runs `sql` with `values`; a failure is one problem. The query, or nothing when it failed.
    std::optional<QSqlQuery> run(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery query(db_);
        const bool ok = values.isEmpty() ? query.exec(sql) : (query.prepare(sql) && execWith(query, values));
        if (ok)
            return std::optional<QSqlQuery>(std::move(query));
        const QSqlError error = query.lastError();
        RepairProblem problem;
        problem.code = error.nativeErrorCode();
        problem.description =
            (error.databaseText().isEmpty() ? error.driverText() : error.databaseText()).simplified();
        if (problem.code.isEmpty())
            problem.code = QStringLiteral("08006"); // connection_failure: the server gave no answer
        result_.problems.append(problem);
        return std::nullopt;
    }

private:
    static bool execWith(QSqlQuery& query, const QVariantList& values) {
        for (qsizetype i = 0; i < values.size(); ++i)
            query.bindValue(int(i), values.at(i));
        return query.exec();
    }

    QSqlDatabase db_;
    RepairResult& result_;
};

} // namespace

RepairResult repairOnServer(const PostgresEngine& engine, const DatabaseLocation& location) {
    RepairResult result;
    std::shared_ptr<Database> db;
    try {
        db = Database::open(std::shared_ptr<const Engine>(&engine, [](const Engine*) {}), location);
    } catch (const StoreError& e) {
        result.problems.append({1, e.message()});
        return result;
    }
    ServerRepair repair(db->connection(), result);
    // Rebuilding and checking every index of a large table takes as long as it takes.
    repair.run(QStringLiteral("SET statement_timeout = 0"));
    std::optional<QSqlQuery> amcheck =
        repair.run(QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'amcheck'"));
    const bool checkIndexes = amcheck && amcheck->next() && amcheck->value(0).toInt() > 0;
    result.checked = checkIndexes;
    for (const TableInfo* table : Schema::tables()) {
        const QString name = SqlText::quoted(table->name);
        repair.run(SqlText::statement("REINDEX TABLE {table}", {{"table", name}}));
        repair.run(SqlText::statement("VACUUM (ANALYZE) {table}", {{"table", name}}));
        if (!checkIndexes)
            continue;
        // Each B-tree index of the table, checked on its own so that each damaged one is named (the
        // word indexes are of another kind, which amcheck does not check; REINDEX rebuilt them).
        std::optional<QSqlQuery> indexes = repair.run(
            QStringLiteral(
                "SELECT i.indexrelid::regclass::text FROM pg_index AS i JOIN pg_class AS c ON c.oid = "
                "i.indexrelid JOIN pg_am AS a ON a.oid = c.relam WHERE i.indrelid = to_regclass(?) "
                "AND a.amname = 'btree' ORDER BY 1"),
            {name});
        QStringList names;
        while (indexes && indexes->next())
            names.append(indexes->value(0).toString());
        for (const QString& index : names)
            // Only a damaged index is damage found (index_corrupted, data_corrupted); a check the
            // role may not run is a problem of its own.
            if (!repair.run(QStringLiteral("SELECT bt_index_check(to_regclass(?), true)"), {index}) &&
                (result.problems.last().code == u"XX002" || result.problems.last().code == u"XX001"))
                result.damage.append(result.problems.last().description);
    }
    return result;
}
