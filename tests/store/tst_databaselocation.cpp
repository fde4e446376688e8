/*
 * Checks how DatabaseLocation turns a stored database entry into the location the program opens,
 * and how a server URI is shown without its password. Each _data slot adds one row per case, and
 * the matching slot fetches the columns by name, so the column names and types in both slots must
 * stay in step.
 */
#include <QDir>
#include <QTest>

#include "store/DatabaseLocation.h"

using namespace Qt::StringLiterals;

class DatabaseLocationTest : public QObject {
    Q_OBJECT
private slots:
    // The rows cover three outcomes. A plain or relative name is appended to the folder with the
    // native separator. An absolute form (drive letter, leading double backslash, leading slash)
    // is kept as written. A URI with a database scheme is kept and marked as a server. Backslashes
    // inside a relative name are not converted: Data\Shared\DOZazor.mdb under /home/stores/ic
    // becomes the folder, one separator, then that text unchanged.
    void resolve_data() {
        const QString folder = QStringLiteral("/home/stores/ic");
        const QString sep = QDir::separator();
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("server");
        QTest::newRow("default name") << folder << "DOZazor.mdb" << folder + sep + u"DOZazor.mdb"_s << false;
        QTest::newRow("drive letter") << folder << "C:\\Data\\x.mdb"
                                      << "C:\\Data\\x.mdb" << false;
        QTest::newRow("relative with backslashes") << folder << "Data\\Shared\\DOZazor.mdb"
                                                   << folder + sep + u"Data\\Shared\\DOZazor.mdb"_s << false;
        QTest::newRow("network path") << folder << "\\\\server\\share\\x.mdb"
                                      << "\\\\server\\share\\x.mdb" << false;
        QTest::newRow("from the root") << folder << "/srv/x.mdb"
                                       << "/srv/x.mdb" << false;
        // A file name like any other, never one of Qt's resources (":" is its resource root).
        QTest::newRow("colon alone") << folder << ":"
                                     << "./:" << false;
        // A leading colon or two does not make a resource path either; the expected text gets ./
        // in front instead of the folder.
        QTest::newRow("colon first and second") << folder << "::data.mdb"
                                                << "./::data.mdb" << false;
        // An empty entry still gets the separator, so the result is the folder followed by it
        // rather than the bare folder.
        QTest::newRow("empty line") << folder << "" << folder + sep << false;
        // Blanks around the name are not trimmed and end up in the resolved path.
        QTest::newRow("blanks kept") << folder << " DOZazor.mdb " << folder + sep + u" DOZazor.mdb "_s
                                     << false;
        // When the folder is the separator itself, the expected text holds one separator, not two.
        QTest::newRow("folder is a root") << sep << "DOZazor.mdb" << sep + u"DOZazor.mdb"_s << false;
        QTest::newRow("server URI") << folder << "postgresql://db.shop/inventory"
                                    << "postgresql://db.shop/inventory" << true;
        QTest::newRow("short server URI") << folder << "postgres://db.shop:5433/inventory?sslmode=require"
                                          << "postgres://db.shop:5433/inventory?sslmode=require" << true;
    }
    void resolve() {
        QFETCH(QString, folder);
        QFETCH(QString, stored);
        QFETCH(QString, location);
        QFETCH(bool, server);
        const DatabaseLocation resolved = DatabaseLocation::resolve(folder, stored);
        QCOMPARE(resolved.text(), location);
        QCOMPARE(resolved.isServer(), server);
    }

    // Passwords are taken out of both places a URI can hold them: after the user name before the
    // @, and as a password parameter in the query. The parameter name matches in any case, and a
    // query left empty loses its question mark.
    void shownNeverHoldsAPassword_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << "postgresql://clerk@db/inventory"
                              << "postgresql://clerk@db/inventory";
        QTest::newRow("in the user part") << "postgresql://clerk:s3cret@db:5432/inventory"
                                          << "postgresql://clerk@db:5432/inventory";
        QTest::newRow("as a parameter") << "postgresql://db/inventory?sslmode=require&password=s3cret"
                                        << "postgresql://db/inventory?sslmode=require";
        QTest::newRow("only parameter") << "postgresql://db/inventory?PASSWORD=x"
                                        << "postgresql://db/inventory";
        QTest::newRow("port, no user") << "postgresql://db:5432/inventory"
                                       << "postgresql://db:5432/inventory";
    }
    void shownNeverHoldsAPassword() {
        QFETCH(QString, uri);
        QFETCH(QString, shown);
        QCOMPARE(DatabaseLocation::server(uri).shown(), shown);
        // carriesPassword is expected to be true exactly for the rows where shown() changed the
        // text, so a row whose shown form differed for any other reason would fail here.
        QCOMPARE(DatabaseLocation::carriesPassword(uri), uri != shown);
    }
};

QTEST_APPLESS_MAIN(DatabaseLocationTest)
#include "tst_databaselocation.moc"
