/*
 * Tests the help editor window against a Station, each test getting a fresh one, with the help
 * text file written straight into the station's folder. The Editor helper builds the window with a
 * clock fixed at 14:05, loads it, and finds its controls by object name. Data rows cover reading
 * CR LF files into the text field, writing UTF-8 with CR LF line ends, and the 65000-byte limit on
 * both loading and saving. Other tests cover the Saved caption, Escape saving, falling back to the
 * shipped text, failed reads and writes, and reopening through the registry. Checks on messages go
 * through the station's prompter, which records what was shown.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "help/HelpEditorText.h"
#include "help/HelpEditorWindow.h"
#include "help/HelpRegistration.h"
#include "shell/ScriptedPrompter.h"
#include "shell/ShippedFiles.h"
#include "shell/TextFile.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"
#include "support/Station.h"
#include "support/WindowControls.h"

namespace {

QString helpFile(const Station& station) {
    return station.file(QStringLiteral("VORivodUrer.txt"));
}

// An empty array when the file cannot be opened, so a missing file reads the same as an empty one.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written. Truncate replaces any older content.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An editor over the station's program folder, loaded, saving at 14:05.
struct Editor {
    HelpEditorWindow window;
    // The clock is set before load(), so every save caption reads 02:05 PM.
    explicit Editor(Station& station) : window(station.ws()) {
        window.setClock([] { return QTime(14, 5); });
        window.load();
    }
    QPlainTextEdit* text() { return window.findChild<QPlainTextEdit*>(QStringLiteral("TextDisplay")); }
    QPushButton* save() { return window.findChild<QPushButton*>(QStringLiteral("cmdSave")); }
    void clickSave() { QTest::mouseClick(save(), Qt::LeftButton); }
};

} // namespace

class HelpEditorTest : public QObject {
    Q_OBJECT

private slots:
    // The window is built without load(). The check of the font's characters must return an empty
    // string.
    void controls() {
        Station station;
        HelpEditorWindow window(station.ws());
        QCOMPARE(window.objectName(), QStringLiteral("VERezedIrarUvuz"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Help Edit"));
        auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("TextDisplay"));
        QVERIFY(text);
        QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(unevenCharacters(text->font()), QString());
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdSave"))->text(), QStringLiteral("Save"));
        auto* current = window.findChild<QLabel*>(QStringLiteral("lblCurrentFile"));
        QVERIFY(current && current->isHidden());
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("Help")));
        QVERIFY(!(window.windowFlags() & Qt::WindowMinMaxButtonsHint));
    }

    // Each row pairs the bytes on disk with the editor text. CR LF becomes \n, and one final line
    // end is dropped: "one\r\n\r\n" gives "one\n", and "\r\n" alone gives "". The last row checks
    // that bytes are read as Windows-1252.
    void load_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("lines") << QByteArray("** Vendors **\r\nline two\r\n") << "** Vendors **\nline two";
        QTest::newRow("no line end at the end") << QByteArray("one\r\ntwo") << "one\ntwo";
        QTest::newRow("empty last line") << QByteArray("one\r\n\r\n") << "one\n";
        QTest::newRow("empty lines inside") << QByteArray("a\r\n\r\n\r\nb\r\n") << "a\n\n\nb";
        QTest::newRow("one line end only") << QByteArray("\r\n") << "";
        QTest::newRow("0 bytes") << QByteArray() << "";
        QTest::newRow("Windows-1252") << QByteArray("caf\xe9 \x80 5\r\n") << QStringLiteral("café € 5");
    }
    // After loading, the title has two spaces between "Help Edit" and the path. A file within the
    // limit raises no message.
    void load() {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        Station station;
        QVERIFY(writeBytes(helpFile(station), file));
        Editor editor(station);
        QCOMPARE(editor.text()->toPlainText(), text);
        QCOMPARE(editor.window.windowTitle(), QStringLiteral("Help Edit  ") + helpFile(station));
        QCOMPARE(editor.window.findChild<QLabel*>(QStringLiteral("lblCurrentFile"))->text(),
                 helpFile(station));
        QVERIFY(editor.save()->isEnabled());
        QVERIFY(station.prompter().shown().isEmpty());
    }

    // Saved and loaded again, a text is the same text.
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("plain") << "** Stock Record **\nSome words."
                               << QByteArray("** Stock Record **\r\nSome words.\r\n");
        QTest::newRow("ends in a line end") << "a\nb\n" << QByteArray("a\r\nb\r\n\r\n");
        QTest::newRow("empty") << "" << QByteArray("\r\n");
        QTest::newRow("blank lines and blanks") << "  x  \n\n y" << QByteArray("  x  \r\n\r\n y\r\n");
        QTest::newRow("beyond Latin-1")
            << QStringLiteral("Größe 10 €") << QStringLiteral("Größe 10 €\r\n").toUtf8();
    }
    void roundTrip() {
        QFETCH(QString, text);
        QFETCH(QByteArray, file);
        Station station;
        QVERIFY(writeBytes(helpFile(station), "old text\r\n"));
        {
            Editor editor(station);
            editor.text()->setPlainText(text);
            editor.clickSave();
            QVERIFY(station.prompter().shown().isEmpty());
        }
        QCOMPARE(fileBytes(helpFile(station)), file);
        Editor again(station);
        QCOMPARE(again.text()->toPlainText(), text);
    }

    void sizeLimit_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("loads");
        QTest::newRow("65000 bytes") << 65000 << true;
        QTest::newRow("65001 bytes") << 65001 << false;
    }
    void sizeLimit() {
        QFETCH(int, size);
        QFETCH(bool, loads);
        Station station;
        QByteArray content;
        // Lines are appended until there are at least size bytes, then the content is cut to
        // exactly that many, so the last line may be cut short.
        while (content.size() < size)
            content += "0123456789012345678901234567890123456789012345678901234567890123456789012345678\r\n";
        content.truncate(size);
        QVERIFY(writeBytes(helpFile(station), content));

        Editor editor(station);
        QCOMPARE(editor.window.windowTitle(), QStringLiteral("Help Edit  ") + helpFile(station));
        if (loads) {
            QVERIFY(!editor.text()->toPlainText().isEmpty());
            QVERIFY(station.prompter().shown().isEmpty());
            return;
        }
        QCOMPARE(editor.text()->toPlainText(), QString());
        QCOMPARE(station.prompter().shown().size(), 1);
        QCOMPARE(station.prompter().shown()[0].prompt, QStringLiteral("The file is too large to open."));
        QCOMPARE(station.prompter().shown()[0].buttons, int(Prompter::Ok));
        QCOMPARE(station.prompter().shown()[0].title, QString());

        // The refused file is never overwritten with the empty field: not by Save, nor by Escape.
        QVERIFY(!editor.save()->isEnabled());
        editor.window.save();
        editor.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
        QTest::keyClick(editor.text(), Qt::Key_Escape);
        QCOMPARE(fileBytes(helpFile(station)), content);
        QCOMPARE(editor.window.windowTitle(), QStringLiteral("Help Edit  ") + helpFile(station));
    }

    // Save writes only what the editor can open again: at most 65000 bytes as written (UTF-8,
    // CR LF line ends and the closing CR LF).
    void saveRefusesWhatCouldNotBeOpenedAgain_data() {
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<bool>("saved");
        QTest::newRow("65000 bytes") << 65000 << true;
        QTest::newRow("65001 bytes") << 65001 << false;
    }
    void saveRefusesWhatCouldNotBeOpenedAgain() {
        QFETCH(int, fileSize);
        QFETCH(bool, saved);
        // Lines of 40 two-byte letters: each takes 80 bytes and its CR LF 2 more, the text's
        // last line end included.
        const QString line(40, QChar(0xE9));
        QString text;
        int bytes = 2; // the closing CR LF
        while (bytes + 82 <= fileSize) {
            text += line + QLatin1Char('\n');
            bytes += 82;
        }
        text += QString(fileSize - bytes, u'x');
        // The byte count is checked against HelpEditorText::fileSize before the editor is
        // involved, so a wrong count fails here.
        QCOMPARE(HelpEditorText::fileSize(text), fileSize);

        Station station;
        QVERIFY(writeBytes(helpFile(station), "old text\r\n"));
        Editor editor(station);
        editor.text()->setPlainText(text);
        editor.clickSave();
        if (saved) {
            QVERIFY(station.prompter().shown().isEmpty());
            QCOMPARE(fileBytes(helpFile(station)).size(), fileSize);
            Editor again(station);
            QCOMPARE(again.text()->toPlainText(), text);
            return;
        }
        // On refusal there is one OkExclamation message giving the byte count, the old file stays,
        // and the text stays in the field.
        QCOMPARE(station.prompter().messages().size(), 1);
        QVERIFY2(station.prompter().messages().first().startsWith(
                     QStringLiteral("The help text was not saved: it would take 65001 bytes")),
                 qPrintable(station.prompter().messages().first()));
        QCOMPARE(station.prompter().shown().first().buttons, int(Prompter::OkExclamation));
        QCOMPARE(fileBytes(helpFile(station)), QByteArray("old text\r\n"));
        QCOMPARE(editor.text()->toPlainText(), text); // kept, to be shortened
        QVERIFY(!editor.window.windowTitle().contains(QStringLiteral("Saved")));
    }

    // After a save the title has one space before the path, then " - Saved " and the clock text.
    void captionAfterSave() {
        Station station;
        QVERIFY(writeBytes(helpFile(station), "x\r\n"));
        Editor editor(station);
        editor.clickSave();
        QCOMPARE(editor.window.windowTitle(),
                 QStringLiteral("Help Edit ") + helpFile(station) + QStringLiteral(" - Saved 02:05 PM"));
    }

    // The clock text is 12-hour with a two-digit hour and no seconds: 09:07:59 gives 09:07 AM,
    // 00:30 gives 12:30 AM, and 12:00 gives 12:00 PM.
    void clockText_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("afternoon") << QTime(14, 5) << "02:05 PM";
        QTest::newRow("morning") << QTime(9, 7, 59) << "09:07 AM";
        QTest::newRow("midnight") << QTime(0, 30) << "12:30 AM";
        QTest::newRow("noon") << QTime(12, 0) << "12:00 PM";
        QTest::newRow("before midnight") << QTime(23, 59) << "11:59 PM";
        QTest::newRow("ten in the morning") << QTime(10, 45) << "10:45 AM";
    }
    void clockText() {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(HelpEditorText::clockText(time), text);
    }

    // The window must be shown and exposed for the key click to reach the text field. The saved
    // file gains its closing CR LF.
    void escapeSaves() {
        Station station;
        QVERIFY(writeBytes(helpFile(station), "before\r\n"));
        Editor editor(station);
        editor.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
        editor.text()->setPlainText(QStringLiteral("after"));
        QTest::keyClick(editor.text(), Qt::Key_Escape);
        QCOMPARE(fileBytes(helpFile(station)), QByteArray("after\r\n"));
        QVERIFY(editor.window.windowTitle().endsWith(QStringLiteral(" - Saved 02:05 PM")));
    }

    // A program folder without help text starts from the shipped text and saves into the folder.
    void startsFromShippedText() {
        // No help file is written here. The shipped file is read with the editor's own size limit,
        // and Save then creates the file in the folder as UTF-8.
        Station station;
        Editor editor(station);
        const TextFile::ReadResult shipped =
            TextFile::read(ShippedFiles::path(QStringLiteral("VORivodUrer.txt")), HelpEditorText::sizeLimit);
        QVERIFY(shipped.exists && !shipped.lines.isEmpty());
        QCOMPARE(editor.text()->toPlainText(), HelpEditorText::fromLines(shipped.lines));
        QCOMPARE(editor.window.windowTitle(), QStringLiteral("Help Edit  ") + helpFile(station));
        QVERIFY(editor.save()->isEnabled());

        editor.clickSave();
        QCOMPARE(fileBytes(helpFile(station)),
                 HelpEditorText::toFileText(HelpEditorText::fromLines(shipped.lines)).toUtf8());
    }

    void failedSaveIsReported() {
        Station station;
        QVERIFY(writeBytes(helpFile(station), "text\r\n"));
        Editor editor(station);
        // The folder is removed after loading, so the write fails. The message must name the path,
        // the title gains no Saved, and the typed text stays.
        QVERIFY(QDir(station.folder()).removeRecursively());
        editor.text()->setPlainText(QStringLiteral("new text"));
        editor.clickSave();

        const QStringList messages = station.prompter().messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("The help text was not saved.")) &&
                     messages[0].contains(helpFile(station)),
                 qPrintable(messages[0]));
        QVERIFY(!editor.window.windowTitle().contains(QStringLiteral("Saved")));
        QCOMPARE(editor.text()->toPlainText(), QStringLiteral("new text")); // nothing lost
    }

    void unreadableFileIsNotOverwritten() {
        Station station;
        // A folder with the help file's name cannot be read as a file. One message follows, Save
        // stays disabled and the folder is left as it was.
        QVERIFY(QDir(station.folder()).mkdir(QStringLiteral("VORivodUrer.txt")));
        Editor editor(station);
        QCOMPARE(station.prompter().messages().size(), 1);
        QVERIFY(!editor.save()->isEnabled());
        QVERIFY(QFileInfo(helpFile(station)).isDir());
    }

    // Opened again while open, the editor comes forward without loading again.
    void openedOnce() {
        Station station;
        QVERIFY(writeBytes(helpFile(station), "text\r\n"));
        registerHelpWindows(station.ws().windows());
        // The QPointer becomes null once the window is deleted. QTRY_VERIFY waits for that to
        // happen after close().
        QPointer<QWidget> first = station.ws().windows().show(QStringLiteral("VERezedIrarUvuz"));
        QVERIFY(first);
        auto* text = first->findChild<QPlainTextEdit*>(QStringLiteral("TextDisplay"));
        text->setPlainText(QStringLiteral("unsaved edit"));
        QCOMPARE(station.ws().windows().show(QStringLiteral("VERezedIrarUvuz")), first.data());
        QCOMPARE(text->toPlainText(), QStringLiteral("unsaved edit"));
        first->close();
        QTRY_VERIFY(first.isNull());
    }
};

// QTEST_MAIN supplies main(), with the application object the widgets need.
QTEST_MAIN(HelpEditorTest)
#include "tst_helpeditor.moc"
