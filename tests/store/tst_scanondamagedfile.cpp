#include <QFile>
#include <QtTest>
#include <sqlite3.h>

#include "store/Database.h"
#include "store/RecordLookup.h"
#include "store/StoreError.h"
#include "store/sqlite/KeyCollation.h"
#include "support/TempDatabase.h"

namespace {

bool run(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK)
        qWarning("%s: %s", sql, error ? error : "");
    sqlite3_free(error);
    return code == SQLITE_OK;
}

// Damages the file as two workstations writing it at once do: `ref` becomes held by `holder`
// while the index of held records goes on without it. (The index is told to keep other records
// while the record is changed, then told its own condition again.)
bool holdOutsideTheIndex(const QString& path, const char* ref, const char* holder) {
    sqlite3* db = nullptr;
    // A connection of its own, which knows the key collation as the program's do.
    const auto open = [&] {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                   SQLITE_OK &&
               sqlite3_create_collation_v2(db, KeyCollation::name, SQLITE_UTF8, nullptr,
                                           &KeyCollation::compareStored, nullptr) == SQLITE_OK;
    };
    const auto setCondition = [&](const char* condition, int version) {
        const QByteArray sql =
            "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = "
            "'CREATE INDEX \"StockHeld\" ON \"Stock\" (\"Lock\") WHERE " +
            QByteArray(condition) +
            "' WHERE name = 'StockHeld'; PRAGMA schema_version = " + QByteArray::number(version) +
            "; PRAGMA writable_schema = OFF;";
        return run(db, sql.constData());
    };
    bool ok = open() && setCondition("\"Lock\" = ''never''", 1000);
    sqlite3_close(db);
    // Open again, so the changed condition is the one in force.
    const QByteArray update = "UPDATE \"Stock\" SET \"Lock\" = '" + QByteArray(holder) +
                              "' WHERE \"StockRef\" = '" + QByteArray(ref) + "'";
    ok = ok && open() && run(db, update.constData()) && setCondition("\"Lock\" <> ''''", 1001);
    sqlite3_close(db);
    return ok;
}

} // namespace

// The first free record scan on a file damaged by two workstations writing it at once: the
// index of held records offers a record that is held. The scan says the file is damaged
// instead of offering that record forever.
class ScanOnDamagedFileTest : public QObject {
    Q_OBJECT
private slots:
    void damagedIndexOfHeldRecordsIsReported() {
        SKIP_ON_SERVER("about a damaged database file");
        const TempDatabase data;
        for (const char* ref : {"K1", "K2"})
            data.db()->exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES (?)"),
                            {QString::fromLatin1(ref)});
        QVERIFY(holdOutsideTheIndex(data.path(), "K1", "W9"));

        RecordLookup lookup(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AA"),
                            RecordLookup::Missing::Refuse);
        try {
            lookup.openFirstFree();
            QFAIL("the scan opened a record of a damaged file");
        } catch (const StoreError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("The database %1 is damaged: its index of held records does not "
                                    "match the records. Repair it with \"Repair Database\".")
                         .arg(data.location().shown()));
        }
        // Nothing was taken.
        for (const auto& [ref, lock] : {std::pair{"K1", "W9"}, std::pair{"K2", ""}}) {
            QSqlQuery query =
                data.db()->exec(QStringLiteral("SELECT \"Lock\" FROM \"Stock\" WHERE \"StockRef\" = ?"),
                                {QString::fromLatin1(ref)});
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), QString::fromLatin1(lock));
        }
    }
};

QTEST_GUILESS_MAIN(ScanOnDamagedFileTest)
#include "tst_scanondamagedfile.moc"
