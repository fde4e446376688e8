#include "help/HelpEditorWindow.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "help/HelpEditorText.h"
#include "shell/FixedFont.h"
#include "shell/HelpTopic.h"
#include "shell/Prompter.h"
#include "shell/ShippedFiles.h"
#include "shell/TextFile.h"
#include "shell/UtilityWindow.h"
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
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(captionBase);

    text_->setObjectName(QStringLiteral("TextDisplay"));
    text_->setFont(FixedFont::pick(9.75));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QFontMetrics metrics(text_->font());
    const int column = metrics.horizontalAdvance(QLatin1Char('M'));
    text_->setMinimumSize(column * 92, metrics.lineSpacing() * 32);

    save_->setObjectName(QStringLiteral("cmdSave"));
    connect(save_, &QPushButton::clicked, this, &HelpEditorWindow::save);
    // Escape closes the window, as in every utility window; changes not saved are asked about.
    UtilityWindow::closeOnEscape(*this);

    currentFile_->setObjectName(QStringLiteral("lblCurrentFile"));
    currentFile_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);

    // It opens 92 columns by 32 lines of text, as far as the screen has room, and may be made
    // smaller down to 40 by 10 (a screen at twice the usual scale has room for fewer) or larger.
    const QSize natural = sizeHint();
    text_->setMinimumSize(column * 40, metrics.lineSpacing() * 10);
    resize(screen() ? natural.boundedTo(screen()->availableGeometry().size()) : natural);
}

void HelpEditorWindow::load() {
    const QString path = ws_.filePath(QString::fromLatin1(HelpTopic::helpFileName));
    currentFile_->setText(path);
    setWindowTitle(captionBase + QStringLiteral("  ") + path);
    text_->clear();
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
    text_->setPlainText(HelpEditorText::fromLines(read.lines));
    text_->document()->setModified(false);
}

bool HelpEditorWindow::unsaved() const {
    return save_->isEnabled() && text_->document()->isModified();
}

void HelpEditorWindow::closeEvent(QCloseEvent* event) {
    if (unsaved()) {
        const int answer = ws_.prompter().message(saveQuestion(), Prompter::SaveDiscardCancel, captionBase);
        if (answer == Prompter::CancelPressed || (answer == Prompter::YesPressed && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void HelpEditorWindow::refuse(const QString& message) {
    // Save stays off: the empty field must never be written over a file that was not loaded.
    save_->setEnabled(false);
    ws_.prompter().message(message, Prompter::Ok);
}

bool HelpEditorWindow::save() {
    if (!save_->isEnabled())
        return false;
    const QString path = currentFile_->text();
    const QString text = text_->toPlainText();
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
        return false;
    }
    const FileResult written = TextFile::writeWhole(path, HelpEditorText::toFileText(text));
    if (!written.ok()) {
        ws_.prompter().message(QStringLiteral("The help text was not saved.\n%1").arg(written.message()),
                               Prompter::OkExclamation);
        return false;
    }
    text_->document()->setModified(false);
    setWindowTitle(captionBase + QLatin1Char(' ') + path + QStringLiteral(" - Saved ") +
                   HelpEditorText::clockText(clock_()));
    return true;
}
