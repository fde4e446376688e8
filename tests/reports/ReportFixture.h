#pragma once

// The small inventory the report tests read, and a sink that keeps the lines a report makes.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "reports/ReportBuilder.h"
#include "store/Database.h"
#include "support/TestEngine.h"

// What a number column holds that is no number: an empty text in the file; NaN on a server,
// whose number columns take numbers only.
inline QVariant notANumber() {
    return TestEngine::onServer() ? QVariant(QStringLiteral("NaN")) : QVariant(QString(QLatin1String("")));
}

inline void addVendor(Database& db, const QString& id, const QString& name, const QString& telephone = {}) {
    db.exec(QStringLiteral("INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"AddressLine2\", "
                           "\"Telephone\", \"Fax\") VALUES (?, ?, ?, ?, ?)"),
            {id, name, QStringLiteral("1 High Street"), telephone, QStringLiteral("0100 200")});
}

inline void addItem(Database& db, const QString& ref, const QString& description, const QVariant& quantity,
                    const QVariant& cost, const QVariant& retail, const QString& supplier,
                    const QString& location) {
    db.exec(QStringLiteral(
                "INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"StockQuantity\", "
                "\"CostValueEach\", \"RetailValueEach\", \"Supplier\", \"Location\") VALUES (?, ?, ?, ?, "
                "?, ?, ?)"),
            {ref, description, quantity, cost, retail, supplier, location});
}

// Two vendors (one with a name beyond ASCII), items of each (one naming its vendor in another
// letter case), an item without a vendor, one whose vendor is not on file, an empty cost, a
// quantity that is no number and a quantity exactly at the low stock threshold of 5.
inline void fillSmallInventory(Database& db) {
    db.transaction([&] {
        addVendor(db, QStringLiteral("V2"), QStringLiteral("Zürich Fasteners"), QStringLiteral("044 123"));
        addVendor(db, QStringLiteral("V1"), QStringLiteral("Bolts & Nuts"), QStringLiteral("0113 496"));
        addItem(db, QStringLiteral("K1"), QStringLiteral("Widget"), 5, 1.1, 2, QStringLiteral("V1"),
                QStringLiteral("Shelf Ä"));
        addItem(db, QStringLiteral("K2"), QStringLiteral("Gadget"), 3, 2.5, 4, QStringLiteral("v1"),
                QStringLiteral("Shelf Ä"));
        addItem(db, QStringLiteral("K3"), QStringLiteral("Loose item"), 10, 1, 1.5, QString(), QString());
        addItem(db, QStringLiteral("K4"), QStringLiteral("Orphan"), 2, 3, 5, QStringLiteral("V999"),
                QStringLiteral("Bin 7"));
        addItem(db, QStringLiteral("K5"), QStringLiteral("Costless"), 4, notANumber(), 6,
                QStringLiteral("V2"), QStringLiteral("Bin 7"));
        addItem(db, QStringLiteral("K6"), QStringLiteral("Gone"), 0, 7.25, 9.5, QStringLiteral("V2"),
                QStringLiteral("Bin 7"));
        addItem(db, QStringLiteral("K7"), QStringLiteral("Uncounted"), notANumber(), 1.5, 2,
                QStringLiteral("V2"), QStringLiteral("Bin 7"));
    });
}

// Keeps the head and every line of a report.
class KeptLines : public LineSink {
public:
    void begin(const ReportHead& head) override {
        head_ = head;
        ++begun_;
    }
    void add(ReportLine line) override { lines_.append(std::move(line)); }

    const ReportHead& head() const { return head_; }
    int begun() const { return begun_; }
    const QList<ReportLine>& lines() const { return lines_; }
    // Each line as its kind's letter and its cells joined by "|": "I|K1|Widget|5|1.10|…".
    QStringList text() const {
        QStringList shown;
        for (const ReportLine& line : lines_) {
            static const char kinds[] = "HISTX";
            shown << QLatin1Char(kinds[int(line.kind)]) + QLatin1Char('|') +
                         line.cells.join(QLatin1Char('|')) +
                         (line.marked ? QStringLiteral("|marked") : QString());
        }
        return shown;
    }

private:
    ReportHead head_;
    int begun_ = 0;
    QList<ReportLine> lines_;
};
