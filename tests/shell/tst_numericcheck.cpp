/*
 * Tests the numeric field check. NumericCheck::isNumeric decides, for a given locale, whether a
 * text is a finite number. FieldCheck is given a Prompter and watches a QLineEdit under
 * NumericCheck::rule(); when focus leaves the field, non-numeric text becomes 0 and one message
 * goes through the prompter, while numeric text stays exactly as typed. The later cases fix the
 * order of events: the check must finish before the click on the button that took the focus, even
 * when the message box swallows the mouse release. A focus loss caused by another window becoming
 * active is not a leave.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "shell/NumericCheck.h"
#include "shell/ScriptedPrompter.h"

class NumericCheckTest : public QObject {
    Q_OBJECT
private slots:
    void isNumeric_data();
    void isNumeric();
    void leavingTheField_data();
    void leavingTheField();
    void runsBeforeTheClickOfTheButtonLeftFor();
    void clickIsFinishedWhenTheMessageTookTheRelease();
    void anotherWindowTakingTheFocusIsNoLeave();
};

// Blanks around a number, a sign, a leading point, grouping and an exponent are accepted; a second
// sign, a second point, trailing letters and hex notation are not.
void NumericCheckTest::isNumeric_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("digits") << "en_US"
                            << "12" << true;
    QTest::newRow("blanks at both ends") << "en_US"
                                         << "  7 " << true;
    QTest::newRow("plus sign") << "en_US"
                               << "+3" << true;
    QTest::newRow("minus and decimals") << "en_US"
                                        << "-2.5" << true;
    QTest::newRow("leading point") << "en_US"
                                   << ".5" << true;
    QTest::newRow("grouping") << "en_US"
                              << "1,234.5" << true;
    QTest::newRow("exponent") << "en_US"
                              << "1E-3" << true;
    QTest::newRow("empty") << "en_US"
                           << "" << false;
    QTest::newRow("blanks only") << "en_US"
                                 << "   " << false;
    QTest::newRow("letters") << "en_US"
                             << "abc" << false;
    QTest::newRow("number then letters") << "en_US"
                                         << "12abc" << false;
    QTest::newRow("two signs") << "en_US"
                               << "--1" << false;
    QTest::newRow("two points") << "en_US"
                                << "1.2.3" << false;
    // inf, nan and 1e400, which exceeds the range of a double, are all rejected, so only finite
    // values pass.
    QTest::newRow("infinity") << "en_US"
                              << "inf" << false;
    QTest::newRow("not a number") << "en_US"
                                  << "nan" << false;
    QTest::newRow("too large") << "en_US"
                               << "1e400" << false;
    QTest::newRow("hexadecimal") << "en_US"
                                 << "0x10" << false;
    // Under de_DE the separators swap roles: the comma marks decimals and the point groups
    // thousands, so 1.234,5 reads as 1234.5.
    QTest::newRow("German decimal comma") << "de_DE"
                                          << "12,5" << true;
    QTest::newRow("German grouping") << "de_DE"
                                     << "1.234,5" << true;
    QTest::newRow("German minus") << "de_DE"
                                  << "-2,5" << true;
}

void NumericCheckTest::isNumeric() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    // The locale is passed explicitly, so the result does not depend on the machine's default
    // locale.
    QCOMPARE(NumericCheck::isNumeric(text, QLocale(locale)), numeric);
}

void NumericCheckTest::leavingTheField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    // Letters and an empty field both become 0, while a valid number keeps its blanks and trailing
    // zero.
    QTest::newRow("letters become 0") << "abc"
                                      << "0";
    QTest::newRow("empty becomes 0") << ""
                                     << "0";
    QTest::newRow("number left as typed") << " 1.50 "
                                          << " 1.50 ";
}

void NumericCheckTest::leavingTheField() {
    QFETCH(QString, typed);
    QFETCH(QString, after);
    ScriptedPrompter prompter;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* checked = new QLineEdit(&window);
    // The second field gives Tab somewhere to move focus to; only the first field is watched.
    auto* next = new QLineEdit(&window);
    layout->addWidget(checked);
    layout->addWidget(next);
    FieldCheck check(prompter);
    check.watch(checked, NumericCheck::rule());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    checked->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(checked, typed);
    QTest::keyClick(checked, Qt::Key_Tab);

    QVERIFY(next->hasFocus());
    QCOMPARE(checked->text(), after);
    // A message is expected only when the text was replaced: for the empty row, typed is "" and
    // after is "0", so one message is expected.
    const QStringList expected =
        after == typed ? QStringList() : QStringList{QStringLiteral("Non Numeric data entered Zero Used")};
    QCOMPARE(prompter.messages(), expected);
    if (!expected.isEmpty()) {
        QCOMPARE(prompter.shown().first().buttons, int(Prompter::Ok));
        QCOMPARE(prompter.shown().first().title, QString());
    }
}

void NumericCheckTest::runsBeforeTheClickOfTheButtonLeftFor() {
    ScriptedPrompter prompter;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* checked = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("Close"), &window);
    layout->addWidget(checked);
    layout->addWidget(button);
    FieldCheck check(prompter);
    check.watch(checked, NumericCheck::rule());
    QString seenByClick;
    // -1 shows that the click handler never ran, so a missing click fails the last comparison.
    qsizetype messagesAtClick = -1;
    connect(button, &QPushButton::clicked, this, [&] {
        seenByClick = checked->text();
        messagesAtClick = prompter.messages().size();
    });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    checked->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(checked, QStringLiteral("abc"));
    // Pressing the button takes focus from the field, so the check must already have reset the
    // text to "0" and shown its one message when clicked fires.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(seenByClick, QStringLiteral("0"));
    QCOMPARE(messagesAtClick, 1);
}

namespace {

// A message box that, like a real modal one, gets the release of the mouse button the user
// pressed on a button to leave the field.
class BoxTakingTheRelease : public ScriptedPrompter {
public:
    // A separate visible window that receives the mouse release, so the pressed button never gets
    // it.
    QWidget box;
    using ScriptedPrompter::message;
    // Records the message as the base class does, then sends the release to box. The using
    // declaration above keeps the base class's other message overloads visible beside this
    // override.
    int message(const QString& prompt, int buttons, const QString& title) override {
        const int answer = ScriptedPrompter::message(prompt, buttons, title);
        QTest::mouseRelease(&box, Qt::LeftButton);
        return answer;
    }
};

} // namespace

void NumericCheckTest::clickIsFinishedWhenTheMessageTookTheRelease() {
    BoxTakingTheRelease prompter;
    prompter.box.show();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* checked = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("Add Find"), &window);
    layout->addWidget(checked);
    layout->addWidget(button);
    FieldCheck check(prompter);
    check.watch(checked, NumericCheck::rule());
    QStringList seenByClicks;
    connect(button, &QPushButton::clicked, this, [&] { seenByClicks << checked->text(); });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    checked->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(checked, QStringLiteral("abc"));
    // Only a press is sent; the release is delivered to box while the message is shown.
    QTest::mousePress(button, Qt::LeftButton);
    // QTRY_COMPARE keeps processing events until exactly one click is seen, with the field already
    // reset to 0.
    QTRY_COMPARE(seenByClicks, QStringList{QStringLiteral("0")});
    // The button must not stay pressed after its release went elsewhere.
    QVERIFY(!button->isDown());
    QCOMPARE(prompter.messages().size(), 1);
}

void NumericCheckTest::anotherWindowTakingTheFocusIsNoLeave() {
    ScriptedPrompter prompter;
    QWidget window;
    auto* checked = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(checked);
    FieldCheck check(prompter);
    check.watch(checked, NumericCheck::rule());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    checked->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(checked, QStringLiteral("ab"));

    // This is the focus-out sent when another window becomes active; the invalid "ab" must stay as
    // typed and no message may appear.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(checked, &away);
    QCOMPARE(checked->text(), QStringLiteral("ab"));
    QCOMPARE(prompter.messages(), QStringList());
}

QTEST_MAIN(NumericCheckTest)
#include "tst_numericcheck.moc"
