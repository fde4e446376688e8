// The checks of one line of a transfer file (each reason, with its line and column) and the
// plan's verdict over a stored record, without a database.

#include <QtTest>
#include <variant>

#include "transfer/ImportLine.h"
#include "transfer/ImportPlan.h"
#include "transfer/TransferMember.h"

using namespace Qt::StringLiterals;

namespace {

// Any name other than "stock" or "vendors" gives the transactions member, including a misspelt
// name.
const TransferMember& memberNamed(const QString& name) {
    if (name == u"stock"_s)
        return TransferMembers::stock();
    if (name == u"vendors"_s)
        return TransferMembers::vendors();
    return TransferMembers::transactions();
}

// Every LineCheck here gets this fixed C locale, so the results do not depend on the locale of the
// machine running the tests.
const QLocale c(QLocale::C);

} // namespace

class ImportLineTest : public QObject {
    Q_OBJECT
private slots:
    void reasons_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("reason");
        // Builds a valid stock line of seven values plus the empty field after the trailing comma,
        // then puts `value` at index `at`. Index 0 is Stock ID, 1 Description, 2 Quantity, 5 Cost
        // Value and 6 Supplier.
        const auto stock = [](int at, const QString& value) {
            QStringList line{u"K1"_s, u"Bolt"_s, u"1"_s, u"A1"_s, u"2"_s, u"3"_s, u"V1"_s, u""_s};
            line[at] = value;
            return line;
        };
        // Nine fields are reported as 8 values, so the empty last field is not counted. " zinc" is
        // what an unquoted "Bolt, zinc" splits into, and the reason adds the note about quotes
        // only when the file has none.
        QTest::newRow("too many values, no quotes")
            << u"stock"_s
            << QStringList{u"K1"_s, u"Bolt"_s, u" zinc"_s, u"1"_s, u"A1"_s, u"2"_s, u"3"_s, u"V1"_s, u""_s}
            << false << QString() << u"8 values where 7 are expected: in a file without quotes"_s;
        // Count errors carry an empty column, since they belong to no single column.
        QTest::newRow("too many values, quoted")
            << u"stock"_s
            << QStringList{u"K1"_s, u"a"_s, u"b"_s, u"1"_s, u"A1"_s, u"2"_s, u"3"_s, u"V1"_s, u""_s} << true
            << QString() << u"8 values where 7 are expected"_s;
        // A line without the empty last field is counted as it is: two values against the eight a
        // vendor line has.
        QTest::newRow("too few values") << u"vendors"_s << QStringList{u"V1"_s, u"x"_s} << false << QString()
                                        << u"2 values where 8 are expected"_s;
        // A key of blanks counts as empty.
        QTest::newRow("empty key") << u"stock"_s << stock(0, u"  "_s) << false << u"Stock ID"_s
                                   << u"the key is empty"_s;
        // The limits are exceeded by one: 76 against 75 here, and 21 against 20 for the supplier
        // below.
        QTest::newRow("description too long") << u"stock"_s << stock(1, QString(76, u'd')) << false
                                              << u"Description"_s << u"longer than the 75 characters"_s;
        QTest::newRow("supplier too long") << u"stock"_s << stock(6, QString(21, u'v')) << false
                                           << u"Supplier"_s << u"longer than the 20 characters"_s;
        QTest::newRow("quantity not a number")
            << u"stock"_s << stock(2, u"12 boxes"_s) << false << u"Quantity"_s << u"not a number"_s;
        // An empty number is refused as not a number rather than read as zero.
        QTest::newRow("empty cost") << u"stock"_s << stock(5, u""_s) << false << u"Cost Value"_s
                                    << u"not a number"_s;
        // A goods-received line of eight values plus the empty last field. Index 4 is Date, 6
        // Quantity Received and 7 Transaction ID.
        const auto goods = [](const QString& date, const QString& quantity, const QString& id) {
            return QStringList{u"K1"_s, u"d"_s, u"s"_s, u"n"_s, date, u"c"_s, quantity, id, u""_s};
        };
        // February 30 does not exist, so the date is refused even though its form is right.
        QTest::newRow("not a date") << u"transactions"_s << goods(u"2013/02/30"_s, u"1"_s, u"K12013/02/30"_s)
                                    << false << u"Date"_s << u"not a date"_s;
        QTest::newRow("quantity received")
            << u"transactions"_s << goods(u"2013/02/03"_s, u"x"_s, u"K12013/02/03"_s) << false
            << u"Quantity Received"_s << u"not a number"_s;
        // The Transaction ID must be the Stock ID followed by the Date. The reason names the ID
        // that was expected.
        QTest::newRow("transaction ID of another date")
            << u"transactions"_s << goods(u"2013/02/03"_s, u"1"_s, u"K12013/02/04"_s) << false
            << u"Transaction ID"_s << u"not the Stock ID followed by the Date (K12013/02/03)"_s;
        // Here an empty Stock ID gets its own reason, not "the key is empty".
        QTest::newRow("empty stock ID")
            << u"transactions"_s
            << QStringList{u""_s, u""_s, u""_s, u""_s, u"2013/02/03"_s, u""_s, u"1"_s, u"2013/02/03"_s}
            << false << u"Stock ID"_s << u"the Stock ID is empty"_s;
    }
    void reasons() {
        QFETCH(QString, member);
        QFETCH(QStringList, values);
        QFETCH(bool, quoted);
        QFETCH(QString, column);
        QFETCH(QString, reason);
        const ImportTarget target(memberNamed(member));
        const LineCheck check(target, false, c);
        // Line number 42 must come back unchanged in the rejection. The reason is matched with
        // contains(), so a reason may carry more text than the row gives.
        const auto result = check.check(42, values, quoted);
        QVERIFY(std::holds_alternative<Rejection>(result));
        const Rejection& rejection = std::get<Rejection>(result);
        QCOMPARE(rejection.line, 42);
        QCOMPARE(rejection.column, column);
        QVERIFY2(rejection.reason.contains(reason), qPrintable(rejection.reason));
    }

    // What a line stores: IDs upper-cased, a date in the stored form, the Transaction ID made of
    // its parts; a Reason column at the end is passed over.
    void stored() {
        const ImportTarget goods(TransferMembers::transactions());
        // This LineCheck gets true, and the line has one value more than the transactions rows in
        // reasons_data, namely "why" in the Reason column.
        const auto line = LineCheck(goods, true, c)
                              .check(3,
                                     {u" k1 "_s, u"x"_s, u"y"_s, u"z"_s, u"2013/1/5"_s, u"Late"_s, u"2.50"_s,
                                      u"k12013/1/5"_s, u"why"_s, u""_s},
                                     false);
        QVERIFY(std::holds_alternative<CheckedLine>(line));
        const CheckedLine& checked = std::get<CheckedLine>(line);
        // " k1 " is trimmed and upper-cased, and 2013/1/5 is padded to 2013/01/05. The key is the
        // rebuilt Transaction ID, not the ID as written.
        QCOMPARE(checked.key, u"K12013/01/05"_s);
        QCOMPARE(QStringList(checked.texts.cbegin(), checked.texts.cend()),
                 (QStringList{u"K1"_s, u"2013/01/05"_s, u"Late"_s, u"2.50"_s, u"K12013/01/05"_s}));
        QCOMPARE(checked.numbers.at(3), 2.5);

        // A new vendor's ID fits the Vendors window's field; one that exists may be longer.
        const ImportTarget vendors(TransferMembers::vendors());
        const LineCheck vendorCheck(vendors, false, c);
        const auto vendor = vendorCheck.check(
            4, {u"longvendor11"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}, false);
        QCOMPARE(std::get<CheckedLine>(vendor).key, u"LONGVENDOR11"_s);
        // The twelve-character ID passes the line check. Its length is judged only by
        // newKeyTooLong, which gives a value here.
        QVERIFY(vendorCheck.newKeyTooLong(std::get<CheckedLine>(vendor)).has_value());
    }

    void verdict() {
        const ImportTarget target(TransferMembers::stock());
        const LineCheck check(target, false, c);
        // Seven values without an empty last field are accepted as well.
        const CheckedLine line = std::get<CheckedLine>(
            check.check(1, {u"k1"_s, u"Bolt"_s, u"5.0"_s, u"A1"_s, u"2"_s, u"0.5"_s, u"V1"_s}, false));
        // With no stored record the verdict is New.
        QVERIFY(classify(target, check, line, nullptr) == Verdict::New);
        StoredRecord stored{7, {u"k1"_s, u"Bolt"_s, u"5"_s, u"A1"_s, u"2"_s, u"0.5"_s, u"V1"_s}, {}};
        // Numbers compare as the windows show them; the key's letter case is not compared.
        QVERIFY(classify(target, check, line, &stored) == Verdict::Same);
        // A change of letter case alone in a value other than the key makes the record Changed.
        stored.shown[1] = u"bolt"_s;
        QVERIFY(classify(target, check, line, &stored) == Verdict::Changed);
    }
};

QTEST_GUILESS_MAIN(ImportLineTest)
#include "tst_importline.moc"
