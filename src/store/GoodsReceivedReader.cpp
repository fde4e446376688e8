#include "store/GoodsReceivedReader.h"

#include "store/Schema.h"
#include "store/SqlText.h"

namespace GoodsReceivedReader {

void read(Database& db, const GoodsReceivedQuery& query, const TableReader::Visitor& visit) {
    // Each ON compares a key column with the other table's column, so the comparison takes the
    // key column's collation and the key index serves it.
    QVariantList values{query.missing, query.missing};
    if (query.year)
        values.append(*query.year);
    const QString sql = SqlText::statement(
        "SELECT t.{StockId}, coalesce(s.{Description}, ?), coalesce(s.{Supplier}, ''), "
        "coalesce(v.{AddressLine1}, ?), t.{Date}, t.{Comment}, t.{QuantityReceived}, t.{StockDateID} "
        "FROM {StockTransactions} AS t "
        "LEFT JOIN {Stock} AS s ON s.{StockRef} = t.{StockId} "
        "LEFT JOIN {Supplier} AS v ON v.{SupplierID} = s.{Supplier} AND s.{Supplier} <> ''"
        "{year} ORDER BY t.{StockDateID}, t.{RecordNo}",
        {{"year", query.year ? SqlText::statement(" WHERE substr(t.{Date}, 1, 4) = ?") : QString()}});

    using T = ColumnType;
    static const QList<ColumnType> types{T::Text, T::Text, T::Text,   T::Text,
                                         T::Text, T::Text, T::Number, T::Text};
    TableReader::readStatement(db, sql, values, types, visit);
}

} // namespace GoodsReceivedReader
