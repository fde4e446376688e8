/*
 * Implements Prompter with Qt's standard modal dialogs, each owned by the active window or else by
 * the prompter's parent widget. message() turns a button code into three things: standard buttons
 * from its low four bits, an icon from bits 0x70, and the default and Escape buttons picked
 * through Prompter::defaultResult and escapeResult. It then maps the clicked button back to a
 * Result. Prompts and titles of the message and input boxes pass through shownText and are shown
 * as plain text. Chosen file paths come back with native separators.
 */
#include "shell/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QList>
#include <QMessageBox>

#include "shell/ProgressWindow.h"

namespace {

// Dialogs belong to the window the user is working in, else to the prompter's own window.
QWidget* ownerOf(const Prompter& prompter) {
    // activeWindow() is null when no window of the program has focus; the parent widget may be
    // null too, and the dialog then has no owner.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return prompter.parentWidget();
}

QString titleOrDefault(const QString& title) {
    return title.isEmpty() ? Prompter::defaultTitle() : title;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

// The buttons of a button code's lowest four bits, from left to right.
QList<ButtonChoice> buttonsOf(int buttons) {
    // The cases and their left-to-right order must stay the same as buttonResults in Prompter.cpp,
    // since defaultResult picks a button by its position in that list.
    switch (buttons & 0xF) {
    case 1:
        return {{QMessageBox::Ok, Prompter::OkPressed}, {QMessageBox::Cancel, Prompter::CancelPressed}};
    case 2:
        // Abort, Retry and Ignore return the plain numbers 3, 4 and 5, which have no Result names.
        return {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}};
    case 3:
        return {{QMessageBox::Yes, Prompter::YesPressed},
                {QMessageBox::No, Prompter::NoPressed},
                {QMessageBox::Cancel, Prompter::CancelPressed}};
    case 4:
        return {{QMessageBox::Yes, Prompter::YesPressed}, {QMessageBox::No, Prompter::NoPressed}};
    case 5:
        return {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, Prompter::CancelPressed}};
    default:
        return {{QMessageBox::Ok, Prompter::OkPressed}};
    }
}

QMessageBox::Icon iconOf(int buttons) {
    // For example, YesNoQuestion 292 & 0x70 gives 32, a question icon; YesNoCritical 276 gives 16,
    // critical.
    switch (buttons & 0x70) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int QtPrompter::message(const QString& prompt, int buttons, const QString& title) {
    QMessageBox box(ownerOf(*this));
    box.setWindowTitle(shownText(titleOrDefault(title)));
    box.setTextFormat(Qt::PlainText);
    box.setText(shownText(prompt));
    box.setIcon(iconOf(buttons));

    const QList<ButtonChoice> choices = buttonsOf(buttons);
    QMessageBox::StandardButtons standard;
    for (const ButtonChoice& choice : choices)
        standard |= choice.button;
    // QMessageBox orders the buttons by the platform's own layout, not by the order of the list.
    box.setStandardButtons(standard);

    // For example, for 292, (292 >> 8) & 3 is 1, so No, the second button, is the default.
    const int defaultResult = Prompter::defaultResult(buttons);
    const int escapeResult = Prompter::escapeResult(buttons);
    for (const ButtonChoice& choice : choices) {
        if (choice.result == defaultResult)
            box.setDefaultButton(choice.button);
        if (choice.result == escapeResult)
            box.setEscapeButton(choice.button);
    }

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // With no button clicked, the box counts as closed without a choice.
    if (!clicked)
        return escapeResult;
    const QMessageBox::StandardButton pressed = box.standardButton(clicked);
    for (const ButtonChoice& choice : choices)
        if (choice.button == pressed)
            return choice.result;
    return escapeResult;
}

std::optional<QString> QtPrompter::askText(const QString& prompt, const QString& title,
                                           const QString& defaultText) {
    QInputDialog dialog(ownerOf(*this));
    dialog.setWindowTitle(shownText(titleOrDefault(title)));
    dialog.setLabelText(shownText(prompt));
    // The dialog has no setting of its own for it: its one label is told directly.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(defaultText);
    // Cancel gives nullopt, so the caller can tell it apart from an empty text accepted with OK.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtPrompter::openFile(const QString& title, const QString& startPath, const QString& filter) {
    const QString chosen =
        QFileDialog::getOpenFileName(ownerOf(*this), titleOrDefault(title), startPath, filter);
    // A cancelled dialog gives an empty path; otherwise separators are turned into the platform's
    // own, for example backslashes on Windows.
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

QString QtPrompter::saveFile(const QString& title, const QString& startPath, const QString& filter) {
    const QString chosen = QFileDialog::getSaveFileName(ownerOf(*this), titleOrDefault(title), startPath,
                                                        filter, nullptr, QFileDialog::DontConfirmOverwrite);
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

std::unique_ptr<Progress> QtPrompter::progress(const QString& title, const QString& label) {
    // The window uses the default delay before it shows; the label is not passed through
    // shownText.
    return std::make_unique<ProgressWindow>(ownerOf(*this), titleOrDefault(title), label);
}

int QtPrompter::runDialog(QDialog& dialog) {
    // The caller owns and sets up the dialog; exec() shows it modally and returns its Accepted or
    // Rejected code.
    return dialog.exec();
}
