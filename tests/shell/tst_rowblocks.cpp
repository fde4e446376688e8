// The bookkeeping of a list read in pages, without a database: where pages read are placed, how
// gaps grow, shrink and vanish as reading shows what they hold, where an entry stands, lines added,
// and far lines let go.
//
// Each case is a few steps on a list of the entries K0000, K0001, ... (an entry between two, as
// K0010a, is one added since):
//   place R F a-b[!]          the entries a to b read forward from the start of R's gap; "!": up
//                             to its end. "F -!": none there.
//   place R B a-b[!]          the same read backward from its end; "!": back to its start
//   place R A a-b[!] c-d[!]   a to b before a place in R's gap, c to d from it on, c wanted at R
//   place? ...                the same, but rows may not be inserted or removed ("refused" when
//                             that would be needed)
//   locate K                  where K stands: "row N", "before N" (added since) or "gap S-E ~N"
//   add K                     K listed where locate says (the window added it)
//   grow R                    a row more in R's gap, at R
//   keep K / letgo F L        K's line stays / lines let go around F until about L are held

#include <QtTest>

#include "shell/RowBlocks.h"

using namespace Qt::StringLiterals;

namespace {

QString keyOf(int number) {
    return u"K%1"_s.arg(number, 4, 10, QLatin1Char('0'));
}

ListEntry entry(const QString& key) {
    return {key, key, {}};
}

// The number a key stands for, a key added between two halfway past the first.
double numberOf(const QString& key) {
    double number = key.mid(1, 4).toDouble();
    return key.size() > 5 ? number + 0.5 : number;
}

QList<ListEntry> entries(const QString& range) {
    QList<ListEntry> found;
    if (range == u"-"_s)
        return found;
    const QStringList ends = range.split(u'-');
    for (int i = ends.at(0).toInt(); i <= ends.at(1).toInt(); ++i)
        found.append(entry(keyOf(i)));
    return found;
}

class Recorder : public RowBlocks::Observer {
public:
    void inserting(int first, int last) override { events << u"+%1..%2"_s.arg(first).arg(last); }
    void inserted() override {}
    void removing(int first, int last) override { events << u"-%1..%2"_s.arg(first).arg(last); }
    void removed() override {}
    QStringList events;
};

RowBlocks::Order order() {
    return {[](const ListEntry& a, const ListEntry& b) { return a.key.compare(b.key); },
            [](const ListEntry* lo, const ListEntry* hi, const ListEntry& e) {
                const double from = lo ? numberOf(lo->key) : -1;
                const double to = hi ? numberOf(hi->key) : 10000;
                return (numberOf(e.key) - from) / (to - from);
            }};
}

// Runs one step; what it says goes to the events.
void run(RowBlocks& blocks, Recorder& recorder, const QString& step) {
    QStringList words = step.split(u' ');
    const QString verb = words.takeFirst();
    if (verb.startsWith(u"place"_s)) {
        const int row = words.at(0).toInt();
        const RowBlocks::Gap gap = blocks.gapAt(row);
        RowBlocks::Found found;
        const auto read = [](const QString& range, bool& all) {
            all = range.endsWith(u'!');
            return entries(all ? range.chopped(1) : range);
        };
        if (words.at(1) == u"F"_s) {
            found.beforeAll = true;
            found.from = read(words.at(2), found.fromAll);
        } else if (words.at(1) == u"B"_s) {
            found.fromAll = true;
            found.before = read(words.at(2), found.beforeAll);
        } else {
            found.before = read(words.at(2), found.beforeAll);
            found.from = read(words.at(3), found.fromAll);
        }
        if (!blocks.place(gap, found, row, verb == u"place"_s))
            recorder.events << u"refused"_s;
    } else if (verb == u"locate"_s || verb == u"add"_s) {
        const ListEntry added = entry(words.at(0));
        const RowBlocks::Place place = blocks.locate(added);
        if (verb == u"add"_s)
            blocks.insertLine(place, added);
        else if (place.row >= 0)
            recorder.events << u"row %1"_s.arg(place.row);
        else if (place.gap)
            recorder.events
                << u"gap %1-%2 ~%3"_s.arg(place.gap->start).arg(place.gap->end).arg(place.estimate);
        else
            recorder.events << u"before %1"_s.arg(place.before);
    } else if (verb == u"grow"_s) {
        const int row = words.at(0).toInt();
        blocks.growGap(blocks.gapAt(row), row);
    } else if (verb == u"keep"_s) {
        blocks.keep(words.at(0));
    } else if (verb == u"letgo"_s) {
        blocks.letGoFar(words.at(0).toInt(), words.at(1).toInt());
    } else {
        QFAIL(qPrintable(u"unknown step: "_s + step));
    }
}

} // namespace

class RowBlocksTest : public QObject {
    Q_OBJECT
private slots:
    void steps_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("rowsAfter");
        const QStringList ends{u"place 0 F 0-63"_s,
                               u"place 999 B 936-999"_s}; // a list of 1000 read at both ends

        QTest::newRow("a page read to the end is all there is")
            << 100 << QStringList{u"place 0 F 0-9!"_s} << u"[0 K0000..K0009]"_s << QStringList{u"-10..99"_s}
            << 10;
        QTest::newRow("a page read leaves the rest to come")
            << 100 << QStringList{u"place 0 F 0-63"_s} << u"[0 K0000..K0063]"_s << QStringList{} << 100;
        QTest::newRow("a page read backward ends the list")
            << 100 << QStringList{u"place 99 B 36-99"_s} << u"[36 K0036..K0099]"_s << QStringList{} << 100;
        QTest::newRow("a gap too small grows where nothing is read")
            << 10 << QStringList{u"place 0 F 0-63"_s} << u"[0 K0000..K0063]"_s << QStringList{u"+10..64"_s}
            << 65;
        QTest::newRow("read backward, it grows at its start")
            << 10 << QStringList{u"place 9 B 100-163"_s} << u"[1 K0100..K0163]"_s << QStringList{u"+0..54"_s}
            << 65;
        QTest::newRow("a page in the middle stands where it was asked for")
            << 1000 << ends + QStringList{u"place 500 A 470-499 500-529"_s}
            << u"[0 K0000..K0063] [470 K0470..K0529] [936 K0936..K0999]"_s << QStringList{} << 1000;
        QTest::newRow("near a neighbour it keeps a row between them")
            << 1000 << ends + QStringList{u"place 66 A 100-129 130-159"_s}
            << u"[0 K0000..K0063] [65 K0100..K0159] [936 K0936..K0999]"_s << QStringList{} << 1000;
        QTest::newRow("read back to its neighbour, it joins it")
            << 1000 << ends + QStringList{u"place 500 A 64-79! 80-95"_s}
            << u"[0 K0000..K0095] [936 K0936..K0999]"_s << QStringList{} << 1000;
        QTest::newRow("a gap read whole has as many rows as entries")
            << 300
            << QStringList{u"place 0 F 0-63"_s, u"place 299 B 236-299"_s, u"place 150 A 64-69! 70-75!"_s}
            << u"[0 K0000..K0299]"_s << QStringList{u"-64..223"_s} << 140;
        QTest::newRow("a gap found empty goes")
            << 200 << QStringList{u"place 0 F 0-63"_s, u"place 199 B 136-199"_s, u"place 100 F -!"_s}
            << u"[0 K0000..K0199]"_s << QStringList{u"-64..135"_s} << 128;
        QTest::newRow("while Qt reads, no row comes or goes")
            << 10 << QStringList{u"place? 0 F 0-63"_s} << QString() << QStringList{u"refused"_s} << 10;
        QTest::newRow("where entries stand")
            << 1000
            << ends +
                   QStringList{u"locate K0010"_s, u"locate K0010a"_s, u"locate K0500"_s, u"locate K0999a"_s}
            << u"[0 K0000..K0063] [936 K0936..K0999]"_s
            << QStringList{u"row 10"_s, u"before 11"_s, u"gap 64-936 ~500"_s, u"before 1000"_s} << 1000;
        QTest::newRow("an entry added among lines read")
            << 100 << QStringList{u"place 0 F 0-9!"_s, u"add K0005a"_s, u"locate K0006"_s}
            << u"[0 K0000..K0009]"_s << QStringList{u"-10..99"_s, u"+6..6"_s, u"row 7"_s} << 11;
        QTest::newRow("an entry added after the last")
            << 10 << QStringList{u"place 0 F 0-9!"_s, u"add K0010"_s} << u"[0 K0000..K0010]"_s
            << QStringList{u"+10..10"_s} << 11;
        QTest::newRow("an entry added to an empty list")
            << 0 << QStringList{u"add K0001"_s} << u"[0 K0001..K0001]"_s << QStringList{u"+0..0"_s} << 1;
        QTest::newRow("a gap a row longer")
            << 1000 << ends + QStringList{u"grow 500"_s} << u"[0 K0000..K0063] [937 K0936..K0999]"_s
            << QStringList{u"+500..500"_s} << 1001;
        QTest::newRow("far lines go first, kept lines stay")
            << 1000 << ends + QStringList{u"keep K0001"_s, u"letgo 990 70"_s}
            << u"[1 K0001..K0001] [936 K0936..K0999]"_s << QStringList{} << 1000;
        QTest::newRow("a block too long keeps the lines nearest")
            << 1000 << QStringList{u"place 0 F 0-63"_s, u"letgo 10 20"_s} << u"[0 K0000..K0020]"_s
            << QStringList{} << 1000;
    }
    void steps() {
        QFETCH(int, rows);
        QFETCH(QStringList, steps);
        QFETCH(QString, layout);
        QFETCH(QStringList, events);
        QFETCH(int, rowsAfter);
        Recorder recorder;
        RowBlocks blocks(order(), recorder);
        blocks.reset(rows);
        for (const QString& step : std::as_const(steps))
            run(blocks, recorder, step);
        QCOMPARE(blocks.layout(), layout);
        QCOMPARE(recorder.events, events);
        QCOMPARE(blocks.rows(), rowsAfter);
    }
};

QTEST_MAIN(RowBlocksTest)
#include "tst_rowblocks.moc"
