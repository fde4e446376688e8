// A selection list read on demand: its lines wherever a view looks, what other workstations add
// and delete meanwhile, a count that is wrong, the row of a key, lines the window adds and keeps,
// and typing to select.

#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <random>

#include "shell/StoredListModel.h"
#include "shell/UniformListView.h"
#include "store/Database.h"
#include "support/TempDatabase.h"

using namespace Qt::StringLiterals;

namespace {

QString ref(int i) {
    return u"K%1"_s.arg(i, 5, 10, QLatin1Char('0'));
}

QString line(const QString& key) {
    return key + u" | Item "_s + key;
}

// Stock items K00000, K00002, ... (even numbers: room for others between them).
void addItems(Database& db, int count) {
    db.transaction([&] {
        for (int i = 0; i < count; ++i)
            db.exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\") VALUES (?, ?)"_s,
                    {ref(2 * i), QString(u"Item "_s + ref(2 * i))});
    });
}

// The lines of rows `first` to `last` as a view shows them: read first.
QStringList screen(StoredListModel& model, int first, int last) {
    model.prefetch(first, last);
    QStringList lines;
    for (int row = std::max(first, 0); row <= std::min(last, model.rowCount() - 1); ++row)
        lines << model.index(row).data().toString();
    return lines;
}

// Every line as a view sees it: screenful by screenful at the rows `rows` gives (`blank`: the
// screens with a blank line among them), then scrolled through from the top.
QStringList seen(StoredListModel& model, const QList<int>& rows, int* blank = nullptr) {
    for (int row : rows) {
        if (screen(model, row, row + 19).contains(QString()) && blank)
            ++*blank;
    }
    QStringList lines;
    for (int row = 0; row < model.rowCount(); row += 20)
        lines << screen(model, row, row + 19);
    return lines;
}

QList<int> screens(int count, bool backward) {
    QList<int> rows;
    for (int row = 0; row < count; row += 20)
        rows << row;
    if (backward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// The lines of every stock item as the table now holds them.
QStringList tableLines(Database& db) {
    QStringList lines;
    QSqlQuery query = db.exec(u"SELECT \"StockRef\", \"Description\" FROM \"Stock\" ORDER BY \"StockRef\""_s);
    while (query.next())
        lines << query.value(0).toString() + u" | "_s + query.value(1).toString();
    return lines;
}

// A list view of `model`, shown.
std::unique_ptr<UniformListView> shownView(StoredListModel& model) {
    auto view = std::make_unique<UniformListView>();
    view->setModel(&model);
    view->resize(200, 300);
    view->show();
    return view;
}

} // namespace

class StoredListModelTest : public QObject {
    Q_OBJECT
private slots:
    // Read forward, backward, from the middle out, or far and near by turns: the same lines.
    // Another workstation adds and deletes items in parts not read yet: they show when read, and
    // the count follows, with no blank line, no line twice and none passed over.
    // The last page is read when the list is shown: items added after the last line elsewhere
    // come with the next show, as any added among lines read.
    void linesAgreeWithTheCountWhereverTheViewLooks_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<QList<int>>("added");   // item numbers (odd: new) added elsewhere after show()
        QTest::addColumn<QList<int>>("deleted"); // item numbers deleted elsewhere after show()
        QTest::addColumn<int>("counted");        // the list's length as the database's count says; -1: right
        QTest::addColumn<QString>("order");
        const QList<int> none;
        const QList<int> added{301, 303, 305, 999, 1997, 1999, 2001};
        const QList<int> deleted{200, 202, 204, 206, 1000, 1998, 2400};
        for (const char* order : {"forward", "backward", "middle out", "jumping"}) {
            QTest::addRow("%s", order) << 1500 << none << none << -1 << QString::fromLatin1(order);
            QTest::addRow("%s, changed elsewhere", order)
                << 1500 << added << deleted << -1 << QString::fromLatin1(order);
            QTest::addRow("%s, more than is kept", order)
                << 5000 << added << deleted << -1 << QString::fromLatin1(order);
            QTest::addRow("%s, counted far too few", order)
                << 5000 << added << deleted << 200 << QString::fromLatin1(order);
            QTest::addRow("%s, counted far too many", order)
                << 1500 << added << deleted << 90000 << QString::fromLatin1(order);
        }
    }
    void linesAgreeWithTheCountWhereverTheViewLooks() {
        QFETCH(int, items);
        QFETCH(QList<int>, added);
        QFETCH(QList<int>, deleted);
        QFETCH(int, counted);
        QFETCH(QString, order);
        TempDatabase data;
        addItems(*data.db(), items);
        if (counted >= 0)
            data.db()->exec(u"UPDATE \"RecordCounts\" SET \"Records\" = ? WHERE \"List\" = 'Stock'"_s,
                            {counted});
        StoredListModel model;
        model.show(StoredList::stock(data.db(), true));
        QCOMPARE(model.rowCount(), counted >= 0 ? counted : items);
        items = model.rowCount();

        const auto other = data.openAnother();
        for (int i : added)
            other->exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\") VALUES (?, ?)"_s,
                        {ref(i), QString(u"Item "_s + ref(i))});
        for (int i : deleted)
            other->exec(u"DELETE FROM \"Stock\" WHERE \"StockRef\" = ?"_s, {ref(i)});

        QList<int> rows;
        if (order == u"forward"_s || order == u"backward"_s) {
            rows = screens(items, order == u"backward"_s);
        } else if (order == u"middle out"_s) {
            for (int step = 0; step < items; step += 20)
                rows << items / 2 + step << items / 2 - step;
        } else {
            std::mt19937 random(5);
            for (int i = 0; i < 200; ++i)
                rows << int(random() % unsigned(items));
            rows << screens(items, false);
        }
        // The rows visited for lines read later: what is let go is read again as it now stands.
        int blank = 0;
        const QStringList lines = seen(model, rows, &blank);
        QCOMPARE(blank, 0);
        QCOMPARE(model.rowCount(), int(lines.size()));
        QCOMPARE(lines, tableLines(*data.db()));
    }

    // The row of a key anywhere is read without counting: its line is there, the lines in their
    // order around it, and the whole list is still every item once. A key the list lacks has none.
    void rowOfAKeyAnywhere() {
        TempDatabase data;
        addItems(*data.db(), 5000);
        StoredListModel model;
        model.show(StoredList::stock(data.db(), true));
        QMap<int, int> rows; // item -> row
        for (int i : {0, 63, 64, 2500, 4999, 1234, 1235, 3000, 2501}) {
            const int row = model.rowOfKey(ref(2 * i));
            QCOMPARE(model.key(row), ref(2 * i));
            rows.insert(i, row);
        }
        QCOMPARE(rows.value(0), 0);
        QCOMPARE(rows.value(63), 63);
        QCOMPARE(rows.value(4999), 4999);
        QCOMPARE(rows.value(1235), rows.value(1234) + 1);
        QCOMPARE(rows.values(), [&] {
            QList<int> sorted = rows.values();
            std::sort(sorted.begin(), sorted.end());
            return sorted;
        }());
        QCOMPARE(model.rowOfKey(ref(3)), -1);
        QCOMPARE(seen(model, {}), tableLines(*data.db()));
    }

    // An item the window adds comes in as one row at its place; the list is not laid out again.
    void addedEntryIsOneRowInserted_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("row");
        QTest::newRow("among lines read") << 21 << 11;
        QTest::newRow("far from them") << 7001 << -1; // where its key is thought to stand
        QTest::newRow("after the last") << 99999 << 5000;
        QTest::newRow("before the first") << -1 << 0;
    }
    void addedEntryIsOneRowInserted() {
        QFETCH(int, item);
        QFETCH(int, row);
        TempDatabase data;
        addItems(*data.db(), 5000);
        StoredListModel model;
        model.show(StoredList::stock(data.db(), true));
        const QString key = item < 0 ? u"A0"_s : ref(item);
        data.db()->exec(u"INSERT INTO \"Stock\" (\"StockRef\") VALUES (?)"_s, {key});

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const int added = model.addEntry(key, u"New"_s);
        if (row >= 0)
            QCOMPARE(added, row);
        row = added;
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), row);
        QCOMPARE(inserted.first().at(2).toInt(), row);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(model.rowCount(), 5001);
        QCOMPARE(model.index(row).data().toString(), key + u" | New"_s);
        // Listed once: adding it again changes its text only.
        QCOMPARE(model.addEntry(key, u"Newer"_s), row);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(model.index(row).data().toString(), key + u" | Newer"_s);
        // Let go and read again, the line shows the item as stored.
        QCOMPARE(seen(model, screens(5001, false)), tableLines(*data.db()));
    }

    // The line of an item the window deleted stays until the list is shown afresh, also when
    // the view went far away and its part of the list was let go.
    void keptLineOutlivesItsRecord() {
        TempDatabase data;
        addItems(*data.db(), 5000);
        StoredListModel model;
        model.show(StoredList::stock(data.db(), true));
        QCOMPARE(model.rowOfKey(ref(20)), 10);
        model.keep(ref(20));
        data.db()->exec(u"DELETE FROM \"Stock\" WHERE \"StockRef\" = ?"_s, {ref(20)});
        const QStringList lines = seen(model, screens(5000, true));
        QCOMPARE(lines.size(), 5000);
        QCOMPARE(lines.at(10), line(ref(20)));
        model.show(StoredList::stock(data.db(), true));
        QCOMPARE(model.rowCount(), 4999);
    }

    // Typing in the list selects the next line that begins with what was typed, letter case
    // aside, found by the store; it goes round to the start.
    void typingSelectsTheLine() {
        TempDatabase data;
        addItems(*data.db(), 5000);
        data.db()->exec(u"INSERT INTO \"Stock\" (\"StockRef\") VALUES (?)"_s, {u"A1"_s});
        StoredListModel model;
        model.show(StoredList::stock(data.db(), true));
        const std::unique_ptr<UniformListView> shown = shownView(model);
        UniformListView& view = *shown;
        view.setCurrentIndex(model.index(5));
        // Every key a search of its own: keys a few milliseconds apart.
        QApplication::setKeyboardInputInterval(1);
        QElapsedTimer typed;
        const auto type = [&](const QString& text) {
            QTRY_VERIFY(!typed.isValid() || typed.hasExpired(2));
            view.keyboardSearch(text);
            typed.start();
        };

        type(u"k0700"_s);
        QCOMPARE(view.currentIndex().data().toString(), line(ref(7000)));
        QVERIFY(view.visualRect(view.currentIndex()).intersects(view.viewport()->rect()));
        type(u"a"_s); // none after: round to the start
        QCOMPARE(view.currentIndex().row(), 0);
        type(u"x"_s);
        QCOMPARE(view.currentIndex().row(), 0);
    }

    // Keys in a view of the list: End goes to the last line, read then, without reading the rest.
    void endKeyReachesTheLastLine() {
        TempDatabase data;
        addItems(*data.db(), 5000);
        StoredListModel model;
        model.show(StoredList::stock(data.db(), true));
        const std::unique_ptr<UniformListView> shown = shownView(model);
        UniformListView& view = *shown;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(model.index(0));
        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(view.currentIndex().row(), 4999);
        QCOMPARE(view.currentIndex().data().toString(), line(ref(9998)));
        QVERIFY(view.visualRect(view.currentIndex()).intersects(view.viewport()->rect()));
        QTest::keyClick(&view, Qt::Key_Up);
        QCOMPARE(view.currentIndex().data().toString(), line(ref(9996)));
    }
};

QTEST_MAIN(StoredListModelTest)
#include "tst_storedlistmodel.moc"
