#include "store/Engine.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVarLengthArray>
#include <QVariant>

#include "store/Schema.h"
#include "store/SqlText.h"

namespace {

// A row of a QSqlQuery, for engines without a fast read of their own.
class QueryRow : public Engine::Row {
public:
    explicit QueryRow(int columns) : texts_(columns), values_(columns) {}

    void load(const QSqlQuery& query) {
        for (qsizetype i = 0; i < values_.size(); ++i) {
            values_[i] = query.value(int(i));
            texts_[i] = values_[i].toString();
        }
    }
    QStringView text(int column) const override { return texts_.at(column); }
    bool isNumber(int column) const override {
        const int type = values_.at(column).typeId();
        return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
               type == QMetaType::UInt || type == QMetaType::ULongLong;
    }
    double number(int column) const override { return values_.at(column).toDouble(); }

private:
    QVarLengthArray<QString, 8> texts_;
    QVarLengthArray<QVariant, 8> values_;
};

// A statement of an engine without a bulk path of its own: a prepared QSqlQuery.
class QueryStatement : public Engine::Statement {
public:
    QueryStatement(const Engine& engine, const QSqlDatabase& db, const QString& sql,
                   const DatabaseLocation& location)
        : engine_(engine), query_(db), location_(location) {
        query_.setForwardOnly(true);
        if (!query_.prepare(sql))
            throw engine_.translate(query_.lastError(), location_);
    }
    void bindText(int position, QStringView text) override {
        // A null text is bound as an empty one: no column holds NULL.
        query_.bindValue(position, text.isNull() ? QStringLiteral("") : text.toString());
    }
    void bindNumber(int position, double value) override { query_.bindValue(position, value); }
    void bindInteger(int position, qint64 value) override { query_.bindValue(position, value); }
    qint64 run(const Engine::RowVisitor& visit) override {
        if (!query_.exec())
            throw engine_.translate(query_.lastError(), location_);
        if (query_.isSelect()) {
            QueryRow row(query_.record().count());
            while (query_.next()) {
                row.load(query_);
                if (visit)
                    visit(row);
            }
            if (query_.lastError().isValid())
                throw engine_.translate(query_.lastError(), location_);
            return 0;
        }
        return query_.numRowsAffected();
    }

private:
    const Engine& engine_;
    QSqlQuery query_;
    DatabaseLocation location_;
};

} // namespace

std::unique_ptr<Engine::Statement> Engine::prepareStatement(const QSqlDatabase& db, const QString& sql,
                                                            const DatabaseLocation& location) const {
    return std::make_unique<QueryStatement>(*this, db, sql, location);
}

QString Engine::continueRecordNumbers(const TableInfo& table) const {
    Q_UNUSED(table);
    return {};
}

QStringList Engine::pauseAddCounting(const TableInfo& table) const {
    Q_UNUSED(table);
    return {};
}

QStringList Engine::resumeAddCounting(const TableInfo& table) const {
    Q_UNUSED(table);
    return {};
}

Engine::WordIndexing Engine::bulkWordIndexing(const TableInfo& table) const {
    Q_UNUSED(table);
    return {};
}

Engine::IndexRebuild Engine::bulkIndexRebuild(const TableInfo& table) const {
    Q_UNUSED(table);
    return {};
}

QString Engine::copyBeforeWriting(const DatabaseLocation& location, const QDateTime& now) const {
    Q_UNUSED(location);
    Q_UNUSED(now);
    return {};
}

QString Engine::insertStatement(const TableInfo& table, const QStringList& columns) const {
    return SqlText::statement("INSERT INTO {table} ({columns}) VALUES ({values})",
                              {{"table", SqlText::quoted(table.name)},
                               {"columns", SqlText::quotedList(columns)},
                               {"values", SqlText::placeholders(columns.size())}});
}

qint64 Engine::insertedRecordNo(QSqlQuery& query) const {
    return query.lastInsertId().toLongLong();
}

bool Engine::readRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                      const RowVisitor& visit, const DatabaseLocation& location) const {
    Q_UNUSED(db)
    Q_UNUSED(sql)
    Q_UNUSED(values)
    Q_UNUSED(visit)
    Q_UNUSED(location)
    return false;
}

void Engine::visitRows(QSqlQuery& query, const RowVisitor& visit, const DatabaseLocation& location) const {
    QueryRow row(query.record().count());
    while (query.next()) {
        row.load(query);
        if (!visit(row))
            return;
    }
    if (query.lastError().isValid())
        throw translate(query.lastError(), location);
}
