// The ledger line of a goods-received record and its key.

#include <QtTest>

#include "transactions/LedgerLine.h"

using namespace Qt::StringLiterals;

// The first two slots are data-driven: line() runs once for each row of line_data(), and
// stockDateId() runs once for each row of stockDateId_data().
class LedgerLineTest : public QObject {
    Q_OBJECT
private slots:
    void line_data();
    void line();
    void charactersOutsideTheBasicPlaneAreNeverCut();
    void stockDateId_data();
    void stockDateId();
};

void LedgerLineTest::line_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("line");
    // What the line shows of each column, without its blanks.
    QTest::addColumn<QStringList>("shown");

    // Exactly 28 characters, the width of the comment column. comment75 is 47 + 28 = 75
    // characters, so its last 28 characters are comment28 again.
    const QString comment28 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ12"_s;
    const QString comment75 = QString(47, u'x') + comment28;
    // The expected text gives the layout: a 10-wide date, a 28-wide comment and a 7-wide quantity,
    // each right-aligned with blanks and followed by a bar. That makes 10+1+28+1+7+1 = 48
    // characters.
    QTest::newRow("short texts") << u"2013/01/20"_s << u"Delivered"_s << u"12"_s
                                 << u"2013/01/20|                   Delivered|     12|"_s
                                 << QStringList{u"2013/01/20"_s, u"Delivered"_s, u"12"_s};
    QTest::newRow("empty texts") << u""_s << u""_s << u""_s
                                 << u"          |                            |       |"_s
                                 << QStringList{u""_s, u""_s, u""_s};
    QTest::newRow("exact widths") << u"2013-01-20"_s << comment28 << u"123456"_s
                                  << u"2013-01-20|ABCDEFGHIJKLMNOPQRSTUVWXYZ12| 123456|"_s
                                  << QStringList{u"2013-01-20"_s, comment28, u"123456"_s};
    // Overflow keeps the end of each text. "  2013/01/20" keeps its last 10 characters. comment75
    // keeps comment28. "12345678" keeps only its last 6 digits, shown as " 345678", the same as
    // the 6-digit "123456" in the row above.
    QTest::newRow("over-long texts lose their beginnings")
        << u"  2013/01/20"_s << comment75 << u"12345678"_s
        << u"2013/01/20|ABCDEFGHIJKLMNOPQRSTUVWXYZ12| 345678|"_s
        << QStringList{u"2013/01/20"_s, comment28, u"345678"_s};
    // The bars inside "a|b | c" must come back whole from columns(), so reading a line cannot
    // split it at every bar.
    QTest::newRow("bars in the comment")
        << u"2013/1/5"_s << u"a|b | c"_s << u"-1.5"_s << u"  2013/1/5|                     a|b | c|   -1.5|"_s
        << QStringList{u"2013/1/5"_s, u"a|b | c"_s, u"-1.5"_s};
}

void LedgerLineTest::line() {
    QFETCH(QString, date);
    QFETCH(QString, comment);
    QFETCH(QString, quantity);
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    const QString built = LedgerLine::text(date, comment, quantity);
    QCOMPARE(built, line);
    // Every row, including the empty and over-long ones, must give a line of exactly
    // LedgerLine::width characters.
    QCOMPARE(built.size(), LedgerLine::width);
    const LedgerLine::Columns columns = LedgerLine::columns(built);
    // Reading the line back gives each column with its padding blanks removed, which is the
    // "shown" column of the row.
    QCOMPARE((QStringList{columns.date, columns.comment, columns.quantity}), shown);
}

void LedgerLineTest::charactersOutsideTheBasicPlaneAreNeverCut() {
    // 30 characters, each two UTF-16 code units: the line shows the last 28 whole.
    QString comment;
    // Each of these characters takes two UTF-16 code units, so the comment is 60 code units long.
    for (int i = 0; i < 30; ++i)
        comment += QString::fromUcs4(U"\U0001F4E6", 1);
    const QString line = LedgerLine::text(u"2013/01/20"_s, comment, u"1"_s);
    // The width is counted in code points, not in QString units. Cutting to 28 characters keeps 56
    // code units and never splits a surrogate pair.
    QCOMPARE(line.toUcs4().size(), LedgerLine::width);
    QCOMPARE(LedgerLine::columns(line).comment, comment.right(56));
    QCOMPARE(LedgerLine::columns(line).quantity, u"1"_s);
}

void LedgerLineTest::stockDateId_data() {
    QTest::addColumn<QString>("stockId");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << u"K100"_s << u"2013/01/20"_s << u"K1002013/01/20"_s;
    // Only the outer blanks are trimmed: the blank inside " K 100 " stays in the key.
    QTest::newRow("blanks around both") << u" K 100 "_s << u" 2013/01/20 "_s << u"K 1002013/01/20"_s;
}

void LedgerLineTest::stockDateId() {
    QFETCH(QString, stockId);
    QFETCH(QString, date);
    QFETCH(QString, key);
    // The key is the trimmed stock ID followed directly by the trimmed date, with no separator
    // between them.
    QCOMPARE(LedgerLine::stockDateId(stockId, date), key);
}

QTEST_MAIN(LedgerLineTest)
#include "tst_ledgerline.moc"
