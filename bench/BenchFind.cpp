// Finding by any word: the suggestions of the find fields.
//
//   suggest_1m           one store query (Suggestions::find) per text typed, over 1 000 000 stock
//                        items: prefixes of 2 to 6 characters of words of the items' descriptions and
//                        locations, and two-word texts, drawn from the sample data; p50 and p99.
//   suggest_1m_set       the whole set of those queries, by turns with the sqlite3 shell running the
//                        same statements (values written in) on the same file.
//   suggest_key_1m       from a key pressed in a find field to the list of suggestions shown: the key
//                        event, the query and the list, in a real field offscreen.
//   upgrade_words_1m     opening a file of 1 000 000 items made before the word indexes: the upgrade
//                        step that builds them.
//   suggest_server_100k  on a server (--server): the queries of suggest_1m over the sample data, and
//                        the set by turns with psql.

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <random>

#include "BenchSupport.h"
#include "shell/FindSuggestions.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Suggestions.h"
#include "store/engines/Databases.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int million = 1000000;
constexpr int drawnItems = 150;
constexpr int setRuns = 5;
constexpr double goalP99Ms = 50;

// Texts a user types to find items of the sample data: the starts of their words and two words.
QStringList typedTexts(Database& db, int items) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> recordNo(1, std::max(1, items));
    QStringList texts;
    for (int i = 0; i < drawnItems; ++i) {
        QSqlQuery query =
            db.exec(u"SELECT \"Description\", \"Location\" FROM \"Stock\" WHERE \"RecordNo\" = ?"_s,
                    {recordNo(random)});
        if (!query.next())
            continue;
        const QStringList words =
            Suggestions::words(QString(query.value(0).toString() + u' ' + query.value(1).toString()));
        query.finish();
        QStringList long_;
        for (const QString& word : words)
            if (word.size() >= 3)
                long_ << word;
        if (long_.isEmpty())
            continue;
        const QString& word = long_.at(int(random() % long_.size()));
        texts << word.left(2 + i % 5);
        if (long_.size() >= 2 && i % 3 == 0)
            texts << QString(long_.at(0).left(4) + u' ' + long_.at(1).left(3));
    }
    return texts;
}

// The statement of `typed` with its values written in, for a yardstick that binds nothing.
QString writtenIn(const Engine& engine, const QString& typed) {
    const QStringList words = Suggestions::words(typed);
    QString sql = engine.suggestStatement(Schema::stockWords(), !words.isEmpty());
    const auto literal = [](QString text) {
        text.replace(u'\'', u"''"_s);
        return QString(u"'"_s + text + u"'"_s);
    };
    QStringList values{literal(typed), literal(QString(typed + QChar(0xFFFF))),
                       QString::number(Suggestions::limit)};
    if (!words.isEmpty())
        values << literal(engine.wordQuery(words)) << QString::number(2 * Suggestions::limit);
    QString written;
    qsizetype next = 0;
    for (const QChar c : sql) {
        if (c == u'?' && next < values.size())
            written += values.at(next++);
        else
            written += c;
    }
    written.append(u';');
    return written;
}

Figure perQuery(const QString& name, Database& db, const QStringList& texts, qint64& found) {
    QList<double> samples;
    QElapsedTimer timer;
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString& text : texts) {
            timer.start();
            found += Suggestions::find(db, Schema::stockWords(), text).size();
            if (pass == 1)
                samples << double(timer.nsecsElapsed()) / 1e6;
        }
    }
    Figure figure;
    figure.name = name;
    figure.ours = summarize(samples);
    figure.showP99 = true;
    figure.goal = u"< %1 ms p99"_s.arg(goalP99Ms);
    figure.met = figure.ours.p99Ms < goalP99Ms;
    return figure;
}

Figure wholeSet(const QString& name, BenchContext& ctx, const QString& database, Database& db,
                const QStringList& texts) {
    QStringList statements;
    for (const QString& text : texts)
        statements << writtenIn(db.engine(), text);
    const bool onServer = DatabaseLocation::isServerText(database);
    Figure figure;
    figure.name = name;
    figure.setPaired(measurePaired(
        setRuns,
        [&] {
            return timed([&] {
                for (const QString& text : texts)
                    Suggestions::find(db, Schema::stockWords(), text);
            });
        },
        [&] {
            // A text-search query of a word the server keeps no lexeme of is answered with a notice,
            // which psql would print. Each statement an argument of its own: all of them in one would
            // pass the length the system allows an argument.
            if (onServer)
                return psqlRun(database, QStringList{u"SET client_min_messages = warning"_s} + statements);
            return shellRun(database,
                            QStringList{u".load "_s + QStringLiteral(IC_ICASE_EXTENSION)} + statements, {});
        }));
    figure.yardstickName = onServer ? u"psql, same statements"_s : u"sqlite3 shell, same statements"_s;
    ctx.notes.append(
        u"%1: %2 texts typed, each run in one process of the yardstick"_s.arg(name).arg(texts.size()));
    return figure;
}

// From a key pressed in a real find field to its list of suggestions shown.
Figure keyToList(const std::shared_ptr<Database>& db, const QStringList& texts) {
    QLineEdit field;
    field.setObjectName(u"txtSearchID"_s);
    auto* suggestions = new FindSuggestions(
        &field, [&db](const QString& typed) { return Suggestions::find(*db, Schema::stockWords(), typed); });
    field.show();
    field.activateWindow();
    field.setFocus();
    QList<double> samples;
    QElapsedTimer timer;
    for (const QString& text : texts) {
        if (text.size() < 3)
            continue;
        field.setText(text.chopped(1));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.right(1));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text.right(1));
        timer.start();
        QApplication::sendEvent(&field, &press);
        QApplication::sendEvent(&field, &release);
        // The query runs once the keys waiting are handled: the list is up to date then.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        samples << double(timer.nsecsElapsed()) / 1e6;
        suggestions->popup()->hide();
    }
    Figure figure;
    figure.name = u"suggest_key_1m"_s;
    figure.ours = summarize(samples);
    figure.showP99 = true;
    figure.goal = u"< %1 ms p99"_s.arg(goalP99Ms);
    figure.met = figure.ours.p99Ms < goalP99Ms;
    return figure;
}

// A copy of `source` taken back to before the word indexes, then opened: the upgrade step.
Figure upgradeFigure(BenchContext& ctx, const QString& source) {
    const QString copy = ctx.copyDatabase(source, u"upgrade_words_1m"_s);
    {
        const auto db = Databases::open(benchLocation(copy));
        db->transaction([&] {
            for (const WordIndex& index : Schema::wordIndexes()) {
                for (const char* trigger : {"Added", "Removed", "Changed"})
                    db->exec(u"DROP TRIGGER \"%1%2\""_s.arg(index.name, QLatin1String(trigger)));
                db->exec(u"DROP TABLE \"%1\""_s.arg(index.name));
            }
            db->exec(u"UPDATE \"Meta\" SET \"Value\" = '3' WHERE \"Name\" = 'SchemaVersion'"_s);
        });
        db->exec(u"VACUUM"_s);
    }
    const qint64 before = QFileInfo(copy).size();
    Figure figure;
    figure.name = u"upgrade_words_1m"_s;
    const Sample sample = timed([&] { Databases::open(benchLocation(copy)); });
    figure.ours = summarize(QList<Sample>{sample});
    figure.goal = u"< 60 s"_s;
    figure.met = sample.wallMs < 60000;
    ctx.notes.append(
        u"upgrade_words_1m: file %1 MB before the words, %2 MB after"_s.arg(double(before) / 1e6, 0, 'f', 0)
            .arg(double(QFileInfo(copy).size()) / 1e6, 0, 'f', 0));
    QFile::remove(copy);
    return figure;
}

} // namespace

void benchFind(BenchContext& ctx) {
    qint64 found = 0;
    if (ctx.server) {
        const auto db = Databases::open(benchLocation(ctx.database));
        const QStringList texts = typedTexts(*db, ctx.counts.items);
        ctx.add(perQuery(u"suggest_server_100k"_s, *db, texts, found));
        ctx.add(wholeSet(u"suggest_server_100k_set"_s, ctx, ctx.database, *db, texts));
        ctx.notes.append(u"suggest_server_100k: %1 suggestions listed"_s.arg(found));
        return;
    }
    const QString big = ctx.sampleDatabase(u"stock_1m"_s, {million, 10000, 0});
    const auto db = Databases::open(benchLocation(big));
    const QStringList texts = typedTexts(*db, million);
    ctx.add(perQuery(u"suggest_1m"_s, *db, texts, found));
    ctx.add(wholeSet(u"suggest_1m_set"_s, ctx, big, *db, texts));
    ctx.add(keyToList(db, texts));
    ctx.notes.append(u"suggest_1m: %1 suggestions listed"_s.arg(found));
    ctx.add(upgradeFigure(ctx, big));
}
