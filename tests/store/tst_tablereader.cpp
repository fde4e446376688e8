/*
 * Tests TableReader::read, which hands each row of a TableQuery to a visitor as one QStringView
 * per query column, in column order; rowsOf joins each row's texts with '|'. The cases check that
 * numbers are rendered as a RecordCursor shows them, that rows are ordered and filtered exactly,
 * and that a visitor returning false ends the read and frees the connection.
 */
#include <QtTest>

#include "store/Database.h"
#include "store/RecordCursor.h"
#include "store/TableReader.h"
#include "support/TempDatabase.h"

namespace {

QStringList rowsOf(Database& db, const TableQuery& query) {
    QStringList rows;
    // This visitor returns nothing, and the tests expect every row to be handed on.
    TableReader::read(db, query, [&](const QStringView* texts) {
        QStringList row;
        for (qsizetype i = 0; i < query.columns.size(); ++i)
            row << texts[i].toString();
        rows << row.join(QLatin1Char('|'));
    });
    return rows;
}

} // namespace

class TableReaderTest : public QObject {
    Q_OBJECT
private slots:
    // A list or a transfer reads numbers exactly as a field shows them through a cursor.
    void numbersReadAsTheCursorShowsThem() {
        TempDatabase data;
        Database& db = *data.db();
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet the cursor shows "0.3", and 12 shows as
        // "12". The reader must give the same texts.
        const QList<double> numbers{12, 0.1 + 0.2, -3.5, 1e15, 0};
        for (int i = 0; i < numbers.size(); ++i)
            db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\", \"StockQuantity\") VALUES (?, ?)"),
                    {QStringLiteral("K%1").arg(i), numbers.at(i)});

        RecordCursor cursor(data.db(), Schema::stock());
        QStringList shown;
        for (cursor.refresh(); !cursor.eof(); cursor.moveNext())
            shown << cursor.value(QStringLiteral("StockRef")) + QLatin1Char('|') +
                         cursor.value(QStringLiteral("StockQuantity"));

        const TableQuery query(Schema::stock(),
                               {QStringLiteral("StockRef"), QStringLiteral("StockQuantity")});
        QCOMPARE(rowsOf(db, query), shown);
        QCOMPARE(shown.first(), QStringLiteral("K0|12"));
        QCOMPARE(shown.at(1), QStringLiteral("K1|0.3"));
    }

    void orderAndExactFilter() {
        TempDatabase data;
        Database& db = *data.db();
        const QList<QStringList> items{{QStringLiteral("b2"), QStringLiteral("V1")},
                                       {QStringLiteral("A1"), QStringLiteral("v1")},
                                       {QStringLiteral("a3"), QStringLiteral("V1")}};
        for (const QStringList& item : items)
            db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\", \"Supplier\") VALUES (?, ?)"),
                    {item[0], item[1]});

        TableQuery query(Schema::stock(), {QStringLiteral("StockRef")});
        // With no order column, rows come in insertion order. Ordering by StockRef ignores letter
        // case, so A1 comes before a3 and b2.
        QCOMPARE(rowsOf(db, query),
                 (QStringList{QStringLiteral("b2"), QStringLiteral("A1"), QStringLiteral("a3")}));
        query.orderColumn = QStringLiteral("StockRef");
        QCOMPARE(rowsOf(db, query),
                 (QStringList{QStringLiteral("A1"), QStringLiteral("a3"), QStringLiteral("b2")}));
        // One vendor's items: the vendor ID exactly, letter case included.
        query.filterColumn = QStringLiteral("Supplier");
        query.filterValue = QStringLiteral("V1");
        // The A1 record has the vendor "v1" and is left out.
        QCOMPARE(rowsOf(db, query), (QStringList{QStringLiteral("a3"), QStringLiteral("b2")}));
    }

    // A visitor that returns false ends the read: no row after it is handed on, and the
    // connection is free for the next statement at once.
    void visitorEndsTheRead() {
        TempDatabase data;
        Database& db = *data.db();
        // 600 records, so the read is stopped well before the table ends.
        for (int i = 0; i < 600; ++i)
            db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES (?)"),
                    {QStringLiteral("K%1").arg(i)});
        int handed = 0;
        // The visitor returns false on its third call, so handed stops at 3.
        TableReader::read(db, TableQuery(Schema::stock(), {QStringLiteral("StockRef")}),
                          [&handed](const QStringView*) { return ++handed < 3; });
        QCOMPARE(handed, 3);
        // A write transaction straight after the stopped read must succeed, and the table then
        // reads as empty.
        db.transaction([&db] { db.exec(QStringLiteral("DELETE FROM \"Stock\"")); });
        QVERIFY(!TableReader::hasRows(db, Schema::stock()));
    }
};

QTEST_GUILESS_MAIN(TableReaderTest)
#include "tst_tablereader.moc"
