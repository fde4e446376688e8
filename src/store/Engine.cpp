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

} // namespace

QString Engine::insertStatement(const TableInfo& table, const QStringList& columns) const {
    return SqlText::statement("INSERT INTO {table} ({columns}) VALUES ({values})",
                              {{"table", SqlText::quoted(table.name)},
                               {"columns", SqlText::quotedList(columns)},
                               {"values", SqlText::placeholders(columns.size())}});
}

qint64 Engine::insertedRecordNo(QSqlQuery& query) const {
    return query.lastInsertId().toLongLong();
}

void Engine::readRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                      const RowVisitor& visit, const DatabaseLocation& location) const {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw translate(query.lastError(), location);
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec())
        throw translate(query.lastError(), location);
    QueryRow row(query.record().count());
    while (query.next()) {
        row.load(query);
        if (!visit(row))
            return;
    }
    if (query.lastError().isValid())
        throw translate(query.lastError(), location);
}
