// The transfer steps of the three members: the questions, the Save dialog, the files byte for
// byte, and what happens when the user stops or the file cannot be written.

#include <QDir>
#include <QFile>
#include <QtTest>
#include <cerrno>

#include "CsvReading.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/TableReader.h"
#include "support/FileSizeLimit.h"
#include "support/Station.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"
#include "transfer/Transfer.h"
#include "transfer/TransferMember.h"

using namespace Qt::StringLiterals;

namespace {

// Any name other than stock and vendors gives transactions.
const TransferMember& memberNamed(const QString& name) {
    if (name == u"stock"_s)
        return TransferMembers::stock();
    if (name == u"vendors"_s)
        return TransferMembers::vendors();
    return TransferMembers::transactions();
}

// A missing or unreadable file reads as the marker "<no file>", which tests compare against; a
// file holding exactly those bytes would look the same.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every entry of a folder: a transfer leaves nothing of its own behind when it stops.
QStringList entriesOf(const QString& folder) {
    // Hidden entries and folders are counted too, so a hidden temporary file or a stray folder
    // left by a transfer changes the list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The kinds of box in the order the transfer showed them, so a test can compare the whole sequence
// of dialogs at once.
QList<ScriptedPrompter::Shown::Box> boxesShown(const ScriptedPrompter& prompter) {
    QList<ScriptedPrompter::Shown::Box> boxes;
    for (const ScriptedPrompter::Shown& shown : prompter.shown())
        boxes << shown.box;
    return boxes;
}

// A database with records of every table, and a workstation over it.
class Shop {
public:
    // data_ is declared before station_ and so is built first; station_ takes data_'s path, which
    // would not yet exist if the two fields were declared in the other order.
    Shop() : station_(data_.path(), u"TT"_s) {}

    Database& db() const { return *data_.db(); }
    const QString& databasePath() const { return data_.path(); }
    Station& station() { return station_; }
    ScriptedPrompter& prompter() { return station_.prompter(); }
    QString file(const QString& name) const { return station_.file(name); }

    // The values are bound in the column order of the INSERT.
    void addStock(const QString& ref, const QString& description, double quantity, const QString& location,
                  double retail, double cost, const QString& supplier) {
        db().exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"StockQuantity\", \"Location\", "
                  u"\"RetailValueEach\", "
                  "\"CostValueEach\", \"Supplier\") VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                  {ref, description, quantity, location, retail, cost, supplier});
    }
    // value() gives an empty string past the end of the list, so {"b2", "Ash Tools, Ltd"} fills
    // the other six columns with empty strings.
    void addVendor(const QStringList& columns) {
        db().exec(u"INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"AddressLine2\", "
                  u"\"AddressLine3\", \"AddressLine4\", "
                  "\"AddressLine5\", \"Telephone\", \"Fax\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {columns.value(0), columns.value(1), columns.value(2), columns.value(3), columns.value(4),
                   columns.value(5), columns.value(6), columns.value(7)});
    }
    // StockDateID is the stock id followed by the date, for example "K2" + "2013/01/20" =
    // "K22013/01/20": the Transaction ID the expected files show.
    void addLine(const QString& stockId, const QString& date, double quantity, const QString& comment) {
        db().exec(u"INSERT INTO \"StockTransactions\" (\"StockId\", \"Date\", \"QuantityReceived\", "
                  u"\"Comment\", \"StockDateID\") "
                  "VALUES (?, ?, ?, ?, ?)"_s,
                  {stockId, date, quantity, comment, QString(stockId + date)});
    }

    // Items, vendors and goods-received lines whose files show every rule: key order without
    // regard to letter case, a comma and quotes in a value, missing stock items and vendors.
    void fill() {
        addStock(u"K2"_s, u"Hex bolt M8"_s, 12, u"Aisle 1"_s, 1.5, 0.75, u"V1"_s);
        // Lower-case "a1" sorts first when case is ignored; compared as "a1", "k10", "k2" and
        // "k3", the file order is a1, K10, K2, K3.
        addStock(u"a1"_s, u"Nut"_s, 0, u""_s, 0, 0, u""_s);
        // A quote inside the value and a non-ASCII letter; its supplier "v1" is in lower case and
        // is matched to vendor V1.
        addStock(u"K10"_s, u"Ø8 \"wide\" washer"_s, 2.25, u"Bay 2"_s, 10, 7.5, u"v1"_s);
        // A comma in the value forces quoting; supplier NOPE matches no vendor.
        addStock(u"K3"_s, u"Bolt, zinc"_s, 1, u""_s, 0, 0, u"NOPE"_s);
        addVendor({u"V1"_s, u"North Road Depot"_s, u"12 High St"_s, u"Leeds"_s, u""_s, u"LS1 1AA"_s,
                   u"01632 960000"_s, u"01632 960001"_s});
        // Lower-case "b2" sorts before "V1" when case is ignored.
        addVendor({u"b2"_s, u"Ash Tools, Ltd"_s});
        addLine(u"K2"_s, u"2013/01/20"_s, 5, u"Delivery DN1"_s);
        // Lower-case "k2" still finds item K2, and this is the only line dated 2014.
        addLine(u"k2"_s, u"2014/02/01"_s, 2.5, u""_s);
        // A line whose stock item does not exist.
        addLine(u"GONE"_s, u"2013/03/03"_s, 1, u"Returned"_s);
        addLine(u"a1"_s, u"2013/05/05"_s, 3, u"x"_s);
        addLine(u"K10"_s, u"2013/06/06"_s, 4, u"y"_s);
        addLine(u"K3"_s, u"2013/07/07"_s, 6, u"z"_s);
    }

    // Transfer Data of `member`; counts the calls of the step before reading.
    void transfer(const TransferMember& member) {
        // The callback counts each call of the step before reading; it stays 0 when the transfer
        // stops before reading the table.
        Transfer::run(station_.ws(), db(), member, [this] { ++beforeReading; });
    }
    int beforeReading = 0;

private:
    TempDatabase data_;
    Station station_;
};

} // namespace

class TransferTest : public QObject {
    Q_OBJECT
private slots:
    void emptyTable_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("stock") << u"stock"_s << u"No Stock Records to transfer"_s
                               << u"Stock Record data transfer"_s;
        QTest::newRow("vendors") << u"vendors"_s << u"No Vendor Records to transfer"_s
                                 << u"Vendor Record data transfer"_s;
        QTest::newRow("transactions") << u"transactions"_s << u"No StockTransactions Records to transfer"_s
                                      << u"StockTransactions transfer"_s;
    }
    // The message alone: no question, no dialog, no file.
    void emptyTable() {
        QFETCH(QString, member);
        QFETCH(QString, message);
        QFETCH(QString, title);
        // A fresh Shop that is never filled, so the member's table is empty.
        Shop shop;
        const QStringList before = entriesOf(shop.station().folder());
        // Answers are queued in case the transfer asks; shown().size() == 1 below proves it asks
        // nothing.
        shop.prompter().answerInput(u"ALL"_s);
        shop.prompter().answerFile(shop.file(memberNamed(member).defaultName));
        shop.transfer(memberNamed(member));
        QCOMPARE(shop.prompter().shown().size(), 1);
        QCOMPARE(shop.prompter().shown().first().prompt, message);
        QCOMPARE(shop.prompter().shown().first().title, title);
        QCOMPARE(shop.prompter().shown().first().buttons, int(Prompter::OkExclamation));
        QCOMPARE(entriesOf(shop.station().folder()), before);
        // Reading never started.
        QCOMPARE(shop.beforeReading, 0);
    }

    void filesOfEachMember_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QByteArray>("bytes");
        // The hex escape is ended by splitting the literal, because "\xC3\x988" would read the
        // following '8' as part of the escape. The quotes inside the quoted value are doubled.
        QTest::newRow("stock") << u"stock"_s
                               << QByteArray("Stock ID,Description,Quantity,Location,Retail Value,Cost Value,"
                                             "Supplier,\r\n"
                                             "a1,Nut,0,,0,0,,\r\n"
                                             "K10,\"\xC3\x98"
                                             "8 \"\"wide\"\" washer\",2.25,Bay 2,10,7.5,v1,\r\n"
                                             "K2,Hex bolt M8,12,Aisle 1,1.5,0.75,V1,\r\n"
                                             "K3,\"Bolt, zinc\",1,,0,0,NOPE,\r\n");
        QTest::newRow("vendors") << u"vendors"_s
                                 << QByteArray("Vendor ID,Address Line 1,Address Line 2,Address Line 3,"
                                               "Address Line 4,Address Line 5,Telephone,Fax,\r\n"
                                               "b2,\"Ash Tools, Ltd\",,,,,,,\r\n"
                                               "V1,North Road Depot,12 High St,Leeds,,LS1 1AA,01632 960000,"
                                               "01632 960001,\r\n");
        // Each line's item found without regard to letter case, and its vendor likewise; a
        // missing item, an empty and an unknown vendor show "No Current Record".
        QTest::newRow("transactions")
            << u"transactions"_s
            << QByteArray(
                   "Stock ID,Description,Current Supplier,Supplier Name,Date,Comments,Quantity Received,"
                   "Transaction ID,\r\n"
                   "a1,Nut,,No Current Record,2013/05/05,x,3,a12013/05/05,\r\n"
                   "GONE,No Current Record,,No Current Record,2013/03/03,Returned,1,GONE2013/03/03,\r\n"
                   "K10,\"\xC3\x98"
                   "8 \"\"wide\"\" washer\",v1,North Road Depot,2013/06/06,y,4,"
                   "K102013/06/06,\r\n"
                   "K2,Hex bolt M8,V1,North Road Depot,2013/01/20,Delivery DN1,5,K22013/01/20,\r\n"
                   "k2,Hex bolt M8,V1,North Road Depot,2014/02/01,,2.5,k22014/02/01,\r\n"
                   "K3,\"Bolt, zinc\",NOPE,No Current Record,2013/07/07,z,6,K32013/07/07,\r\n");
    }
    // The default name accepted: the file in the folder chosen, without a question.
    void filesOfEachMember() {
        QFETCH(QString, member);
        QFETCH(QByteArray, bytes);
        const TransferMember& m = memberNamed(member);
        Shop shop;
        shop.fill();
        // Only a member with the year question reads an input answer; ALL takes every line.
        if (m.yearQuestion)
            shop.prompter().answerInput(u"ALL"_s);
        const QString path = shop.file(m.defaultName);
        shop.prompter().answerFile(path);
        shop.transfer(m);

        QCOMPARE(contents(path), bytes);
        // The step before reading runs once, after the Save dialog and before the rows are read.
        QCOMPARE(shop.beforeReading, 1);
        using Box = ScriptedPrompter::Shown::Box;
        const QList<Box> boxes = boxesShown(shop.prompter());
        QCOMPARE(boxes, m.yearQuestion ? (QList<Box>{Box::Input, Box::SaveFile, Box::Progress})
                                       : (QList<Box>{Box::SaveFile, Box::Progress}));
        const ScriptedPrompter::Shown dialog = shop.prompter().shown().at(boxes.indexOf(Box::SaveFile));
        QCOMPARE(dialog.defaultText, path);
        // The dialog's filter is the default name followed by itself in parentheses, for example
        // "X.csv (X.csv)".
        QCOMPARE(dialog.filter, m.defaultName + u" ("_s + m.defaultName + u")"_s);
        // Every line holds as many values as the header has titles, whatever the values hold.
        const QList<QStringList> records = readCsv(bytes);
        QCOMPARE(valuesOf(records.first()), m.titles);
        for (const QStringList& record : records)
            QCOMPARE(valuesOf(record).size(), m.titles.size());
        if (member == u"stock"_s) {
            // Record 2 is K10 (header at 0, a1 at 1) and record 4 is K3: the quoted values read
            // back whole.
            QCOMPARE(valuesOf(records.at(2)).at(1), u"Ø8 \"wide\" washer"_s);
            QCOMPARE(valuesOf(records.at(4)).at(1), u"Bolt, zinc"_s);
        }
    }

    void yearQuestion_data() {
        // The answers are queued in order, one for each time the question is shown.
        QTest::addColumn<QStringList>("answers"); // one per input box shown
        QTest::addColumn<QStringList>("written"); // the Transaction IDs; "<no file>": none
        const QStringList of2013{u"a12013/05/05"_s, u"GONE2013/03/03"_s, u"K102013/06/06"_s,
                                 u"K22013/01/20"_s, u"K32013/07/07"_s};
        const QStringList every{u"a12013/05/05"_s, u"GONE2013/03/03"_s, u"K102013/06/06"_s,
                                u"K22013/01/20"_s, u"k22014/02/01"_s,   u"K32013/07/07"_s};
        QTest::newRow("ALL") << QStringList{u"ALL"_s} << every;
        QTest::newRow("all in lower case") << QStringList{u"all"_s} << every;
        QTest::newRow("All with blanks") << QStringList{u" All "_s} << every;
        QTest::newRow("a year") << QStringList{u"2014"_s} << QStringList{u"k22014/02/01"_s};
        QTest::newRow("year with blanks") << QStringList{u" 2013 "_s} << of2013;
        // A year with no lines still writes a file, holding only its header, so the written list
        // is empty rather than "<no file>".
        QTest::newRow("no such year") << QStringList{u"1999"_s} << QStringList{};
        QTest::newRow("letters, then a year")
            << QStringList{u"abc"_s, u"2014"_s} << QStringList{u"k22014/02/01"_s};
        // "20131" and "13" are not taken as years; each is asked about again until ALL is given.
        QTest::newRow("five digits, two digits, then ALL")
            << QStringList{u"20131"_s, u"13"_s, u"ALL"_s} << every;
        // An empty answer stops the transfer: no Save dialog and no file.
        QTest::newRow("letters, then empty") << QStringList{u"abc"_s, u""_s} << QStringList{u"<no file>"_s};
        QTest::newRow("empty answer") << QStringList{u""_s} << QStringList{u"<no file>"_s};
    }
    void yearQuestion() {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, written);
        Shop shop;
        shop.fill();
        for (const QString& answer : answers)
            shop.prompter().answerInput(answer);
        const QString path = shop.file(u"DOVezez.csv"_s);
        shop.prompter().answerFile(path);
        shop.transfer(TransferMembers::transactions());

        for (qsizetype i = 0; i < answers.size(); ++i) {
            const ScriptedPrompter::Shown question = shop.prompter().shown().at(i);
            QCOMPARE(question.box, ScriptedPrompter::Shown::Input);
            QCOMPARE(question.prompt,
                     i == 0 ? u"Please enter Year to transfer or ALL for all transactions."_s
                            : u"Please enter a year such as 2013, or ALL for all transactions."_s);
            QCOMPARE(question.title, u"Stock Transactions"_s);
            // The first question offers ALL; each later one offers the answer that was refused
            // before it.
            QCOMPARE(question.defaultText, i == 0 ? u"ALL"_s : answers.at(i - 1));
        }
        QStringList ids;
        const QList<QStringList> records = readCsv(contents(path));
        // Starting at index 1 skips the header; column 7 is the Transaction ID.
        for (qsizetype i = 1; i < records.size(); ++i)
            ids << records.at(i).at(7);
        if (!QFile::exists(path)) {
            ids << u"<no file>"_s;
            // Nothing after the questions: the Save dialog never opened.
            QCOMPARE(shop.prompter().shown().size(), answers.size()); // no dialog
        } else {
            // Otherwise the Save dialog comes right after the last question.
            QCOMPARE(shop.prompter().shown().at(answers.size()).box, ScriptedPrompter::Shown::SaveFile);
        }
        QCOMPARE(ids, written);
    }

    void nameQuestion_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        // A name differing from the default only in letter case is still asked about.
        QTest::newRow("other letter case, Yes") << u"dozazor.csv"_s << int(Prompter::YesPressed) << true;
        QTest::newRow("other letter case, No") << u"dozazor.csv"_s << int(Prompter::NoPressed) << false;
        QTest::newRow("other name, Yes") << u"stock list.txt"_s << int(Prompter::YesPressed) << true;
    }
    void nameQuestion() {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, written);
        Shop shop;
        shop.fill();
        const QString path = shop.file(name);
        shop.prompter().answerFile(path);
        // The answer to the name question, which comes after the Save dialog.
        shop.prompter().answerMessage(answer);
        shop.transfer(TransferMembers::stock());

        QCOMPARE(shop.prompter().messages(),
                 QStringList{u"File Name not DOZazor.csv Do you want to continue ?"_s});
        // Index 1: the question follows the Save dialog at index 0.
        const ScriptedPrompter::Shown question = shop.prompter().shown().at(1);
        QCOMPARE(question.title, u"Stock data transfer"_s);
        QCOMPARE(question.buttons, int(Prompter::YesNoCritical));
        QCOMPARE(QFile::exists(path), written);
        // After No, nothing is read and no file is made.
        QCOMPARE(shop.beforeReading, written ? 1 : 0);
        if (written)
            QVERIFY(contents(path).startsWith("Stock ID,Description,"));
    }

    void existingFileIsAskedAbout_data() {
        QTest::addColumn<QList<int>>("answers");   // to the question, each time it is asked
        QTest::addColumn<QString>("secondChoice"); // in the dialog shown again; "" cancels it
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Yes") << QList<int>{Prompter::YesPressed} << QString() << true;
        QTest::newRow("No, then cancelled") << QList<int>{Prompter::NoPressed} << QString() << false;
        QTest::newRow("No, then another file")
            << QList<int>{Prompter::NoPressed} << u"other/RORozazo.csv"_s << false;
        QTest::newRow("No, then Yes")
            << QList<int>{Prompter::NoPressed, Prompter::YesPressed} << u"RORozazo.csv"_s << true;
    }
    // The Save dialog asks before an existing file is replaced; No goes back to the dialog.
    void existingFileIsAskedAbout() {
        QFETCH(QList<int>, answers);
        QFETCH(QString, secondChoice);
        QFETCH(bool, replaced);
        Shop shop;
        shop.fill();
        const QString path = shop.file(u"RORozazo.csv"_s);
        // 100000 bytes of 'x', so a replaced file is known by its "Vendor ID," start.
        put(path, QByteArray(100000, 'x'));
        // The folder the second choice "other/RORozazo.csv" needs.
        QVERIFY(QDir().mkpath(shop.file(u"other"_s)));
        shop.prompter().answerFile(path);
        // An empty path cancels the dialog when it is shown again; in the "Yes" row this answer is
        // never used.
        shop.prompter().answerFile(secondChoice.isEmpty() ? QString() : shop.file(secondChoice));
        for (int answer : answers)
            shop.prompter().answerMessage(answer);
        shop.transfer(TransferMembers::vendors());

        const QString question = u"The file %1 already exists.\nDo you want to replace it?"_s.arg(path);
        // The question is asked once for each queued answer: QStringList(n, s) repeats s n times.
        QCOMPARE(shop.prompter().messages(), QStringList(answers.size(), question));
        QCOMPARE(shop.prompter().shown().at(1).buttons, int(Prompter::YesNoQuestion));
        QCOMPARE(shop.prompter().shown().at(1).title, u"Vendor Record data transfer"_s);
        if (answers.first() == Prompter::NoPressed) {
            QCOMPARE(shop.prompter().shown().at(2).box, ScriptedPrompter::Shown::SaveFile);
            QCOMPARE(shop.prompter().shown().at(2).defaultText, path); // the dialog again, at the file
        }
        QCOMPARE(contents(path).startsWith("Vendor ID,"), replaced);
        if (secondChoice == u"other/RORozazo.csv"_s)
            QCOMPARE(readCsv(contents(shop.file(secondChoice))).size(), 3);
    }

    void fileThatCannotBeWritten_data() {
        QTest::addColumn<bool>("folderAsFile");
        QTest::newRow("a folder chosen as the file") << true;
        QTest::newRow("a file as the folder") << false;
    }
    // One message names the file and the reason; what was there stays as it was.
    void fileThatCannotBeWritten() {
        QFETCH(bool, folderAsFile);
        Shop shop;
        shop.fill();
        // Either a folder bearing the default file name, or a plain file used as the parent folder
        // of the path.
        const QString kept = folderAsFile ? shop.file(u"DOZazor.csv"_s) : shop.file(u"plain"_s);
        QString path;
        if (folderAsFile) {
            QVERIFY(QDir().mkpath(kept));
            put(kept + u"/inside.txt"_s, "kept");
            path = kept;
        } else {
            put(kept, "kept");
            path = kept + u"/DOZazor.csv"_s;
        }
        shop.prompter().answerFile(path);
        shop.prompter().answerMessage(Prompter::YesPressed); // the name question, if asked
        shop.transfer(TransferMembers::stock());

        const QStringList messages = shop.prompter().messages();
        QCOMPARE(messages.size(), 1);
        const QString start = u"The transfer file %1 could not be written: "_s.arg(path);
        // There must be a reason after the prefix: at least two characters more than it.
        QVERIFY2(messages.first().startsWith(start) && messages.first().size() > start.size() + 1,
                 qPrintable(messages.first()));
        if (folderAsFile)
            QCOMPARE(messages.first(), start + u"it is a folder."_s);
        QCOMPARE(shop.prompter().shown().last().buttons, int(Prompter::OkExclamation));
        QCOMPARE(shop.prompter().shown().last().title, u"Stock Record data transfer"_s);
        QCOMPARE(contents(folderAsFile ? kept + u"/inside.txt"_s : kept), QByteArray("kept"));
        QCOMPARE(entriesOf(shop.station().folder()).size(), 3); // the settings files and `kept`
    }

    // A file the disk has no room for (here: past the process's file size limit) is never
    // reported as written: the message gives the system's reason, and the old file stays.
    void fileCutShortIsNotWritten() {
        Shop shop;
        shop.fill();
        const QString path = shop.file(u"DOZazor.csv"_s);
        put(path, "old file");
        shop.prompter().answerFile(path);
        shop.prompter().answerMessage(Prompter::YesPressed); // replace the old file
        {
            // The limit object lives only in this block, around the transfer; the file is read
            // back after the block ends.
            const FileSizeLimit limit(16);
            if (!limit.active())
                QSKIP("no file size limit on this system");
            shop.transfer(TransferMembers::stock());
        }
        QCOMPARE(shop.prompter().messages().last(),
                 u"The transfer file %1 could not be written: %2."_s.arg(path, qt_error_string(EFBIG)));
        QCOMPARE(contents(path), QByteArray("old file"));
    }

    void cancelDuringProgress_data() {
        QTest::addColumn<bool>("oldFile");
        QTest::newRow("no file before") << false;
        QTest::newRow("a file before") << true;
    }
    // Cancel writes nothing: an older file stays as it was, and no part of the new one is left.
    void cancelDuringProgress() {
        QFETCH(bool, oldFile);
        Shop shop;
        shop.fill();
        const QString path = shop.file(u"DOZazor.csv"_s);
        if (oldFile)
            put(path, "old file");
        const QStringList before = entriesOf(shop.station().folder());
        shop.prompter().answerFile(path);
        shop.prompter().answerMessage(Prompter::YesPressed); // replace the old file
        // The scripted prompter cancels the progress box while the file is being written.
        shop.prompter().stopProgressAt(2);
        shop.transfer(TransferMembers::stock());

        // The only message when an old file exists is the replace question.
        QCOMPARE(shop.prompter().messages().size(), oldFile ? 1 : 0);
        QCOMPARE(contents(path), oldFile ? QByteArray("old file") : QByteArray("<no file>"));
        // The same entries as before: no partial or temporary file is left.
        QCOMPARE(entriesOf(shop.station().folder()), before);
    }

    // The database fails once the file is open: the error goes to the window (StoreError), and
    // the file is left as it was.
    void databaseFailureWritesNothing() {
        Shop shop;
        shop.fill();
        const QString path = shop.file(u"DOVezez.csv"_s);
        put(path, "old file");
        const QStringList before = entriesOf(shop.station().folder());
        // With Supplier gone, reading the transactions fails after the file is opened.
        shop.db().exec(u"DROP TABLE \"Supplier\""_s);
        shop.prompter().answerInput(u"ALL"_s);
        shop.prompter().answerFile(path);
        shop.prompter().answerMessage(Prompter::YesPressed); // replace the old file
        // The StoreError comes out of Transfer::run to its caller.
        QVERIFY_THROWS_EXCEPTION(StoreError, shop.transfer(TransferMembers::transactions()));
        QCOMPARE(contents(path), QByteArray("old file"));
        QCOMPARE(entriesOf(shop.station().folder()), before);
    }

    void databaseFileIsNeverReplaced_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("linked"); // the file chosen through a link to it
        QTest::newRow("the database") << u""_s << false;
        QTest::newRow("the database through a link") << u""_s << true;
        QTest::newRow("its journal") << u"-journal"_s << false;
        QTest::newRow("its journal through a link") << u"-journal"_s << true;
        QTest::newRow("its write-ahead log") << u"-wal"_s << false;
        QTest::newRow("the log's index") << u"-shm"_s << false;
        // Refused: the database path followed by ".new-" and eight characters; the shorter
        // ".new-0123" below is written.
        QTest::newRow("a database built in its place") << u".new-0123abcd"_s << false;
    }
    // The database and the files the engine keeps beside it are refused with one message, after
    // every question was answered Yes; each stays as it was.
    void databaseFileIsNeverReplaced() {
        SKIP_ON_SERVER("no transfer file can be the database, which is not a file");
        QFETCH(QString, suffix);
        QFETCH(bool, linked);
        Shop shop;
        shop.fill();
        const QString own = shop.databasePath() + suffix;
        // For a suffix whose file does not exist this is "<no file>", so the file being created
        // would also show as a change.
        const QByteArray before = contents(own);
        const QByteArray database = contents(shop.databasePath());
        QString path = own;
        if (linked) {
            path = shop.file(u"chosen.csv"_s);
            // The refusal must see through the link to the database's own file.
            QVERIFY(QFile::link(own, path));
        }
        shop.prompter().answerFile(path);
        // Two Yes answers, so that the refusal cannot come from a No.
        shop.prompter().answerMessage(Prompter::YesPressed); // replace it, when it is there
        shop.prompter().answerMessage(Prompter::YesPressed); // though not named DOZazor.csv
        shop.transfer(TransferMembers::stock());
        QCOMPARE(shop.prompter().messages().last(),
                 u"The transfer file %1 could not be written: it is the database file."_s.arg(path));
        QCOMPARE(contents(own), before);
        QCOMPARE(contents(shop.databasePath()), database);
        // The stock table can still be read and still has its rows.
        QVERIFY(TableReader::hasRows(shop.db(), Schema::stock()));
    }

    // A file named like the database's own but not one of them is written.
    void namesLikeTheDatabaseAreWritten_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("another suffix") << u"-journal.csv"_s;
        QTest::newRow("not a building name") << u".new-0123"_s;
    }
    void namesLikeTheDatabaseAreWritten() {
        SKIP_ON_SERVER("the database is not a file");
        QFETCH(QString, suffix);
        Shop shop;
        shop.fill();
        const QString path = shop.databasePath() + suffix;
        shop.prompter().answerFile(path);
        shop.prompter().answerMessage(Prompter::YesPressed); // though not named DOZazor.csv
        shop.transfer(TransferMembers::stock());
        // The only message is the name question: neither a refusal nor a replace question.
        QCOMPARE(shop.prompter().messages().size(), 1); // the name question alone
        QVERIFY(contents(path).startsWith("Stock ID,"));
    }
};

QTEST_MAIN(TransferTest)
#include "tst_transfer.moc"
