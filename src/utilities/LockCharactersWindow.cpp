/*
 * Shows this workstation's lock characters from the settings and stores new ones. change() puts
 * typed characters through three steps, any of which can refuse them: the shared length rules, a
 * claim against the other workstations through WorkstationPresence, and the settings write. Every
 * refusal shows a message and then reloads the stored value into the field.
 */
#include "utilities/LockCharactersWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/LockCharacters.h"
#include "shell/Prompter.h"
#include "shell/Settings.h"
#include "shell/UtilityWindow.h"
#include "shell/WindowNames.h"
#include "shell/Workstation.h"
#include "shell/WorkstationPresence.h"
#include "store/StoreError.h"

LockCharactersWindow::LockCharactersWindow(Workstation& ws, QWidget* parent)
    : QWidget(parent), ws_(ws), lock_(new QLineEdit(this)) {
    UtilityWindow::setUp(*this, WindowNames::lockCharacters,
                         QStringLiteral("Set This Computer Lock Reference Number"));

    auto* caption = new QLabel(QStringLiteral("Lock Number"), this);
    caption->setBuddy(lock_);
    lock_->setObjectName(QStringLiteral("txtLock"));
    auto* change = new QPushButton(QStringLiteral("Change"), this);
    change->setObjectName(QStringLiteral("cmdChangeLock"));
    connect(change, &QPushButton::clicked, this, &LockCharactersWindow::change);
    // "Change" is the window's default button: Return in the field presses it.
    change->setDefault(true);
    // Return in the field clicks Change, so it runs exactly the same checks as the button.
    connect(lock_, &QLineEdit::returnPressed, change, &QPushButton::click);

    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(lock_, 1);
    row->addWidget(change);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();
    UtilityWindow::addHelpRow(*layout, ws_, QString::fromLatin1(helpMarker), *this);
    resize(sizeHint().expandedTo(QSize(420, 0)));
}

void LockCharactersWindow::load() {
    // No stored characters show as an empty field.
    lock_->setText(Settings::lockCharacters(ws_).value_or(QString()));
}

void LockCharactersWindow::change() {
    const QString text = lock_->text();
    // The rules shared with the record windows: 1 to 3 characters, taken as typed.
    const QString problem = LockCharacters::problem(text);
    if (!problem.isEmpty()) {
        ws_.prompter().message(problem, Prompter::OkCancel, QStringLiteral("Continue"));
        load(); // what was refused never looks as if it were in effect
        return;
    }
    // Characters that a workstation at work uses already would let the two take each other's
    // locks for their own.
    WorkstationPresence& presence = ws_.presence();
    // When attachToSettings() returns false, no other workstation is checked and only the settings
    // write can refuse the characters.
    if (presence.attachToSettings()) {
        try {
            // A row returned by claim() names the other workstation using these characters, and
            // the change is then refused.
            if (const std::optional<WorkstationRow> other = presence.claim(text)) {
                ws_.prompter().message(WorkstationPresence::sameCharactersMessage(text, *other),
                                       Prompter::OkExclamation);
                load();
                return;
            }
        } catch (const StoreError& e) {
            ws_.prompter().message(
                QStringLiteral(
                    "The lock characters were not changed: the workstations using the database could "
                    "not be read.\n%1")
                    .arg(e.message()),
                Prompter::OkExclamation);
            load();
            return;
        }
    }
    // Only this write makes the change. The field already shows the typed text, so success needs
    // no reload.
    const FileResult written = Settings::writeLockCharacters(ws_, text);
    if (!written.ok()) {
        ws_.prompter().message(
            QStringLiteral("The lock characters were not changed.\n%1").arg(written.message()),
            Prompter::OkExclamation);
        load();
    }
}
