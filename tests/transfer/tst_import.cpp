// Importing transfer files into a database: round trips of the three files, the old unquoted
// form, adding and updating, held records, stopping, duplicates and the backup, on the engine of
// the suite.

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "store/Database.h"
#include "store/StoreError.h"
#include "support/Station.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"
#include "transfer/Import.h"
#include "transfer/Transfer.h"
#include "transfer/TransferMember.h"

using namespace Qt::StringLiterals;

namespace {

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Gathers what a check or an import reports; stops when `stopAt` lines are read.
struct Gather : Import::Sink {
    QStringList rejections; // "line:column:reason"
    QStringList holds;      // "key=lock"
    qint64 stopAt = -1;
    void rejected(const Rejection& r, const QStringList&) override {
        rejections << u"%1:%2:%3"_s.arg(r.line).arg(r.column, r.reason);
    }
    void held(qint64, const QString&, const QString& key, const QString& lock) override {
        holds << key + u'=' + lock;
    }
    bool progress(qint64 lines) override { return stopAt < 0 || lines < stopAt; }
};

// The rows of a query as "a|b|c".
QStringList rows(Database& db, const QString& sql) {
    QSqlQuery query = db.exec(sql);
    QStringList out;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        out << values.join(u'|');
    }
    return out;
}

const QString stockHeader = u"Stock ID,Description,Quantity,Location,Retail Value,Cost Value,Supplier,\r\n"_s;

// A database with records as the windows make them, and a workstation over it.
class Shop {
public:
    Shop() : station_(data_.path(), u"TT"_s) {}
    Database& db() const { return *data_.db(); }
    const TempDatabase& data() const { return data_; }
    Station& station() { return station_; }
    QString file(const QString& name) const { return station_.file(name); }

    void fill() {
        db().exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"StockQuantity\", \"Location\", "
                  u"\"RetailValueEach\", \"CostValueEach\", \"Supplier\") VALUES "
                  u"('K2', 'Hex bolt M8', 12, 'Aisle 1', 1.5, 0.75, 'V1'), "
                  u"('K10', 'Ø8 \"wide\" washer', 2.25, 'Bay 2', 10, 7.5, 'V1'), "
                  u"('K3', 'Bolt, zinc', 1, '', 0, 0, 'NOPE')"_s);
        db().exec(u"INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"AddressLine2\", "
                  u"\"Telephone\", \"Fax\") VALUES ('V1', 'North Road Depot', 'Line\nbreak', '01632 960000', "
                  u"''), ('B2', 'Ash Tools, Ltd', '', '', '')"_s);
        db().exec(
            u"INSERT INTO \"StockTransactions\" (\"StockId\", \"Date\", \"QuantityReceived\", \"Comment\", "
            u"\"StockDateID\") VALUES ('K2', '2013/01/20', 5, 'Delivery DN1', 'K22013/01/20'), "
            u"('GONE', '2013/03/03', 1, 'Returned', 'GONE2013/03/03'), "
            u"('K10', '2014/02/01', 2.5, '', 'K102014/02/01')"_s);
    }

    // Transfer Data of `member` into `name` in the program folder.
    QString transfer(const TransferMember& member, const QString& name) {
        if (member.yearQuestion)
            station_.prompter().answerInput(u"ALL"_s);
        station_.prompter().answerFile(file(name));
        if (!name.endsWith(member.defaultName))
            station_.prompter().answerMessage(Prompter::YesPressed);
        Transfer::run(station_.ws(), db(), member);
        return file(name);
    }

private:
    TempDatabase data_;
    Station station_;
};

} // namespace

class ImportTest : public QObject {
    Q_OBJECT
private slots:
    // The file a transfer writes, imported into an empty database and written again, is the same
    // byte for byte (the goods-received file after its items and vendors).
    void roundTrip() {
        Shop source;
        source.fill();
        Shop target;
        for (const TransferMember* member : TransferMembers::all()) {
            const QString written = source.transfer(*member, member->defaultName);
            Gather gather;
            const Import::Result result = Import::run(target.db(), written, Import::Mode::AddOnly,
                                                      QDateTime::currentDateTime(), gather);
            QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
            QVERIFY(result.written);
            QCOMPARE(gather.rejections, QStringList());
            QCOMPARE(result.counts.inserted, result.counts.lines);
        }
        for (const TransferMember* member : TransferMembers::all()) {
            const QString again = target.transfer(*member, u"again-"_s + member->defaultName);
            QCOMPARE(contents(again), contents(source.file(member->defaultName)));
        }
        // Imported records are free; the goods-received line of a deleted item was counted.
        QCOMPARE(rows(target.db(), u"SELECT count(*) FROM \"Stock\" WHERE \"Lock\" <> ''"_s),
                 QStringList{u"0"_s});
    }

    // The old form: no quotes, Windows-1252, no BOM; the same records as the program's own form.
    void oldForm() {
        Shop shop;
        const QString old = shop.file(u"old.csv"_s);
        put(old, stockHeader.toLatin1() + "K7,M\xFC"
                                          "ller \x80 box,3,Bay 9,1.25,1,V1,\r\n");
        Gather gather;
        const Import::Result result =
            Import::run(shop.db(), old, Import::Mode::AddOnly, QDateTime::currentDateTime(), gather);
        QVERIFY(result.encoding == TransferReader::Encoding::Windows1252);
        QCOMPARE(result.counts.inserted, 1);
        QCOMPARE(rows(shop.db(), u"SELECT \"StockRef\", \"Description\", \"StockQuantity\" FROM \"Stock\""_s),
                 QStringList{u"K7|Müller € box|3"_s});
        const QString mine = shop.transfer(TransferMembers::stock(), u"mine.csv"_s);
        QCOMPARE(contents(mine), (stockHeader + u"K7,Müller € box,3,Bay 9,1.25,1,V1,\r\n"_s).toUtf8());
    }

    // Add only writes the new lines; add and update writes the changed ones too; same lines are
    // never written.
    void addOnlyAndUpdate_data() {
        QTest::addColumn<bool>("update");
        QTest::newRow("add only") << false;
        QTest::newRow("add and update") << true;
    }
    void addOnlyAndUpdate() {
        QFETCH(bool, update);
        Shop shop;
        shop.fill();
        const QString path = shop.file(u"stock.csv"_s);
        put(path, (stockHeader + u"k2,Hex bolt M8,12,Aisle 1,1.5,0.75,V1,\r\n" // same (key in lower case)
                                 u"K10,Washer,2.25,Bay 2,10,7.5,V1,\r\n"       // changed
                                 u"K99,New item,1e3,,0,0,,\r\n"_s)             // new
                      .toUtf8());
        Gather checked;
        const Import::Result check = Import::check(shop.db(), path, checked);
        QCOMPARE(check.counts.added, 1);
        QCOMPARE(check.counts.changed, 1);
        QCOMPARE(check.counts.same, 1);
        QCOMPARE(check.counts.inserted + check.counts.updated, 0);

        Gather gather;
        const Import::Result result =
            Import::run(shop.db(), path, update ? Import::Mode::AddAndUpdate : Import::Mode::AddOnly,
                        QDateTime::currentDateTime(), gather);
        QCOMPARE(result.counts.inserted, 1);
        QCOMPARE(result.counts.updated, update ? 1 : 0);
        QCOMPARE(rows(shop.db(),
                      u"SELECT \"StockRef\", \"Description\", \"StockQuantity\" FROM \"Stock\" ORDER BY "
                      u"\"RecordNo\""_s),
                 (QStringList{u"K2|Hex bolt M8|12"_s,
                              update ? u"K10|Washer|2.25"_s : u"K10|Ø8 \"wide\" washer|2.25"_s,
                              u"K3|Bolt, zinc|1"_s, u"K99|New item|1000"_s}));
    }

    // A record another workstation holds is never updated; the rest goes on. An update leaves
    // the Lock as it was.
    void heldNotUpdated() {
        Shop shop;
        shop.fill();
        shop.db().exec(u"UPDATE \"Supplier\" SET \"Lock\" = 'ZZ' WHERE \"SupplierID\" = 'V1'"_s);
        const QString path = shop.file(u"vendors.csv"_s);
        put(path, "Vendor ID,Address Line 1,Address Line 2,Address Line 3,Address Line 4,Address Line 5,"
                  "Telephone,Fax,\r\nV1,Moved,,,,,,,\r\nB2,Ash Tools Ltd,,,,,,,\r\n"_ba);
        Gather gather;
        const Import::Result result =
            Import::run(shop.data().openAnother().operator*(), path, Import::Mode::AddAndUpdate,
                        QDateTime::currentDateTime(), gather);
        QCOMPARE(result.counts.updated, 1);
        QCOMPARE(result.counts.held, 1);
        QCOMPARE(gather.holds, QStringList{u"V1=ZZ"_s});
        QCOMPARE(rows(shop.db(),
                      u"SELECT \"SupplierID\", \"AddressLine1\", \"Lock\" FROM \"Supplier\" ORDER BY "
                      u"\"RecordNo\""_s),
                 (QStringList{u"V1|North Road Depot|ZZ"_s, u"B2|Ash Tools Ltd|"_s}));
    }

    // Stopped part-way, nothing is written, and no backup is left behind.
    void stopLeavesDatabase() {
        Shop shop;
        shop.fill();
        QByteArray bytes = stockHeader.toUtf8();
        for (int i = 0; i < 3000; ++i)
            bytes += QByteArray("N") + QByteArray::number(i) + ",x,1,,0,0,,\r\n";
        const QString path = shop.file(u"many.csv"_s);
        put(path, bytes);
        const QStringList before = rows(shop.db(), u"SELECT * FROM \"Stock\" ORDER BY \"RecordNo\""_s);
        const QStringList filesBefore = QDir(shop.data().folder()).entryList(QDir::Files);
        Gather gather;
        gather.stopAt = 2900;
        const Import::Result result =
            Import::run(shop.db(), path, Import::Mode::AddOnly, QDateTime::currentDateTime(), gather);
        QVERIFY(result.stopped);
        QVERIFY(!result.written);
        QCOMPARE(rows(shop.db(), u"SELECT * FROM \"Stock\" ORDER BY \"RecordNo\""_s), before);
        QCOMPARE(QDir(shop.data().folder()).entryList(QDir::Files), filesBefore);
    }

    // A key an earlier line has is refused, naming that line; a file is imported once only.
    void duplicatesAndBackup() {
        Shop shop;
        const QString path = shop.file(u"dup.csv"_s);
        put(path, (stockHeader + u"A1,x,1,,0,0,,\r\nB1,y,1,,0,0,,\r\na1,z,1,,0,0,,\r\n"_s).toUtf8());
        Gather gather;
        const QDateTime when(QDate(2024, 1, 31), QTime(14, 25, 1));
        const Import::Result result = Import::run(shop.db(), path, Import::Mode::AddOnly, when, gather);
        QCOMPARE(gather.rejections, QStringList{u"4:Stock ID:line 2 has the same key"_s});
        QCOMPARE(result.counts.inserted, 2);
        if (TestEngine::onServer()) {
            QVERIFY(result.backup.isEmpty());
        } else {
            QCOMPARE(QFileInfo(result.backup).fileName(), u"inventory.backup-20240131-142501.db"_s);
            // The copy is the database as it was before: without the new records.
            const auto copy = Databases::open(DatabaseLocation::file(result.backup));
            QCOMPARE(rows(*copy, u"SELECT count(*) FROM \"Stock\""_s), QStringList{u"0"_s});
        }
        Gather again;
        QCOMPARE(Import::check(shop.db(), path, again).counts.same, 2);
    }

    // Files that are no transfer files are named and refused; nothing is written.
    void refusedFiles() {
        Shop shop;
        const QString other = shop.file(u"other.csv"_s);
        put(other, "ID,Name\r\n1,x\r\n"_ba);
        const QString empty = shop.file(u"empty.csv"_s);
        put(empty, {});
        for (const QString& path : {other, empty, shop.station().folder(), shop.file(u"missing.csv"_s)}) {
            Gather gather;
            const Import::Result result =
                Import::run(shop.db(), path, Import::Mode::AddOnly, QDateTime::currentDateTime(), gather);
            QVERIFY2(result.error.contains(QDir::toNativeSeparators(path)), qPrintable(result.error));
            QVERIFY(!result.written);
        }
    }
};

QTEST_MAIN(ImportTest)
#include "tst_import.moc"
