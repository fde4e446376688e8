// The one way the store writes SQL text: identifiers in braces, filled from the schema's names
// or from the caller's slots.

#include <QTest>
#include <stdexcept>

#include "store/SqlText.h"

// Checks that SqlText builds statements from brace patterns and refuses any pattern it cannot
// fill.
class SqlTextTest : public QObject {
    Q_OBJECT
private slots:
    void statementFillsTheBraces_data() {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        // Each braced schema name comes out in double quotes; text outside braces, the '' literal
        // included, is copied unchanged.
        QTest::newRow("names of the schema are quoted")
            << SqlText::statement("SELECT {StockRef}, {RecordNo} FROM {Stock} WHERE {Lock} <> ''")
            << QStringLiteral("SELECT \"StockRef\", \"RecordNo\" FROM \"Stock\" WHERE \"Lock\" <> ''");
        QTest::newRow("the meta table and an index")
            << SqlText::statement("SELECT {Value} FROM {Meta} INDEXED BY {VendorName}")
            << QStringLiteral("SELECT \"Value\" FROM \"Meta\" INDEXED BY \"VendorName\"");
        // A slot given by the caller wins over a schema name of the same spelling ("Stock" becomes
        // x), its text goes in unquoted, and an empty slot leaves nothing.
        QTest::newRow("slots take the text given, a slot before a name of the schema")
            << SqlText::statement("UPDATE {table} SET {Lock} = ? WHERE {Stock} = ?{more}",
                                  {{"table", SqlText::quoted(QStringLiteral("Supplier"))},
                                   {"Stock", QStringLiteral("x")},
                                   {"more", QString()}})
            << QStringLiteral("UPDATE \"Supplier\" SET \"Lock\" = ? WHERE x = ?");
        QTest::newRow("no braces") << SqlText::statement("BEGIN") << QStringLiteral("BEGIN");
        // The name is wrapped in double quotes and each quote inside is doubled: a"b becomes
        // "a""b".
        QTest::newRow("quotes doubled")
            << SqlText::quoted(QStringLiteral("a\"b")) << QStringLiteral("\"a\"\"b\"");
        // Each name is quoted and followed by " = ?", and the parts are joined with the separator
        // given.
        QTest::newRow("bound equals")
            << SqlText::boundEquals({QStringLiteral("Date"), QStringLiteral("Comment")}, " AND ")
            << QStringLiteral("\"Date\" = ? AND \"Comment\" = ?");
        // A count of 3 gives three markers joined by ", ".
        QTest::newRow("placeholders") << SqlText::placeholders(3) << QStringLiteral("?, ?, ?");
    }
    void statementFillsTheBraces() {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // A name that is neither a slot nor the schema's is a mistake found at once, never SQL text.
    void mistakesAreRefused_data() {
        QTest::addColumn<QByteArray>("pattern");
        QTest::newRow("unknown name") << QByteArray("SELECT {Nonsense} FROM {Stock}");
        QTest::newRow("slot not given") << QByteArray("SELECT 1 FROM {table}");
        // Names match with letter case, so "stock" is not the schema's "Stock".
        QTest::newRow("letter case counts") << QByteArray("SELECT 1 FROM {stock}");
        QTest::newRow("brace left open") << QByteArray("SELECT {StockRef FROM {Stock}");
    }
    void mistakesAreRefused() {
        QFETCH(QByteArray, pattern);
        // Each pattern must throw std::logic_error when built, before any statement text is
        // produced.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, SqlText::statement(pattern.constData()));
    }
};

QTEST_GUILESS_MAIN(SqlTextTest)
#include "tst_sqltext.moc"
