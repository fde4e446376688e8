/*
 * Defines the three transfer members (stock, vendors and stock transactions), and all() lists them
 * in that order. Each is a function-local static, built on its first call and kept for the
 * program's life. Each bundles its table, its messages and default file name, the column titles
 * written to the file, a reader that visits the rows, and the import rule of each column. The
 * titles and the import columns line up by position: seven for stock, eight for the other two.
 * nameQuestion(), filter() and YearQuestion::read() build the texts and read the answers that
 * Transfer::run uses.
 */
#include "transfer/TransferMember.h"

#include <algorithm>

#include "store/GoodsReceivedReader.h"
#include "store/ListEntry.h"
#include "store/Schema.h"

QString TransferMember::nameQuestion() const {
    // A default name x.csv gives "File Name not x.csv Do you want to continue ?", with the name
    // put in as it stands.
    return QStringLiteral("File Name not ") + defaultName + QStringLiteral(" Do you want to continue ?");
}

QString TransferMember::filter() const {
    // The name serves as both the description and the pattern, as in "x.csv (x.csv)", so the
    // dialog's one file type matches only that exact name.
    return defaultName + QStringLiteral(" (") + defaultName + QLatin1Char(')');
}

bool TransferMember::YearQuestion::read(const QString& answer, std::optional<QString>& year) const {
    const QString trimmed = trimBlanks(answer);
    // Matched against `all` without regard to letter case, so for the transactions member "all"
    // matches "ALL" and means every year (nullopt).
    if (trimmed.compare(all, Qt::CaseInsensitive) == 0) {
        year.reset();
        return true;
    }
    // Otherwise the answer must be exactly four characters, each an ASCII digit 0 to 9. "2013" is
    // taken; "13", "20x3" and "20134" are refused and leave `year` untouched, so the caller asks
    // again.
    const bool fourDigits = trimmed.size() == 4 && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) {
                                return c >= u'0' && c <= u'9';
                            });
    if (!fourDigits)
        return false;
    year = trimmed;
    return true;
}

namespace TransferMembers {

namespace {

// A whole table in the order of its key, without regard to letter case, as the key index
// keeps it: no sort, and the order of the window's lookups.
TransferMember::Reader wholeTable(const TableInfo& table, const QString& keyColumn,
                                  const QStringList& columns) {
    // The table is captured by reference and must outlive the reader. The year argument is
    // ignored, so every row is read.
    return [&table, keyColumn, columns](Database& db, const std::optional<QString>&,
                                        const TableReader::Visitor& visit) {
        TableQuery query(table, columns);
        query.orderColumn = keyColumn;
        TableReader::read(db, query, visit);
    };
}

ImportColumn key(QStringView column, int width) {
    return {ImportColumn::Rule::Key, column.toString(), width};
}

ImportColumn text(QStringView column, int width) {
    return {ImportColumn::Rule::Text, column.toString(), width};
}

ImportColumn number(QStringView column) {
    return {ImportColumn::Rule::Number, column.toString(), 0};
}

// A default-made column, for the file columns whose values the import takes from elsewhere rather
// than from the file.
ImportColumn derived() {
    return {};
}

} // namespace

const TransferMember& stock() {
    // The reader's columns keep the titles' order and count, since each row is written as as many
    // values as there are titles.
    static const TransferMember member{
        &Schema::stock(),
        QStringLiteral("No Stock Records to transfer"),
        QStringLiteral("Stock Record data transfer"),
        QStringLiteral("DOZazor.csv"),
        QStringLiteral("Stock data transfer"),
        std::nullopt,
        {QStringLiteral("Stock ID"), QStringLiteral("Description"), QStringLiteral("Quantity"),
         QStringLiteral("Location"), QStringLiteral("Retail Value"), QStringLiteral("Cost Value"),
         QStringLiteral("Supplier")},
        wholeTable(Schema::stock(), QStringLiteral("StockRef"),
                   {QStringLiteral("StockRef"), QStringLiteral("Description"),
                    QStringLiteral("StockQuantity"), QStringLiteral("Location"),
                    QStringLiteral("RetailValueEach"), QStringLiteral("CostValueEach"),
                    QStringLiteral("Supplier")}),
        QStringLiteral("Stock items"),
        {key(u"StockRef", 30), text(u"Description", 75), number(u"StockQuantity"), text(u"Location", 25),
         number(u"RetailValueEach"), number(u"CostValueEach"), text(u"Supplier", 20)},
    };
    return member;
}

const TransferMember& vendors() {
    static const TransferMember member{
        &Schema::supplier(),
        QStringLiteral("No Vendor Records to transfer"),
        QStringLiteral("Vendor Record data transfer"),
        QStringLiteral("RORozazo.csv"),
        QStringLiteral("Vendors data transfer"),
        std::nullopt,
        {QStringLiteral("Vendor ID"), QStringLiteral("Address Line 1"), QStringLiteral("Address Line 2"),
         QStringLiteral("Address Line 3"), QStringLiteral("Address Line 4"), QStringLiteral("Address Line 5"),
         QStringLiteral("Telephone"), QStringLiteral("Fax")},
        wholeTable(Schema::supplier(), QStringLiteral("SupplierID"),
                   {QStringLiteral("SupplierID"), QStringLiteral("AddressLine1"),
                    QStringLiteral("AddressLine2"), QStringLiteral("AddressLine3"),
                    QStringLiteral("AddressLine4"), QStringLiteral("AddressLine5"),
                    QStringLiteral("Telephone"), QStringLiteral("Fax")}),
        QStringLiteral("Vendors"),
        // A new vendor's ID fits the Vendors window's ID field.
        {key(u"SupplierID", 10), text(u"AddressLine1", 50), text(u"AddressLine2", 50),
         text(u"AddressLine3", 50), text(u"AddressLine4", 50), text(u"AddressLine5", 50),
         text(u"Telephone", 30), text(u"Fax", 30)},
    };
    return member;
}

const TransferMember& transactions() {
    static const TransferMember member{
        &Schema::stockTransactions(),
        QStringLiteral("No StockTransactions Records to transfer"),
        QStringLiteral("StockTransactions transfer"),
        QStringLiteral("DOVezez.csv"),
        QStringLiteral("Stock Transactions data transfer"),
        TransferMember::YearQuestion{
            QStringLiteral("Please enter Year to transfer or ALL for all transactions."),
            QStringLiteral("Stock Transactions"), QStringLiteral("ALL"),
            QStringLiteral("Please enter a year such as 2013, or ALL for all transactions.")},
        {QStringLiteral("Stock ID"), QStringLiteral("Description"), QStringLiteral("Current Supplier"),
         QStringLiteral("Supplier Name"), QStringLiteral("Date"), QStringLiteral("Comments"),
         QStringLiteral("Quantity Received"), QStringLiteral("Transaction ID")},
        // Columns in the reader's own order, which is the file's.
        [](Database& db, const std::optional<QString>& year, const TableReader::Visitor& visit) {
            // The year answer goes straight to the reader; nullopt reads every year.
            GoodsReceivedReader::read(db, {year, noCurrentRecord()}, visit);
        },
        QStringLiteral("Goods-received lines"),
        // Description, supplier and supplier name come from the stock item and its vendor.
        {{ImportColumn::Rule::LineStock, QStringLiteral("StockId"), 30},
         derived(),
         derived(),
         derived(),
         {ImportColumn::Rule::Date, QStringLiteral("Date"), 10},
         text(u"Comment", 75),
         number(u"QuantityReceived"),
         {ImportColumn::Rule::LineKey, QStringLiteral("StockDateID"), 0}},
    };
    return member;
}

const QList<const TransferMember*>& all() {
    // Pointers to the function statics, which stay valid for the program's life; building this
    // list on the first call builds all three members.
    static const QList<const TransferMember*> members{&stock(), &vendors(), &transactions()};
    return members;
}

} // namespace TransferMembers
