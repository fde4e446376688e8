// ic-crash: kills a writer of each write path with SIGKILL at random moments, and after each
// kill checks the files: integrity, the work the writer had committed, and leftovers. README
// "Contention and crash harness" tells how to run it.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <random>

#include "CrashWriter.h"
#include "SampleData.h"
#include "store/Database.h"
#include "store/LockClearing.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"

namespace {

QStringList column(Database& db, const QString& sql, const QVariantList& values = {}) {
    QStringList found;
    QSqlQuery query = db.exec(sql, values);
    while (query.next())
        found.append(query.value(0).toString());
    return found;
}

double totalQuantity(Database& db) {
    return column(db, QStringLiteral("SELECT total(\"StockQuantity\") FROM \"Stock\"")).value(0).toDouble();
}

QString counts(Database& db) {
    return column(db,
                  QStringLiteral("SELECT (SELECT count(*) FROM \"Stock\") || '/' || (SELECT count(*) FROM "
                                 "\"Supplier\") || '/' || (SELECT count(*) FROM \"StockTransactions\")"))
        .value(0);
}

QStringList logLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

class Harness {
public:
    Harness(QTextStream& out) : out_(out), main_(dir_.filePath(QStringLiteral("crash.db"))) {
        std::shared_ptr<Database> db = Databases::create(DatabaseLocation::file(main_));
        SampleData::fill(*db, {100, 10, 1000});
        rows_ = counts(*db);
    }

    // One kill of `path`; false when the files afterwards are not sound.
    bool killOnce(const QString& path, std::mt19937& random) {
        const QString log = dir_.filePath(QStringLiteral("writer.log"));
        QFile::remove(log);
        double before = 0;
        {
            std::shared_ptr<Database> db = Databases::open(DatabaseLocation::file(main_));
            before = totalQuantity(*db);
        }
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--writer"), path, QStringLiteral("--database"), main_,
                      QStringLiteral("--log"), log});
        if (!writer.waitForReadyRead(30000)) {
            problem(path, QStringLiteral("the writer did not start"));
            return false;
        }
        // Into the middle of its work: a repair or a creation takes longer than a save.
        const int longest = path == QLatin1String("repair") || path == QLatin1String("create") ? 400 : 150;
        QThread::msleep(std::uniform_int_distribution<int>(1, longest)(random));
        const bool running = writer.state() == QProcess::Running;
        writer.kill(); // SIGKILL
        writer.waitForFinished(-1);
        if (!running) {
            problem(path, QStringLiteral("the writer stopped before it was killed"));
            return false;
        }
        return check(path, log, before);
    }

    int problems() const { return problems_; }
    int damaged() const { return damaged_; }
    int leftovers() const { return leftovers_; }
    int lostWork() const { return lostWork_; }
    // The writes each path had committed and logged before its kills, in all.
    const QMap<QString, int>& writes() const { return writes_; }

private:
    void problem(const QString& path, const QString& text) {
        ++problems_;
        out_ << "  " << path << ": " << text << '\n';
    }

    bool sound(Database& db, const QString& path, const QString& file) {
        const QStringList integrity = column(db, QStringLiteral("PRAGMA integrity_check"));
        if (integrity == QStringList{QStringLiteral("ok")})
            return true;
        ++damaged_;
        problem(path, file + QStringLiteral(" damaged: ") + integrity.join(QLatin1String("; ")).left(300));
        return false;
    }

    bool check(const QString& path, const QString& log, double before) {
        const int problemsBefore = problems_;
        const QStringList lines = logLines(log);
        writes_[path] += int(lines.size());
        {
            // The program's own connection: it has the collation, and opening rolls back what the
            // writer left half done.
            std::shared_ptr<Database> db = Databases::open(DatabaseLocation::file(main_));
            if (sound(*db, path, QStringLiteral("the database"))) {
                if (counts(*db) != rows_)
                    lost(path, QStringLiteral("rows %1, before %2").arg(counts(*db), rows_));
                checkWork(*db, path, lines, before);
            }
            // Locks left by a killed writer stay until cleared, as after a power loss.
            clearLocks(*db, Schema::stock());
        }
        if (path == QLatin1String("create"))
            checkCreated(lines);
        // What a creation or a rebuild left behind is removed by the next open or creation.
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) {
            if (name.contains(QLatin1String(".new-"))) {
                ++leftovers_;
                problem(path, QStringLiteral("left over: ") + name);
            }
        }
        return problems_ == problemsBefore;
    }

    void lost(const QString& path, const QString& text) {
        ++lostWork_;
        problem(path, QStringLiteral("committed work lost: ") + text);
    }

    void checkWork(Database& db, const QString& path, const QStringList& lines, double before) {
        if (path == QLatin1String("edit")) {
            // Every save logged is stored; one more may have committed just before the kill.
            const double added = totalQuantity(db) - before;
            const auto saved = double(lines.size());
            if (added < saved || added > saved + 1)
                lost(path, QStringLiteral("saved %1, stored %2").arg(saved).arg(added));
        } else if (path == QLatin1String("take")) {
            // A lookup holds one record at most: a take and the release of the record left are
            // one transaction.
            const QStringList held =
                column(db, QStringLiteral("SELECT \"StockRef\" FROM \"Stock\" WHERE \"Lock\" = ?"),
                       {QLatin1String(CrashWriter::lockCharacters)});
            if (held.size() > 1)
                lost(path, QStringLiteral("held at once: ") + held.join(u' '));
        } else if (path == QLatin1String("clear")) {
            // Setting every lock and clearing every lock are each all or nothing.
            const QStringList locks = column(db, QStringLiteral("SELECT DISTINCT \"Lock\" FROM \"Stock\""));
            if (locks.size() > 1)
                lost(path, QStringLiteral("locks half cleared: ") + locks.mid(0, 5).join(u' '));
            else if (!lines.isEmpty() && lines.last().startsWith(QLatin1String("cleared ")) &&
                     !locks.isEmpty()) {
                const qint64 n = lines.last().mid(8).toLongLong();
                const QString next = QStringLiteral("C%1").arg((n + 1) % 100);
                if (locks.first() != QString() && locks.first() != next)
                    lost(path,
                         QStringLiteral("after clearing %1 the locks are %2").arg(n).arg(locks.first()));
            }
        }
    }

    // Every creation logged made a sound database; the one cut short left nothing once its
    // location is opened again.
    void checkCreated(const QStringList& lines) {
        for (const QString& line : lines) {
            const QString file = dir_.filePath(QStringLiteral("created-%1.db").arg(line.mid(8)));
            try {
                std::shared_ptr<Database> db = Databases::open(DatabaseLocation::file(file));
                sound(*db, QStringLiteral("create"), file);
            } catch (const StoreError& e) {
                lost(QStringLiteral("create"), e.message());
            }
        }
        for (const QString& name :
             QDir(dir_.path()).entryList({QStringLiteral("created-*.db")}, QDir::Files)) {
            try {
                Databases::open(DatabaseLocation::file(dir_.filePath(name))).reset();
            } catch (const StoreError& e) {
                ++damaged_;
                problem(QStringLiteral("create"), e.message());
            }
        }
        // The creation cut short: its place is looked at as the next open would.
        for (int n = 0;; ++n) {
            const QString file = dir_.filePath(QStringLiteral("created-%1.db").arg(n));
            if (QFileInfo::exists(file))
                continue;
            try {
                Databases::open(DatabaseLocation::file(file)).reset();
            } catch (const StoreError& e) {
                if (e.kind() != StoreError::Kind::Missing)
                    problem(QStringLiteral("create"), e.message());
            }
            break;
        }
    }

    QTextStream& out_;
    QTemporaryDir dir_;
    QString main_;
    QString rows_;
    int problems_ = 0;
    int damaged_ = 0;
    int leftovers_ = 0;
    int lostWork_ = 0;
    QMap<QString, int> writes_;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(
        QStringLiteral("Kills writers with SIGKILL and checks the files after each."));
    args.addHelpOption();
    args.addOptions({
        {QStringLiteral("kills"), QStringLiteral("Kills in all, the write paths by turns."),
         QStringLiteral("n"), QStringLiteral("10")},
        {QStringLiteral("writer"), QStringLiteral("(internal) Run one write path."), QStringLiteral("path")},
        {QStringLiteral("database"), QStringLiteral("(internal) The database file."), QStringLiteral("path")},
        {QStringLiteral("log"), QStringLiteral("(internal) The writer's log."), QStringLiteral("path")},
    });
    args.process(app);
    if (args.isSet(QStringLiteral("writer")))
        return CrashWriter::run(args.value(QStringLiteral("writer")), args.value(QStringLiteral("database")),
                                args.value(QStringLiteral("log")));

    QTextStream out(stdout);
    const int kills = args.value(QStringLiteral("kills")).toInt();
    const QStringList paths = CrashWriter::paths();
    try {
        Harness harness(out);
        std::mt19937 random(std::random_device{}());
        out << "crash: " << kills << " kills of the write paths " << paths.join(QLatin1String(", "))
            << " by turns\n";
        out.flush();
        int sound = 0;
        for (int i = 0; i < kills; ++i) {
            if (harness.killOnce(paths.at(i % paths.size()), random))
                ++sound;
        }
        out << "kills: " << kills << ", sound afterwards: " << sound
            << "; writes committed before the kills:";
        for (const QString& path : paths)
            out << ' ' << path << ' ' << harness.writes().value(path);
        out << '\n';
        out << "damaged files: " << harness.damaged() << '\n';
        out << "leftovers: " << harness.leftovers() << '\n';
        out << "committed work lost: " << harness.lostWork() << '\n';
        out << "other problems: "
            << harness.problems() - harness.damaged() - harness.leftovers() - harness.lostWork() << '\n';
        out << (harness.problems() == 0 ? "PASS" : "FAIL") << '\n';
        return harness.problems() == 0 ? 0 : 1;
    } catch (const StoreError& e) {
        out << "ic-crash: " << e.message() << '\n';
        return 1;
    }
}
