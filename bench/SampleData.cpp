/*
 * Fills a database with repeatable made-up vendors, stock items and goods-received lines for the
 * benchmarks. fill checks the counts, seeds one Random and, inside one transaction, adds vendors,
 * then items naming those vendors, then lines naming those items, and then has the engine gather
 * planner statistics per table. Every row goes through BatchInsert, which groups 100 rows into one
 * prepared statement. Since one engine serves all three steps in a fixed order, the same seed and
 * counts give the same rows on a given standard library.
 */
#include "SampleData.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <random>
#include <stdexcept>

#include "store/Database.h"
#include "store/Schema.h"

namespace {

// `code` is the prefix of stockRef; noun, one of the sizes and one of the finishes make the item's
// description.
struct Family {
    const char* code;
    const char* noun;
    std::array<const char*, 4> sizes;
    std::array<const char*, 3> finishes;
};

// Descriptions are "<noun> <size><finish>": "Hex bolt M8 x 60, zinc plated".
const std::array<Family, 10> families{{
    {"BRG", "Ball bearing", {"6204-2RS", "6001ZZ", "6305-2RS", "608ZZ"}, {"", ", sealed", ", high speed"}},
    {"BLT",
     "Hex bolt",
     {"M6 x 40", "M8 x 60", "M10 x 80", "M12 x 100"},
     {", zinc plated", ", stainless A2", ""}},
    {"NUT", "Hex nut", {"M6", "M8", "M10", "M12"}, {", pack of 100", ", nyloc", ", stainless A4"}},
    {"WSH", "Flat washer", {"Ø6", "Ø8", "Ø10", "Ø12"}, {", pack of 200", ", spring", ""}},
    {"CBL",
     "Power cable",
     {"3 x 1.5 mm²", "3 x 2.5 mm²", "5 x 4 mm²", "2 x 0.75 mm²"},
     {", 50 m reel", ", 100 m reel", ""}},
    {"FLT", "Oil filter", {"type A", "type B", "HF-204", "HF-303"}, {"", ", heavy duty", ", spin-on"}},
    {"GLV",
     "Work gloves",
     {"size 8", "size 9", "size 10", "size 11"},
     {", nitrile", ", leather", ", cut resistant"}},
    {"PNT", "Enamel paint", {"1 l white", "1 l black", "2.5 l grey", "5 l red"}, {"", ", gloss", ", satin"}},
    {"VLV", "Ball valve", {"½ in", "¾ in", "1 in", "2 in"}, {", brass", ", stainless", ", lever handle"}},
    {"BLD",
     "Circular saw blade",
     {"190 mm 24T", "250 mm 48T", "305 mm 60T", "160 mm 36T"},
     {"", ", carbide", ", fine cut"}},
}};

const std::array<const char*, 14> places{"Northfield", "Riverside", "Ashdown",  "Kingsway", "Westbrook",
                                         "Hilltop",    "Meadow",    "Harbour",  "Oakridge", "Granite",
                                         "Summit",     "Pennine",   "Cotswold", "Thames"};
const std::array<const char*, 10> trades{"Fasteners", "Bearings",   "Electrical", "Hydraulics",  "Tools",
                                         "Supplies",  "Components", "Industrial", "Engineering", "Plastics"};
const std::array<const char*, 5> companyForms{"Ltd", "& Sons", "Trading", "plc", "Wholesale"};
const std::array<const char*, 8> streets{"Station Road",   "High Street",    "Mill Lane",
                                         "Church Street",  "Park Avenue",    "Victoria Road",
                                         "Commercial Way", "Enterprise Park"};
// towns, counties and postcodes are indexed by the same town number, so the three must keep the
// same length and order; an empty county gives an empty address line.
const std::array<const char*, 10> towns{"Leeds",    "Bristol", "Norwich", "Derby", "Exeter",
                                        "Carlisle", "Swindon", "Ipswich", "Wigan", "Stoke-on-Trent"};
const std::array<const char*, 10> counties{
    "West Yorkshire", "",          "Norfolk", "Derbyshire", "Devon",
    "Cumbria",        "Wiltshire", "Suffolk", "",           "Staffordshire"};
const std::array<const char*, 10> postcodes{"LS", "BS", "NR", "DE", "EX", "CA", "SN", "IP", "WN", "ST"};
// Entries with %1 get a five-digit number at addLines; the empty entry gives an empty comment.
const std::array<const char*, 6> comments{"Delivery note DN%1",     "Order PO%1 part delivery",
                                          "Order PO%1 complete",    "Returned by customer, restocked",
                                          "Stock count adjustment", ""};

class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    // n must be at least 1; both bounds of between are inclusive.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    template <typename T, std::size_t N> QString pick(const std::array<T, N>& from) {
        return QString::fromUtf8(from[std::size_t(below(int(N)))]);
    }

private:
    std::mt19937 engine_;
};

// Records added a statement of many rows at a time: a server counts the records of each statement
// once (the record counts' triggers), and every engine saves the round trips.
class BatchInsert {
public:
    static constexpr int rowsPerStatement = 100;

    // Builds the quoted head and one row of marks, "(?, ?, ?)" for three columns, and prepares the
    // full 100-row statement once for reuse.
    BatchInsert(Database& db, const char* table, std::initializer_list<const char*> columnNames) : db_(db) {
        QStringList columns;
        for (const char* name : columnNames)
            columns.append(QString::fromLatin1(name));
        head_ = QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES ")
                    .arg(QString::fromLatin1(table), columns.join(QLatin1String("\", \"")));
        QStringList marks(columns.size(), QStringLiteral("?"));
        row_ = QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
        full_ = db.prepare(statement(rowsPerStatement));
    }
    BatchInsert(const BatchInsert&) = delete;
    BatchInsert& operator=(const BatchInsert&) = delete;

    // `values` must be one row in column order; they are appended flat, and the 100th row runs the
    // prepared statement with 100 × columns values.
    void add(const QVariantList& values) {
        pending_.append(values);
        if (++rows_ == rowsPerStatement) {
            db_.run(full_, pending_);
            pending_.clear();
            rows_ = 0;
        }
    }
    // Adds the rows still pending.
    void flush() {
        if (rows_ == 0)
            return;
        db_.exec(statement(rows_), pending_);
        pending_.clear();
        rows_ = 0;
    }

private:
    QString statement(int rows) const {
        QStringList all(rows, row_);
        return head_ + all.join(QLatin1String(", "));
    }

    Database& db_;
    QString head_;
    QString row_;
    QSqlQuery full_;
    QVariantList pending_;
    int rows_ = 0;
};

void addVendors(Database& db, int vendors, Random& random) {
    BatchInsert insert(db, "Supplier",
                       {"SupplierID", "AddressLine1", "AddressLine2", "AddressLine3", "AddressLine4",
                        "AddressLine5", "Telephone", "Fax", "Lock"});
    for (int v = 0; v < vendors; ++v) {
        // One town index chooses the town, county and postcode prefix together, so each address
        // agrees with itself.
        const int town = random.below(int(towns.size()));
        const QString phone = QStringLiteral("01632 960%1").arg(random.below(1000), 3, 10, QLatin1Char('0'));
        // About one vendor in three has no fax.
        const QString fax =
            random.below(3) == 0
                ? QString()
                : QStringLiteral("01632 960%1").arg(random.below(1000), 3, 10, QLatin1Char('0'));
        insert.add({SampleData::vendorId(v),
                    QString(random.pick(places) + QLatin1Char(' ') + random.pick(trades) + QLatin1Char(' ') +
                            random.pick(companyForms)),
                    QStringLiteral("%1 %2").arg(random.between(1, 250)).arg(random.pick(streets)),
                    QString::fromUtf8(towns[std::size_t(town)]),
                    QString::fromUtf8(counties[std::size_t(town)]),
                    QStringLiteral("%1%2 %3%4%5")
                        .arg(QString::fromLatin1(postcodes[std::size_t(town)]))
                        .arg(random.between(1, 20))
                        .arg(random.between(1, 9))
                        .arg(QChar(u'A' + random.below(26)))
                        .arg(QChar(u'A' + random.below(26))),
                    phone, fax, QString()});
    }
    insert.flush();
}

void addItems(Database& db, int items, int vendors, Random& random) {
    BatchInsert insert(db, "Stock",
                       {"StockRef", "Description", "StockQuantity", "Location", "RetailValueEach",
                        "CostValueEach", "Supplier", "Lock"});
    for (int i = 0; i < items; ++i) {
        // Items cycle through the families by index, the same rule stockRef uses, so an item's ref
        // prefix matches its description.
        const Family& family = families[std::size_t(i) % families.size()];
        const QString description = QString::fromUtf8(family.noun) + QLatin1Char(' ') +
                                    QString::fromUtf8(family.sizes[std::size_t(random.below(4))]) +
                                    QString::fromUtf8(family.finishes[std::size_t(random.below(3))]);
        const int costCents = random.between(5, 25000);
        // Retail is 1.25 to 2.20 times cost in whole cents, truncated: cost 1000 cents × 150 / 100
        // = 1500, stored as 15.00.
        const int retailCents = costCents * random.between(125, 220) / 100;
        // With no vendors the item's supplier is empty; otherwise it is any vendor from V0001 up.
        insert.add({SampleData::stockRef(i), description, double(random.between(0, 500)),
                    QStringLiteral("Aisle %1 Bay %2 Shelf %3")
                        .arg(random.between(1, 24))
                        .arg(random.between(1, 40))
                        .arg(QChar(u'A' + random.below(6))),
                    retailCents / 100.0, costCents / 100.0,
                    vendors > 0 ? SampleData::vendorId(random.below(vendors)) : QString(), QString()});
    }
    insert.flush();
}

void addLines(Database& db, int lines, int items, Random& random) {
    BatchInsert insert(db, "StockTransactions",
                       {"StockId", "Date", "QuantityReceived", "Comment", "StockDateID"});
    const QDate first(2021, 1, 1);
    constexpr int days = 3 * 365;
    QSet<QString> taken;
    taken.reserve(lines);
    for (int l = 0; l < lines;) {
        const QString item = SampleData::stockRef(random.below(items));
        const QString date = first.addDays(random.below(days)).toString(QStringLiteral("yyyy/MM/dd"));
        // Item ref plus date must be unique. A repeated draw is retried without counting, so the
        // loop ends only when lines ≤ items × days, which fill checks.
        const QString stockDateId = item + date;
        if (taken.contains(stockDateId))
            continue;
        taken.insert(stockDateId);
        QString comment = QString::fromLatin1(comments[std::size_t(random.below(int(comments.size())))]);
        if (comment.contains(QLatin1String("%1")))
            comment = comment.arg(random.between(10000, 99999));
        insert.add({item, date, double(random.between(1, 200)), comment, stockDateId});
        ++l;
    }
    insert.flush();
}

} // namespace

namespace SampleData {

// Index 12 picks families[2], giving "NUT-10012".
QString stockRef(int index) {
    return QString::fromLatin1(families[std::size_t(index) % families.size()].code) + QLatin1Char('-') +
           QString::number(10000 + index);
}

// Index 0 gives "V0001"; 4 is only a minimum width, so index 10000 gives "V10001".
QString vendorId(int index) {
    return QStringLiteral("V%1").arg(index + 1, 4, 10, QLatin1Char('0'));
}

void fill(Database& db, const Counts& counts, unsigned seed) {
    if (counts.items < 0 || counts.vendors < 0 || counts.lines < 0)
        throw std::invalid_argument("sample data counts cannot be negative");
    // The 64-bit product cannot overflow int; with 10 items, 11 000 lines exceed 10 × 1095 = 10
    // 950 and throw.
    if (counts.lines > 0 && qint64(counts.lines) > qint64(counts.items) * 3 * 365)
        throw std::invalid_argument(
            "too many lines: an item has at most one line per date, over three years");
    Random random(seed);
    // All tables are filled in one transaction, so a failure part way through leaves nothing
    // added.
    db.transaction([&] {
        addVendors(db, counts.vendors, random);
        addItems(db, counts.items, counts.vendors, random);
        addLines(db, counts.lines, counts.items, random);
        // As a bulk writer does: the planner's figures of what was added, where the engine keeps them.
        for (const TableInfo* table : Schema::tables()) {
            // An engine that keeps no statistics returns an empty statement, which is skipped.
            if (const QString sql = db.engine().gatherStatistics(*table); !sql.isEmpty())
                db.exec(sql);
        }
    });
}

} // namespace SampleData
