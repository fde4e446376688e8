/*
 * Checks that HelpTopic::show writes the topic, ended with CRLF, to HelpModuleItem.ini in the
 * workstation directory and opens the window registered as VORivodUrer, and that HelpLabel looks
 * alike in every window and reacts to the mouse and the keyboard. Each test builds a Workstation
 * on a fresh temporary directory and registers a counting factory for the viewer. The
 * ScriptedPrompter records messages instead of showing them. init clears the prompter and the
 * count before every test, and each test discards its windows before it ends.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "shell/HelpTopic.h"
#include "shell/ScriptedPrompter.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"

class HelpTopicTest : public QObject {
    Q_OBJECT

    ScriptedPrompter prompter_;
    // Counts calls to the viewer factory, so a reused viewer can be told apart from a new one.
    int viewersMade_ = 0;

    void registerViewer(Workstation& ws) {
        ws.windows().add(QStringLiteral("VORivodUrer"), [this](Workstation&) -> QWidget* {
            ++viewersMade_;
            return new QWidget;
        });
    }
    // Returns the hand-off file's bytes, or "<missing>" when it cannot be opened, so no file
    // differs from an empty file.
    static QByteArray handOff(const QTemporaryDir& dir) {
        QFile file(dir.filePath(QStringLiteral("HelpModuleItem.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void init() {
        prompter_.clear();
        viewersMade_ = 0;
    }

    void writesTheMarkerAndOpensTheViewerOnce() {
        QTemporaryDir dir;
        Workstation ws(dir.path(), prompter_);
        registerViewer(ws);
        HelpTopic::show(ws, QStringLiteral("** Stock Record **"));
        // The topic is written with a trailing CRLF: 18 characters plus 2.
        QCOMPARE(handOff(dir), QByteArray("** Stock Record **\r\n"));
        QWidget* viewer = ws.windows().find(QStringLiteral("VORivodUrer"));
        QVERIFY(viewer && viewer->isVisible());

        // While it is open the viewer is only brought forward; the next opening uses the new topic.
        HelpTopic::show(ws, QStringLiteral("** Vendors **"));
        QCOMPARE(handOff(dir), QByteArray("** Vendors **\r\n"));
        // Same pointer and one factory call: the open viewer is reused, yet the file already holds
        // the new topic.
        QCOMPARE(ws.windows().find(QStringLiteral("VORivodUrer")), viewer);
        QCOMPARE(viewersMade_, 1);
        QCOMPARE(prompter_.messages(), QStringList());
        // Drops the registry's windows before the Workstation goes out of scope.
        ws.windows().discardAll();
    }

    void unwritableHandOffIsReported() {
        QTemporaryDir dir;
        // A directory named like the hand-off file makes the write fail.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("HelpModuleItem.ini")));
        Workstation ws(dir.path(), prompter_);
        registerViewer(ws);
        HelpTopic::show(ws, QStringLiteral("** Vendors **"));
        QCOMPARE(prompter_.messages().size(), 1);
        // The one message names the full path that could not be written.
        QVERIFY(prompter_.messages().first().contains(ws.filePath(QStringLiteral("HelpModuleItem.ini"))));
        // The help itself still opens.
        QVERIFY(ws.windows().find(QStringLiteral("VORivodUrer")));
        ws.windows().discardAll();
    }

    void helpLabel() {
        QTemporaryDir dir;
        Workstation ws(dir.path(), prompter_);
        registerViewer(ws);
        QWidget window;
        // The label looks the same in every window, whatever font its window uses.
        QFont windowFont(QStringLiteral("Courier"));
        // The window's font differs in family and size (application size plus 4 points), so a
        // label that inherited it would fail the font check below.
        windowFont.setPointSizeF(QApplication::font().pointSizeF() + 4);
        window.setFont(windowFont);
        auto* layout = new QVBoxLayout(&window);
        auto* label = new HelpLabel(ws, QStringLiteral("** Set Database Lock **"));
        layout->addWidget(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The label is found by the object name "Help" inside the window.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Help")), label);
        QCOMPARE(label->text(), QStringLiteral("Help"));
        QFont expected = QApplication::font();
        expected.setBold(true);
        // Exactly the application font made bold, whatever the parent window's font is.
        QCOMPARE(label->font(), expected);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));

        QSignalSpy clicked(label, &HelpLabel::clicked);
        // A right click is ignored. Only the left button emits clicked.
        QTest::mouseClick(label, Qt::RightButton);
        QCOMPARE(clicked.size(), 0);
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(handOff(dir), QByteArray("** Set Database Lock **\r\n"));
        QVERIFY(ws.windows().find(QStringLiteral("VORivodUrer")));
        ws.windows().discardAll();
    }

    // Without a mouse: F1 anywhere in the window, or Space and Enter on the label, which Tab
    // reaches like a button.
    void helpLabelFromTheKeyboard_data() {
        // onLabel picks where the keys land. shown is the expected number of clicked signals, 0 or
        // 1.
        QTest::addColumn<bool>("onLabel"); // the focus is on the label, else in a field beside it
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("shown");
        QTest::newRow("F1 in a field") << false << QKeySequence(QKeySequence::HelpContents) << 1;
        QTest::newRow("F1 on the label") << true << QKeySequence(QKeySequence::HelpContents) << 1;
        QTest::newRow("Space") << true << QKeySequence(Qt::Key_Space) << 1;
        QTest::newRow("Return") << true << QKeySequence(Qt::Key_Return) << 1;
        // Keypad Enter carries KeypadModifier, so it is a different key from Return.
        QTest::newRow("Enter") << true << QKeySequence(Qt::Key_Enter | Qt::KeypadModifier) << 1;
        // Space in the line edit is plain typing: no signal and no file, so handOff gives
        // "<missing>".
        QTest::newRow("Space in a field") << false << QKeySequence(Qt::Key_Space) << 0;
    }
    void helpLabelFromTheKeyboard() {
        QFETCH(bool, onLabel);
        QFETCH(QKeySequence, keys);
        QFETCH(int, shown);
        QTemporaryDir dir;
        Workstation ws(dir.path(), prompter_);
        registerViewer(ws);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        auto* label = new HelpLabel(ws, QStringLiteral("** Vendors **"), &window);
        layout->addWidget(field);
        layout->addWidget(label);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Tab must be able to reach the label, or the rows that act on the label could not get
        // there.
        QVERIFY(label->focusPolicy() & Qt::TabFocus);
        // The focus starts in the field, so one Tab moves it to the label.
        field->setFocus(Qt::TabFocusReason);
        if (onLabel) {
            QTest::keyClick(field, Qt::Key_Tab);
            QVERIFY(label->hasFocus());
        }

        QSignalSpy clicked(label, &HelpLabel::clicked);
        // Keys go to whatever widget now has focus, as a user's keys would.
        QTest::keySequence(QApplication::focusWidget(), keys);
        QCOMPARE(clicked.size(), shown);
        QCOMPARE(handOff(dir), shown ? QByteArray("** Vendors **\r\n") : QByteArray("<missing>"));
        ws.windows().discardAll();
    }
};

QTEST_MAIN(HelpTopicTest)
#include "tst_helptopic.moc"
