// Reading transfer files back: values by RFC 4180, the encoding rule, line ends and numbers,
// and the header line that tells which of the three files it is.

#include <QBuffer>
#include <QtTest>

#include "transfer/ImportHeader.h"
#include "transfer/TransferMember.h"
#include "transfer/TransferReader.h"

using namespace Qt::StringLiterals;

namespace {

struct Read {
    QList<QStringList> values;
    QList<qint64> lines;
    QStringList problems;
    TransferReader::Encoding encoding = TransferReader::Encoding::Utf8;
};

Read readAll(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TransferReader reader(buffer);
    Read read;
    if (!reader.open())
        return read;
    read.encoding = reader.encoding();
    TransferReader::Record record;
    while (reader.next(record)) {
        read.values << record.values;
        read.lines << record.line;
        read.problems << record.problem;
    }
    return read;
}

} // namespace

class TransferReaderTest : public QObject {
    Q_OBJECT
private slots:
    void values_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("values");
        QTest::addColumn<QList<qint64>>("lines");
        using V = QList<QStringList>;
        using L = QList<qint64>;
        QTest::newRow("program's form")
            << "a,b,\r\nc,d,\r\n"_ba << V{{u"a"_s, u"b"_s, u""_s}, {u"c"_s, u"d"_s, u""_s}} << L{1, 2};
        QTest::newRow("LF, no last line end")
            << "a,b\nc,d"_ba << V{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}} << L{1, 2};
        QTest::newRow("empty lines skipped") << "a\r\n\r\n\nb\n"_ba << V{{u"a"_s}, {u"b"_s}} << L{1, 4};
        QTest::newRow("quotes, comma, doubled quote")
            << "\"x, y\",\"say \"\"hi\"\"\",z\r\n"_ba << V{{u"x, y"_s, u"say \"hi\""_s, u"z"_s}} << L{1};
        QTest::newRow("line break inside quotes")
            << "\"one\r\ntwo\",3\r\nnext\r\n"_ba << V{{u"one\r\ntwo"_s, u"3"_s}, {u"next"_s}} << L{1, 3};
        QTest::newRow("quote inside an unquoted value")
            << "12\" pipe,x\n"_ba << V{{u"12\" pipe"_s, u"x"_s}} << L{1};
        QTest::newRow("lone CR is part of a value") << "a\rb,c\n"_ba << V{{u"a\rb"_s, u"c"_s}} << L{1};
        QTest::newRow("byte-order mark dropped")
            << "\xEF\xBB\xBFStock ID,\r\n"_ba << V{{u"Stock ID"_s, u""_s}} << L{1};
        QTest::newRow("quoted empty line is a value") << "\"\"\n"_ba << V{{u""_s}} << L{1};
    }
    void values() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, values);
        QFETCH(QList<qint64>, lines);
        const Read read = readAll(bytes);
        QCOMPARE(read.values, values);
        QCOMPARE(read.lines, lines);
    }

    void encoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("UTF-8") << "Ø8 washer,\xE2\x82\xAC\r\n"_ba << u"Ø8 washer"_s << true;
        QTest::newRow("ASCII") << "plain,\r\n"_ba << u"plain"_s << true;
        QTest::newRow("Windows-1252") << "M\xFCller \x80,x\r\n"_ba << u"Müller €"_s << false;
        // Valid UTF-8 first, then a byte that is not: the whole file is Windows-1252.
        QTest::newRow("mixed") << "\xC3\xA4,\r\n\xE4,\r\n"_ba << u"Ã¤"_s << false;
        QTest::newRow("cut character at the end") << "a,\xC3"_ba << u"a"_s << false;
    }
    void encoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, first);
        QFETCH(bool, utf8);
        const Read read = readAll(bytes);
        QCOMPARE(read.encoding == TransferReader::Encoding::Utf8, utf8);
        QCOMPARE(read.values.value(0).value(0), first);
    }

    // A line that cannot be read says why and the next lines are read all the same.
    void problems() {
        Read read = readAll("\"a\"b,c\nnext\n"_ba);
        QVERIFY(read.problems.value(0).contains(u"not doubled"_s));
        QCOMPARE(read.values.value(1), QStringList{u"next"_s});
        read = readAll("ok\n\"never closed,\nmore\n"_ba);
        QCOMPARE(read.lines, (QList<qint64>{1, 2}));
        QVERIFY(read.problems.value(1).contains(u"no closing quote"_s));
        // A line beyond the limit is passed over whole, in bounded memory.
        QByteArray longLine(TransferReader::lineLimit + 10, 'x');
        read = readAll("first\n"_ba + longLine + "\nlast\n"_ba);
        QCOMPARE(read.values.size(), 3);
        QVERIFY(read.values.at(1).isEmpty());
        QVERIFY(read.problems.at(1).contains(u"longer than"_s));
        QCOMPARE(read.values.at(2), QStringList{u"last"_s});
        QCOMPARE(read.lines.at(2), 3);
    }

    void header_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("holds");
        QTest::addColumn<bool>("trailingComma");
        QTest::addColumn<bool>("reason");
        const QStringList stock = TransferMembers::stock().titles;
        QTest::newRow("stock, trailing comma")
            << stock + QStringList{u""_s} << u"Stock items"_s << true << false;
        QTest::newRow("stock, none") << stock << u"Stock items"_s << false << false;
        QTest::newRow("vendors, letter case and blanks") << QStringList{u" VENDOR id"_s,
                                                                        u"address line 1 "_s,
                                                                        u"Address Line 2"_s,
                                                                        u"Address Line 3"_s,
                                                                        u"Address Line 4"_s,
                                                                        u"Address Line 5"_s,
                                                                        u"telephone"_s,
                                                                        u"FAX"_s,
                                                                        u""_s}
                                                         << u"Vendors"_s << true << false;
        QTest::newRow("goods received")
            << TransferMembers::transactions().titles << u"Goods-received lines"_s << false << false;
        QTest::newRow("rejected lines with Reason")
            << stock + QStringList{u"Reason"_s, u""_s} << u"Stock items"_s << true << true;
        QTest::newRow("a title missing") << stock.mid(0, 6) << QString() << false << false;
        QTest::newRow("titles out of order")
            << QStringList{stock.at(1), stock.at(0)} + stock.mid(2) << QString() << false << false;
        QTest::newRow("a spreadsheet's own titles")
            << QStringList{u"ID"_s, u"Name"_s} << QString() << false << false;
    }
    void header() {
        QFETCH(QStringList, values);
        QFETCH(QString, holds);
        QFETCH(bool, trailingComma);
        QFETCH(bool, reason);
        const ImportHeader::Match match = ImportHeader::match(values);
        QCOMPARE(match.member ? match.member->holds : QString(), holds);
        if (match.member) {
            QCOMPARE(match.trailingComma, trailingComma);
            QCOMPARE(match.reasonColumn, reason);
        }
    }

    // The refusal names the three headers taken.
    void refusal() {
        const QString text = ImportHeader::refusal();
        for (const TransferMember* member : TransferMembers::all())
            QVERIFY(text.contains(member->titles.join(u',')));
    }
};

QTEST_GUILESS_MAIN(TransferReaderTest)
#include "tst_transferreader.moc"
