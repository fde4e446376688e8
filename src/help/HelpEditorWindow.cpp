/*
 * Builds the help editor: one unwrapped fixed-font edit field above a centred Save button, and a
 * hidden label that holds the path Save writes to. load sets that path and fills the field from
 * the help text, read from wherever ShippedFiles locates it; refuse turns Save off when that read
 * fails. save checks the byte size the file would have, writes the whole text and puts the save
 * time in the caption.
 */
#include "help/HelpEditorWindow.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "help/HelpEditorText.h"
#include "shell/FixedFont.h"
#include "shell/HelpTopic.h"
#include "shell/Prompter.h"
#include "shell/ShippedFiles.h"
#include "shell/TextFile.h"
#include "shell/WindowNames.h"
#include "shell/Workstation.h"

namespace {

const QString captionBase = QStringLiteral("Help Edit");

} // namespace

HelpEditorWindow::HelpEditorWindow(Workstation& ws, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ws_(ws), text_(new QPlainTextEdit(this)), save_(new QPushButton(QStringLiteral("Save"), this)),
      currentFile_(new QLabel(this)) {
    setObjectName(WindowNames::helpEditor);
    // The window is deleted when closed, so each opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(captionBase);

    text_->setObjectName(QStringLiteral("TextDisplay"));
    text_->setFont(FixedFont::pick(9.75));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QFontMetrics metrics(text_->font());
    // Sized for about 92 columns and 32 lines of the fixed font.
    text_->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('M')) * 92, metrics.lineSpacing() * 32);

    save_->setObjectName(QStringLiteral("cmdSave"));
    connect(save_, &QPushButton::clicked, this, &HelpEditorWindow::save);
    // Escape saves, as the window's cancel button does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, save_, &QPushButton::click);

    currentFile_->setObjectName(QStringLiteral("lblCurrentFile"));
    // The label stays hidden; it carries the target path from load to save.
    currentFile_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    // The window takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void HelpEditorWindow::load() {
    // The target path is in the program folder even when the text is read from the shipped copy.
    const QString path = ws_.filePath(QString::fromLatin1(HelpTopic::helpFileName));
    currentFile_->setText(path);
    setWindowTitle(captionBase + QStringLiteral("  ") + path);
    text_->clear();
    // Save is turned on again at each load, so a window refused earlier works once a load
    // succeeds.
    save_->setEnabled(true);

    // A program folder without help text of its own starts from the shipped text.
    const QString source = ShippedFiles::locate(ws_, QString::fromLatin1(HelpTopic::helpFileName));
    const TextFile::ReadResult read = TextFile::read(source, HelpEditorText::sizeLimit);
    if (read.tooLarge) {
        refuse(QStringLiteral("The file is too large to open."));
        return;
    }
    if (!read.error.isEmpty()) {
        refuse(QStringLiteral("The help text could not be opened.\n%1").arg(read.error));
        return;
    }
    // The line end that closes the file is dropped here and added back by toFileText on save.
    text_->setPlainText(HelpEditorText::fromLines(read.lines));
}

void HelpEditorWindow::refuse(const QString& message) {
    // Save stays off: the empty field must never be written over a file that was not loaded.
    save_->setEnabled(false);
    ws_.prompter().message(message, Prompter::Ok);
}

void HelpEditorWindow::save() {
    // Guards direct calls as well: a refused load leaves an empty field that must not be written
    // over the file.
    if (!save_->isEnabled())
        return;
    const QString path = currentFile_->text();
    const QString text = text_->toPlainText();
    // Counted in written bytes, not characters: 100 lines of 640 characters give 64000 + 99 × 2 +
    // 2 = 64200 bytes, and each non-ASCII letter counts two or more bytes.
    const qint64 size = HelpEditorText::fileSize(text);
    if (size > HelpEditorText::sizeLimit) {
        // Saved, it could not be opened again: the text stays in the editor to be shortened.
        ws_.prompter().message(
            QStringLiteral("The help text was not saved: it would take %1 bytes, and the help editor opens "
                           "files of at most %2 bytes. Please shorten it by %3 bytes and save again.")
                .arg(size)
                .arg(HelpEditorText::sizeLimit)
                .arg(size - HelpEditorText::sizeLimit),
            Prompter::OkExclamation);
        return;
    }
    const FileResult written = TextFile::writeWhole(path, HelpEditorText::toFileText(text));
    if (!written.ok()) {
        ws_.prompter().message(QStringLiteral("The help text was not saved.\n%1").arg(written.message()),
                               Prompter::OkExclamation);
        return;
    }
    // Only a successful write reaches this caption change.
    setWindowTitle(captionBase + QLatin1Char(' ') + path + QStringLiteral(" - Saved ") +
                   HelpEditorText::clockText(clock_()));
}
