/*
 * Tests the window that edits the lock characters kept on the first line of RURadi.ini in the
 * Station's folder. load() fills the txtLock field from that line. Pressing Change, by a click or
 * by Return, checks the length and then either writes the field plus CRLF or shows a Continue
 * prompt and puts the stored value back. Each test starts from a fresh Station and checks the
 * field, the file bytes and the prompter's record.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "UtilityFixture.h"
#include "utilities/LockCharactersWindow.h"

class LockCharactersTest : public QObject {
    Q_OBJECT

private:
    static QString lockFile(const Station& station) { return station.file(QStringLiteral("RURadi.ini")); }

private slots:
    void controls() {
        Station station;
        LockCharactersWindow window(station.ws());
        QCOMPARE(window.objectName(), QStringLiteral("DevADAzozuredUrivOvezir"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Set This Computer Lock Reference Number"));
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdChangeLock"))->text(),
                 QStringLiteral("Change"));
        // 32767 is QLineEdit's default maximum, so the field imposes no length limit of its own;
        // the limit is applied only when Change is pressed.
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txtLock"))->maxLength(), 32767);
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("Help")));
    }

    void loadShowsTheLineAsStored_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        // Load keeps trailing blanks and an empty line, and ignores everything after the first
        // line.
        QTest::newRow("trailing blank") << QByteArray("AB \r\n") << "AB ";
        QTest::newRow("empty line") << QByteArray("\r\n") << "";
        QTest::newRow("only the first line") << QByteArray("XY\r\nZZZ\r\n") << "XY";
    }
    void loadShowsTheLineAsStored() {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        Station station;
        writeBytes(lockFile(station), file);
        LockCharactersWindow window(station.ws());
        window.load();
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txtLock"))->text(), shown);
    }

    void loadWithoutFileShowsNothing() {
        Station station;
        LockCharactersWindow window(station.ws());
        window.load();
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txtLock"))->text(), QString());
        QVERIFY(station.prompter().shown().isEmpty());
    }

    void change_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: written
        // Accepted lengths are 1 to 3; blanks count like any other character, and nothing is
        // trimmed.
        QTest::newRow("empty") << ""
                               << "Lock Must at least 1 character";
        QTest::newRow("one") << "A"
                             << "";
        QTest::newRow("two") << "AB"
                             << "";
        QTest::newRow("three") << "ABC"
                               << "";
        QTest::newRow("three blanks") << "   "
                                      << "";
        QTest::newRow("blank kept") << "A "
                                    << "";
        QTest::newRow("four") << "ABCD"
                              << "Lock Must be less than 4 characters";
        QTest::newRow("four blanks") << "    "
                                     << "Lock Must be less than 4 characters";
        // Length is counted in characters, not UTF-16 units: é, the emoji and x take four units
        // but make three characters, so this is accepted, while the emoji plus abc make four
        // characters and are refused.
        QTest::newRow("accented and emoji count once") << QStringLiteral("é\U0001F600x") << "";
        QTest::newRow("four with an emoji")
            << QStringLiteral("\U0001F600abc") << "Lock Must be less than 4 characters";
    }
    void change() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Station station;
        // A stored OLD gives a refusal a visible value to restore into the field.
        writeBytes(lockFile(station), "OLD\r\n");
        LockCharactersWindow window(station.ws());
        window.load();
        auto* field = window.findChild<QLineEdit*>(QStringLiteral("txtLock"));
        field->setText(typed);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdChangeLock")), Qt::LeftButton);

        if (message.isEmpty()) {
            QVERIFY(station.prompter().shown().isEmpty());
            QCOMPARE(fileBytes(lockFile(station)), typed.toUtf8() + "\r\n");
        } else {
            QCOMPARE(station.prompter().shown().size(), 1);
            const ScriptedPrompter::Shown& shown = station.prompter().shown()[0];
            QCOMPARE(shown.prompt, message);
            QCOMPARE(shown.title, QStringLiteral("Continue"));
            // A refusal is a single Continue prompt with Ok and Cancel, and the file keeps OLD
            // plus CRLF.
            QCOMPARE(shown.buttons, int(Prompter::OkCancel));
            QCOMPARE(fileBytes(lockFile(station)), QByteArray("OLD\r\n"));
        }
        // Written as typed, never trimmed; refused, the field shows the characters still in effect.
        QCOMPARE(field->text(), message.isEmpty() ? typed : QStringLiteral("OLD"));
        // The window is enabled again after either outcome.
        QVERIFY(window.isEnabled());
    }

    // Return in the field presses "Change", the window's default button.
    void returnInTheFieldPressesChange() {
        Station station;
        LockCharactersWindow window(station.ws());
        window.load();
        // The window is shown and exposed so that key events reach the field and Return can
        // trigger the default button.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* field = window.findChild<QLineEdit*>(QStringLiteral("txtLock"));
        QTest::keyClick(field, Qt::Key_Return);
        // Return on the empty field gives the at-least-one-character prompt and writes nothing.
        QCOMPARE(station.prompter().messages(),
                 QStringList{QStringLiteral("Lock Must at least 1 character")});
        QTest::keyClicks(field, QStringLiteral("AB"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(fileBytes(lockFile(station)), QByteArray("AB\r\n"));
        // Still only one prompt: the second Return wrote AB without asking anything.
        QCOMPARE(station.prompter().shown().size(), 1);
    }

    void writeFailureIsReported() {
        Station station;
        LockCharactersWindow window(station.ws());
        window.load();
        // With the folder removed, writing RURadi.ini fails.
        QVERIFY(QDir(station.folder()).removeRecursively());
        window.findChild<QLineEdit*>(QStringLiteral("txtLock"))->setText(QStringLiteral("AB"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdChangeLock")), Qt::LeftButton);
        const QStringList messages = station.prompter().messages();
        // Exactly one message, which must name the lock file.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("The lock characters were not changed.")) &&
                     messages[0].contains(QStringLiteral("RURadi.ini")),
                 qPrintable(messages[0]));
        // Nothing was written: the field does not show "AB" as if it were in effect.
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txtLock"))->text(), QString());
    }
};

QTEST_MAIN(LockCharactersTest)
#include "tst_lockcharacters.moc"
