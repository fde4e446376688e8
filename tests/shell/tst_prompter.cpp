/*
 * Tests the Prompter layer in two forms. ScriptedPrompter answers message, input, file and
 * progress requests from queued scripts or fixed defaults, and records each box it was asked to
 * show so tests can check what a user would have seen. QtPrompter and ProgressWindow are driven as
 * real Qt dialogs: onModalDialog schedules an action that inspects and closes the modal dialog
 * once that dialog's own event loop runs, and the call under test then returns the dialog's
 * answer. Prompter::shownText defines how long texts are cut, and both prompters must show the
 * same cut text.
 */
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/ProgressWindow.h"
#include "shell/QtPrompter.h"
#include "shell/ScriptedPrompter.h"

using namespace Qt::StringLiterals;

namespace {

// Runs `act` on the modal dialog as soon as the dialog's event loop has started.
void onModalDialog(std::function<void(QWidget*)> act) {
    // A zero-delay single shot fires only when events are next processed, which here is inside the
    // loop the modal dialog starts, so onModalDialog must be called before the call that opens the
    // dialog.
    QTimer::singleShot(0, qApp, [act = std::move(act)] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        act(dialog);
    });
}

} // namespace

class PrompterTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a buttons code with the answer an unscripted ScriptedPrompter gives for it,
    // taken from the default button named in the row: 1 for OK, 2 for Cancel, 7 for No, 6 for Yes.
    void scriptedDefaults_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("pressed");
        QTest::newRow("0 OK") << 0 << 1;
        QTest::newRow("1 OK Cancel") << 1 << 1;
        QTest::newRow("48 OK exclamation") << 48 << 1;
        QTest::newRow("273 Cancel default") << 273 << 2;
        QTest::newRow("276 No default") << 276 << 7;
        QTest::newRow("292 No default") << 292 << 7;
        QTest::newRow("4 Yes default") << 4 << 6;
    }
    void scriptedDefaults() {
        QFETCH(int, buttons);
        QFETCH(int, pressed);
        ScriptedPrompter prompter;
        // Even unscripted, the call records the box with its buttons and title.
        QCOMPARE(prompter.message(QStringLiteral("Question"), buttons, QStringLiteral("Title")), pressed);
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().buttons, buttons);
        QCOMPARE(prompter.shown().first().title, QStringLiteral("Title"));
    }

    void scriptedAnswersInOrder() {
        ScriptedPrompter prompter;
        // Answers are queued per kind, and each call of that kind consumes the next one.
        prompter.answerMessage(Prompter::YesPressed);
        prompter.answerInput(QStringLiteral("v001"));
        prompter.answerFile(QStringLiteral("/tmp/DOZazor.csv"));
        QCOMPARE(prompter.message(QStringLiteral("Create?"), Prompter::YesNoCritical),
                 int(Prompter::YesPressed));
        // By now the message queue is empty, so this question gets the YesNoCritical default, No.
        QCOMPARE(prompter.message(QStringLiteral("Again?"), Prompter::YesNoCritical),
                 int(Prompter::NoPressed));
        QCOMPARE(prompter.input(QStringLiteral("ID?"), QStringLiteral("Add/Find"), QStringLiteral("x")),
                 QStringLiteral("v001"));
        QCOMPARE(
            prompter.saveFile(QStringLiteral("Save"), QStringLiteral("DOZazor.csv"), QStringLiteral("*.csv")),
            QStringLiteral("/tmp/DOZazor.csv"));
        // An unscripted input returns an empty QString.
        QCOMPARE(prompter.input(QStringLiteral("ID?"), QStringLiteral("Add/Find")), QString());
        // messages() holds only message prompts, while shown() records every box in call order:
        // index 2 is the first input and index 3 the save dialog.
        QCOMPARE(prompter.messages(), (QStringList{u"Create?"_s, u"Again?"_s}));
        QCOMPARE(prompter.shown().at(2).defaultText, QStringLiteral("x"));
        QCOMPARE(prompter.shown().at(3).box, ScriptedPrompter::Shown::SaveFile);
        QCOMPARE(prompter.shown().at(3).defaultText, QStringLiteral("DOZazor.csv"));
        prompter.answerMessage(Prompter::OkPressed);
        // clear() drops the scripted OkPressed as well as the record, so the next message falls
        // back to the OkCancelCritical default, Cancel.
        prompter.clear();
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(prompter.message(QStringLiteral("x"), Prompter::OkCancelCritical),
                 int(Prompter::CancelPressed));
    }

    // A scripted progress runs to its end unless a stop is scripted for it.
    void scriptedProgress() {
        ScriptedPrompter prompter;
        const std::unique_ptr<Progress> whole = prompter.progress(u"Title"_s, u"Lines written"_s);
        for (qint64 done = 1; done <= 1000; ++done)
            QVERIFY(whole->advance(done));
        // The stop is scripted before the second progress is created; that progress reports
        // continue at 2 and stop at 3.
        prompter.stopProgressAt(3);
        const std::unique_ptr<Progress> stopped = prompter.progress(u"Title"_s, u"Lines written"_s);
        QVERIFY(stopped->advance(2));
        QVERIFY(!stopped->advance(3));
        QCOMPARE(prompter.shown().size(), 2);
        QCOMPARE(prompter.shown().at(1).box, ScriptedPrompter::Shown::Progress);
        QCOMPARE(prompter.shown().at(1).prompt, u"Lines written"_s);
        QCOMPARE(prompter.shown().at(1).title, u"Title"_s);
    }

    // The real progress: nothing while the task is short; then the dialog, whose Cancel stops it.
    void progressWindow() {
        // With the last argument at 3600 * 1000, a thousand quick advances show no dialog; with 0,
        // the first advance shows it.
        ProgressWindow notYet(nullptr, u"Title"_s, u"Lines written"_s, 3600 * 1000);
        for (qint64 done = 1; done <= 1000; ++done)
            QVERIFY(notYet.advance(done));
        QVERIFY(!notYet.dialog());

        ProgressWindow shown(nullptr, u"Stock Record data transfer"_s,
                             u"Lines written to /tmp/DOZazor.csv:"_s, 0);
        QVERIFY(shown.advance(0));
        QProgressDialog* dialog = shown.dialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), u"Stock Record data transfer"_s);
        // The label is the prompt, then a line end, then the count passed to advance.
        QCOMPARE(dialog->labelText(), u"Lines written to /tmp/DOZazor.csv:\n0"_s);
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        // Cancel is found as the dialog's only QPushButton.
        auto* cancel = dialog->findChild<QPushButton*>();
        QVERIFY(cancel);
        cancel->click();
        QVERIFY(!shown.advance(1));
    }

    // The real Save dialog hands back an existing file without asking: its caller replaces it.
    void saveDialogDoesNotAskBeforeReplacing() {
        // An empty file already exists at the path the dialog will return.
        QTemporaryDir folder;
        const QString existing = folder.filePath(u"DOZazor.csv"_s);
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        bool asked = false;
        onModalDialog([&asked](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            // A question about replacing the file would open on top of the dialog. The watch goes
            // with the dialog.
            auto* watch = new QTimer(files);
            QObject::connect(watch, &QTimer::timeout, [&asked] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box && box->button(QMessageBox::Yes)) {
                    asked = true;
                    box->button(QMessageBox::Yes)->click();
                }
            });
            // Every 10 ms the timer looks for a message box with a Yes button above the dialog,
            // answers it and records that a question was asked.
            watch->start(10);
            QMetaObject::invokeMethod(files, "accept"); // the Save button
        });
        QtPrompter prompter;
        // The path comes back unchanged and the file still has size 0, so saveFile writes nothing
        // itself.
        QCOMPARE(prompter.saveFile(u"Save"_s, existing, u"DOZazor.csv (DOZazor.csv)"_s), existing);
        QVERIFY(!asked);
        QCOMPARE(QFileInfo(existing).size(), 0);
    }

    // The real message boxes: buttons, default and escape buttons, icon and title.
    void messageBox_data() {
        // Columns give the buttons code, the title, the key pressed, the expected answer, the
        // number of buttons shown and the icon. Return presses the default button and Escape the
        // escape button: for code 1, Return gives 1 and Escape gives 2, while for 276 both keys
        // give 7.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("buttonCount");
        QTest::addColumn<int>("icon");
        QTest::newRow("0 enter") << 0 << "" << int(Qt::Key_Return) << 1 << 1 << int(QMessageBox::NoIcon);
        QTest::newRow("0 escape") << 0 << "T" << int(Qt::Key_Escape) << 1 << 1 << int(QMessageBox::NoIcon);
        QTest::newRow("1 enter") << 1 << "" << int(Qt::Key_Return) << 1 << 2 << int(QMessageBox::NoIcon);
        QTest::newRow("1 escape") << 1 << "" << int(Qt::Key_Escape) << 2 << 2 << int(QMessageBox::NoIcon);
        QTest::newRow("48 enter") << 48 << "" << int(Qt::Key_Return) << 1 << 1 << int(QMessageBox::Warning);
        QTest::newRow("273 enter") << 273 << "" << int(Qt::Key_Return) << 2 << 2
                                   << int(QMessageBox::Critical);
        QTest::newRow("273 escape") << 273 << "" << int(Qt::Key_Escape) << 2 << 2
                                    << int(QMessageBox::Critical);
        QTest::newRow("276 enter") << 276 << "" << int(Qt::Key_Return) << 7 << 2
                                   << int(QMessageBox::Critical);
        QTest::newRow("276 escape") << 276 << "" << int(Qt::Key_Escape) << 7 << 2
                                    << int(QMessageBox::Critical);
        QTest::newRow("292 escape") << 292 << "" << int(Qt::Key_Escape) << 7 << 2
                                    << int(QMessageBox::Question);
    }
    void messageBox() {
        QFETCH(int, buttons);
        QFETCH(QString, title);
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(int, buttonCount);
        QFETCH(int, icon);
        QString shownTitle;
        QString shownText;
        Qt::TextFormat shownFormat = Qt::AutoText;
        int shownButtons = 0;
        // -1 matches no QMessageBox::Icon value, so the comparison fails if the action never ran.
        int shownIcon = -1;
        onModalDialog([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            shownTitle = box->windowTitle();
            shownText = box->text();
            shownFormat = box->textFormat();
            shownButtons = int(box->buttons().size());
            shownIcon = box->icon();
            QTest::keyClick(box, Qt::Key(key));
        });
        // Data in a message (here lock characters that look like markup) is shown as it is.
        const QString prompt = QStringLiteral("Record In Use by <i> Please try Later ");
        QtPrompter prompter;
        QCOMPARE(prompter.message(prompt, buttons, title), result);
        // An empty title is replaced by "Inventory Control".
        QCOMPARE(shownTitle, title.isEmpty() ? QStringLiteral("Inventory Control") : title);
        QCOMPARE(shownText, prompt);
        QCOMPARE(shownFormat, Qt::PlainText);
        QCOMPARE(shownButtons, buttonCount);
        QCOMPARE(shownIcon, icon);
    }

    // Texts from files and the database can be of any length: a box shows them cut.
    void shownText_data() {
        // Each line is limited to 500 UTF-16 units; a longer line keeps 499 and ends in an
        // ellipsis. In the 10 MB row, the 17-character prefix is kept and 482 L's follow, 499 in
        // all, then the ellipsis.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString ellipsis = QStringLiteral("\u2026");
        const QString line500(500, u'x');
        QTest::newRow("short") << u"Record In Use by AB Please try Later "_s
                               << u"Record In Use by AB Please try Later "_s;
        QTest::newRow("500 characters") << line500 << line500;
        QTest::newRow("501 characters") << QString(501, u'x') << QString(499, u'x') + ellipsis;
        QTest::newRow("10 MB lock characters")
            << u"Record In Use by "_s + QString(10 * 1024 * 1024, u'L') + u" Please try Later "_s
            << u"Record In Use by "_s + QString(499 - 17, u'L') + ellipsis;
        // Each line is cut separately, and "\r\n" and "\r" line ends are kept, so the short "end"
        // line stays whole.
        QTest::newRow("each line by itself")
            << QString(600, u'a') + u"\r\n"_s + QString(600, u'b') + u"\rend"_s
            << QString(499, u'a') + ellipsis + u"\r\n"_s + QString(499, u'b') + ellipsis + u"\rend"_s;
        // 498 x's plus two emoji make 502 units. Keeping 499 would split the first emoji's
        // surrogate pair, so the cut falls at 498 before the ellipsis.
        QTest::newRow("not half a character")
            << QString(498, u'x') + QStringLiteral(u"\U0001F600\U0001F600") << QString(498, u'x') + ellipsis;
        QStringList many;
        for (int i = 1; i <= 100; ++i)
            many << QString::number(i);
        // With more than 40 lines, only the first 40 remain, followed by a line end and an
        // ellipsis. Exactly 40 lines with a trailing line end are left as they are.
        QTest::newRow("100 lines") << many.join(u'\n') << many.first(40).join(u'\n') + u"\n"_s + ellipsis;
        QTest::newRow("40 lines and a line end")
            << many.first(40).join(u'\n') + u"\n"_s << many.first(40).join(u'\n') + u"\n"_s;
    }
    void shownText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Prompter::shownText(text), shown);
        // What a test sees is what the user sees.
        ScriptedPrompter scripted;
        // The scripted prompter applies the same cut to both the recorded message and its title.
        scripted.message(text, Prompter::Ok, text);
        QCOMPARE(scripted.messages(), QStringList{shown});
        QCOMPARE(scripted.shown().first().title, shown);
    }

    void messageBoxShowsTheTextCut() {
        QString shownText;
        QString shownTitle;
        onModalDialog([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            shownText = box->text();
            shownTitle = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // One line of about ten million characters; the real box must show the same cut text and
        // title that shownText gives.
        const QString huge = u"Record In Use by "_s + QString(10 * 1024 * 1024, u'L');
        QtPrompter prompter;
        QCOMPARE(prompter.message(huge, Prompter::Ok, huge), int(Prompter::OkPressed));
        QCOMPARE(shownText, Prompter::shownText(huge));
        QCOMPARE(shownTitle, Prompter::shownText(huge));
    }

    void messageBoxYesButton() {
        onModalDialog([](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            // Clicking the Yes button itself checks that it maps to YesPressed.
            box->button(QMessageBox::Yes)->click();
        });
        QtPrompter prompter;
        QCOMPARE(prompter.message(QStringLiteral("Create?"), Prompter::YesNoCritical),
                 int(Prompter::YesPressed));
    }

    // The real input box: Cancel and an empty answer are told apart; the prompt is plain text.
    void inputBox_data() {
        // askText returns an empty optional on cancel and an engaged empty string for an accepted
        // empty answer.
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result"); // null: cancelled
        QTest::newRow("typed") << true << "v001" << u"v001"_s;
        QTest::newRow("empty answer") << true << "" << u""_s;
        QTest::newRow("cancelled") << false << "v001" << QString();
    }
    void inputBox() {
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QString shownTitle;
        QString shownDefault;
        QStringList labels;
        onModalDialog([&](QWidget* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            QVERIFY(input);
            shownTitle = input->windowTitle();
            shownDefault = input->textValue();
            // Each label is collected with a plain-text marker, so the check also proves the box
            // has exactly one label and that the tags in the prompt are not rendered.
            for (QLabel* label : input->findChildren<QLabel*>())
                labels << label->text() + (label->textFormat() == Qt::PlainText ? u" (plain)"_s : u""_s);
            // The default "start" was read before this overwrites it.
            input->setTextValue(typed);
            if (accept)
                input->accept();
            else
                input->reject();
        });
        QtPrompter prompter;
        const std::optional<QString> answer =
            prompter.askText(QStringLiteral("Please Enter <b>Vendor</b> ID to Add or Find."),
                             QStringLiteral("Vendor ID Add/Find"), QStringLiteral("start"));
        QCOMPARE(answer.has_value(), !result.isNull());
        QCOMPARE(answer.value_or(QString()), result);
        QCOMPARE(shownTitle, QStringLiteral("Vendor ID Add/Find"));
        QCOMPARE(shownDefault, QStringLiteral("start"));
        QCOMPARE(labels, QStringList{u"Please Enter <b>Vendor</b> ID to Add or Find. (plain)"_s});
    }

    void scriptedInputTellsCancelFromEmpty() {
        ScriptedPrompter prompter;
        // answerInput(QString()) scripts an accepted empty answer and cancelInput scripts a
        // cancel; once both are used, an unscripted input also counts as cancelled.
        prompter.answerInput(QString());
        prompter.cancelInput();
        QVERIFY(prompter.askText(u"Lock?"_s, u"Lock"_s) == u""_s);
        QVERIFY(!prompter.askText(u"Lock?"_s, u"Lock"_s));
        QVERIFY(!prompter.askText(u"Lock?"_s, u"Lock"_s)); // unscripted
        // All three boxes are recorded, the unscripted one included.
        QCOMPARE(prompter.shown().size(), 3);
    }
};

QTEST_MAIN(PrompterTest)
#include "tst_prompter.moc"
