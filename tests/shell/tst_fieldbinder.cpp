/*
 * Checks that FieldBinder shows the cursor's current record in bound widgets, turns edits in them
 * into pending changes on the RecordCursor, and that those changes reach the database when the
 * cursor moves or flushes. One file database in a temporary directory is created once, with two
 * stock rows, A1 and B2. Each test opens its own cursor on it, and the edits one test makes are
 * seen by the tests after it. Saved values are read back through a second connection, so a value
 * held only by the test's own cursor does not pass as saved.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "shell/FieldBinder.h"
#include "store/Database.h"
#include "store/RecordCursor.h"
#include "store/Schema.h"
#include "store/engines/Databases.h"

class FieldBinderTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Shared by every test. Slots run in the order they are declared, so showsTheCurrentRecord
    // still sees "Item A1" before the typing test changes it, and the B2 description only becomes
    // "Replaced" after that.
    std::shared_ptr<Database> db_;

    // The Description of a stock item as another connection sees it.
    QString storedDescription(const QString& stockRef) {
        // A separate connection at the same location sees only what the test's cursor has written,
        // not its pending changes.
        auto other = Databases::open(db_->location());
        RecordCursor cursor(other, Schema::stock());
        cursor.setIndex(QStringLiteral("StockRef"));
        return cursor.seek(stockRef) ? cursor.value(QStringLiteral("Description")) : QStringLiteral("<none>");
    }

private slots:
    void initTestCase() {
        db_ = Databases::create(DatabaseLocation::file(dir_.filePath(QStringLiteral("DOZazor.mdb"))));
        RecordCursor cursor(db_, Schema::stock());
        for (const char* ref : {"A1", "B2"}) {
            cursor.addNew();
            cursor.setValue(QStringLiteral("StockRef"), QString::fromLatin1(ref));
            cursor.setValue(QStringLiteral("Description"),
                            QStringLiteral("Item ") + QString::fromLatin1(ref));
            cursor.setValue(QStringLiteral("Supplier"), QStringLiteral("V1"));
        }
        // Both new rows are written here. Nothing is saved until the flush.
        cursor.flush();
    }

    void showsTheCurrentRecord() {
        RecordCursor cursor(db_, Schema::stock());
        // After the refresh the cursor is on A1, and each bind fills its widget at once from that
        // record.
        cursor.refresh();
        QLineEdit description;
        QLabel supplier;
        FieldBinder binder(cursor);
        binder.bind(&description, QStringLiteral("Description"));
        binder.bind(&supplier, QStringLiteral("Supplier"));
        QCOMPARE(description.text(), QStringLiteral("Item A1"));
        QCOMPARE(supplier.text(), QStringLiteral("V1"));
        // Moving the cursor alone refreshes every bound widget. The test calls nothing on the
        // binder.
        cursor.moveNext();
        QCOMPARE(description.text(), QStringLiteral("Item B2"));
        QCOMPARE(description.cursorPosition(), 0); // a text wider than the field shows its beginning
        cursor.moveNext();
        QVERIFY(cursor.eof());
        // At eof the field is emptied, and that clearing must not count as an edit (next check).
        QCOMPARE(description.text(), QString());
        QVERIFY(!cursor.hasPending());
    }

    void typingIsAPendingChangeSavedOnTheNextMove() {
        RecordCursor cursor(db_, Schema::stock());
        cursor.refresh();
        QLineEdit description;
        FieldBinder binder(cursor);
        binder.bind(&description, QStringLiteral("Description"));
        description.setFocus();
        description.setCursorPosition(4); // "Item| A1"
        QTest::keyClicks(&description, QStringLiteral(" one"));
        QCOMPARE(description.text(), QStringLiteral("Item one A1"));
        QCOMPARE(description.cursorPosition(), 8); // typing goes on where it was
        QVERIFY(cursor.hasPending());
        // Before the move the typed text is only pending, so the other connection still reads the
        // old value.
        QCOMPARE(storedDescription(QStringLiteral("A1")), QStringLiteral("Item A1"));
        // The move first saves A1's pending change and then shows B2.
        cursor.moveNext();
        QCOMPARE(storedDescription(QStringLiteral("A1")), QStringLiteral("Item one A1"));
        QCOMPARE(description.text(), QStringLiteral("Item B2"));
    }

    void aTextSetByTheWindowIsAPendingChangeToo() {
        RecordCursor cursor(db_, Schema::stock());
        cursor.setIndex(QStringLiteral("StockRef"));
        QVERIFY(cursor.seek(QStringLiteral("B2")));
        QLineEdit description;
        FieldBinder binder(cursor);
        binder.bind(&description, QStringLiteral("Description"));
        // Text set by code, with no key pressed, is taken up the same way as typing.
        description.setText(QStringLiteral("Replaced"));
        // The change sits on the cursor at once, before any flush.
        QCOMPARE(cursor.value(QStringLiteral("Description")), QStringLiteral("Replaced"));
        cursor.flush();
        QCOMPARE(storedDescription(QStringLiteral("B2")), QStringLiteral("Replaced"));
    }

    void unknownColumnIsRefusedAtOnce() {
        RecordCursor cursor(db_, Schema::stock());
        QLineEdit field;
        FieldBinder binder(cursor);
        // A bad column name throws from bind itself, not later when a value is shown.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, binder.bind(&field, QStringLiteral("NoSuchColumn")));
    }

    void aDeletedFieldIsLeftAlone() {
        RecordCursor cursor(db_, Schema::stock());
        cursor.refresh();
        FieldBinder binder(cursor);
        auto* field = new QLineEdit;
        binder.bind(field, QStringLiteral("Description"));
        // The binding still exists when its widget is destroyed. The next move must skip it.
        delete field;
        cursor.moveNext(); // no crash: the binding is skipped
        QVERIFY(!cursor.eof());
    }
};

QTEST_MAIN(FieldBinderTest)
#include "tst_fieldbinder.moc"
