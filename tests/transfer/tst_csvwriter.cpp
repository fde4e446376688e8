// The lines of a transfer file, byte for byte, written into a buffer.

#include <QBuffer>
#include <QtTest>

#include "CsvReading.h"
#include "transfer/CsvWriter.h"

using namespace Qt::StringLiterals;

namespace {

// Writes every line through one CsvWriter into a memory buffer and returns the buffer's bytes. A
// failed finish() stops the whole test run with the writer's error, so a buffer failure cannot
// show up as a byte mismatch.
QByteArray written(const QList<QStringList>& lines) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvWriter writer(buffer);
    for (const QStringList& line : lines)
        writer.writeLine(line);
    if (!writer.finish())
        qFatal("the buffer failed: %s", qPrintable(writer.errorString()));
    return buffer.data();
}

// A device that takes `room` bytes and then fails, as a full disk does.
class FillingDevice : public QIODevice {
public:
    // The device opens itself write-only, so a CsvWriter can use it as soon as it is built.
    explicit FillingDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }
    // Counts only the bytes that were accepted, so a test can check that nothing reaches the
    // device after a failure.
    qint64 taken = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A write that would pass `room` is refused whole, with no partial write, and the device's
    // error string is set. For example, with room 100 and taken 90, a 20-byte write returns -1 and
    // taken stays 90.
    qint64 writeData(const char*, qint64 size) override {
        if (taken + size > room_) {
            setErrorString(u"No space left on device"_s);
            return -1;
        }
        taken += size;
        return size;
    }

private:
    qint64 room_;
};

} // namespace

class CsvWriterTest : public QObject {
    Q_OBJECT
private slots:
    void valueForms_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("bytes");
        // Values without a comma, quote or line end are written exactly as they are.
        QTest::newRow("plain") << QStringList{u"K100"_s, u"Hex bolt M8"_s, u"12"_s}
                               << QByteArray("K100,Hex bolt M8,12,\r\n");
        // Empty values are written as nothing between the commas, not as a pair of quotes.
        QTest::newRow("empty values") << QStringList{u""_s, u""_s, u"V1"_s} << QByteArray(",,V1,\r\n");
        // Leading and trailing blanks are neither trimmed nor a reason to quote.
        QTest::newRow("blanks kept") << QStringList{u" K1 "_s, u"  "_s} << QByteArray(" K1 ,  ,\r\n");
        // A quote inside a value quotes the whole value and is doubled: ab"c becomes "ab""c".
        QTest::newRow("quote inside a value") << QStringList{u"ab\"c"_s} << QByteArray("\"ab\"\"c\",\r\n");
        QTest::newRow("comma") << QStringList{u"Hex bolt, zinc"_s, u"1,5"_s}
                               << QByteArray("\"Hex bolt, zinc\",\"1,5\",\r\n");
        // A value that is one quote becomes four quotes: the opening quote, the doubled quote and
        // the closing quote.
        QTest::newRow("quotes") << QStringList{u"6\" nail"_s, u"\""_s}
                                << QByteArray("\"6\"\" nail\",\"\"\"\",\r\n");
        // CR LF, a lone LF and a lone CR each cause quoting, and they are kept unchanged inside
        // the quotes.
        QTest::newRow("line ends") << QStringList{u"a\r\nb"_s, u"c\nd"_s, u"e\rf"_s}
                                   << QByteArray("\"a\r\nb\",\"c\nd\",\"e\rf\",\r\n");
        // UTF-8 without a byte-order mark; no character is lost.
        QTest::newRow("UTF-8") << QStringList{u"Washer Ø8"_s, u"½ in €"_s, u"日本"_s, u"😀"_s}
                               << QByteArray("Washer \xC3\x98"
                                             "8,\xC2\xBD in \xE2\x82\xAC,"
                                             "\xE6\x97\xA5\xE6\x9C\xAC,\xF0\x9F\x98\x80,\r\n");
        // An unpaired high surrogate cannot be encoded, so it is written as U+FFFD (EF BF BD) and
        // the character after it is kept.
        QTest::newRow("lone surrogate")
            << QStringList{QString(QChar(0xD800)) + u"x"_s} << QByteArray("\xEF\xBF\xBDx,\r\n");
    }
    void valueForms() {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, bytes);
        QCOMPARE(written({values}), bytes);
    }

    // A reader of comma-separated files gets every value back as it was.
    void readBackGivesTheValues() {
        const QList<QStringList> lines{{u"Stock ID"_s, u"Description"_s},
                                       {u"K1"_s, u"Bolt, zinc plated"_s},
                                       {u"K2"_s, u"6\" nail, \"bright\""_s},
                                       {u"K3"_s, u"two\r\nlines"_s},
                                       {u""_s, u"½ in Ø"_s}};
        // readCsv ends a record only at a CR LF outside quotes, so "two\r\nlines" stays one field.
        // valuesOf drops the empty field after each trailing comma.
        const QList<QStringList> records = readCsv(written(lines));
        QCOMPARE(records.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(valuesOf(records.at(i)), lines.at(i));
    }

    // Output larger than one piece comes out whole and in order.
    void manyLines() {
        QList<QStringList> lines;
        QByteArray expected;
        for (int i = 0; i < 30000; ++i) {
            // i % 7 gives sizes 0 to 6. The description holds a comma, so it is quoted. Ø needs no
            // quotes and appears as its UTF-8 bytes.
            lines << QStringList{u"K%1"_s.arg(i), u"Bolt, size %1"_s.arg(i % 7), u"Ø"_s};
            expected += "K" + QByteArray::number(i) + ",\"Bolt, size " + QByteArray::number(i % 7) +
                        "\",\xC3\x98,\r\n";
        }
        QCOMPARE(written(lines), expected);
    }

    void failureOfTheDevice() {
        // Room is 102,400 bytes. Each line is "K1," plus 100 x plus ",\r\n", which is 106 bytes,
        // so 5000 lines (530,000 bytes) are more than the device can take.
        FillingDevice device(100 * 1024);
        CsvWriter writer(device);
        const QStringList line{u"K1"_s, QString(100, u'x')};
        // The loop stops at the first failure, so the later checks start from the writer's first
        // failed state.
        for (int i = 0; i < 5000 && !writer.failed(); ++i)
            writer.writeLine(line);
        QVERIFY(writer.failed());
        // The writer reports the device's own error string.
        QCOMPARE(writer.errorString(), u"No space left on device"_s);
        // The count is taken after the failure, so the writeLine and finish calls below must add
        // nothing to it.
        const qint64 taken = device.taken;
        writer.writeLine(line);
        // After a failure, finish() also reports failure.
        QVERIFY(!writer.finish());
        QCOMPARE(device.taken, taken); // nothing more is written after a failure
    }
};

// Runs the tests with a core application only, with no GUI.
QTEST_GUILESS_MAIN(CsvWriterTest)
#include "tst_csvwriter.moc"
