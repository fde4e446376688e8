/*
 * Shows the database text stored in the settings for this workstation and lets the user replace
 * it. The new text is either a file chosen in an Open dialog or the default text. The constructor
 * builds the label and the Change and Default buttons, and load() fills the label from the
 * settings. change() and setDefault() both go through store(), which writes the settings first and
 * updates the label only after the write succeeds, so the label never shows text that failed to be
 * stored.
 */
#include "utilities/DatabasePathWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Prompter.h"
#include "shell/Settings.h"
#include "shell/UtilityWindow.h"
#include "shell/WindowNames.h"
#include "shell/Workstation.h"

DatabasePathWindow::DatabasePathWindow(Workstation& ws, QWidget* parent)
    : QWidget(parent), ws_(ws), path_(new QLabel(this)) {
    UtilityWindow::setUp(*this, WindowNames::databasePath, QStringLiteral("Set Database Path"));

    auto* heading = new QLabel(QStringLiteral("Path for DOZazor"), this);
    auto* change = new QPushButton(QStringLiteral("Change"), this);
    change->setObjectName(QStringLiteral("cmdDOZazor"));
    change->setToolTip(QStringLiteral("Change Database Path"));
    connect(change, &QPushButton::clicked, this, &DatabasePathWindow::change);
    auto* byDefault = new QPushButton(QStringLiteral("Default"), this);
    byDefault->setObjectName(QStringLiteral("cmdDefaultDOZazor"));
    connect(byDefault, &QPushButton::clicked, this, &DatabasePathWindow::setDefault);

    path_->setObjectName(QStringLiteral("lblDOZazorPath"));
    UtilityWindow::makeDisplayLabel(*path_);
    // Selectable so the path can be copied, though not edited: changes go only through the two
    // buttons.
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path_->setMinimumWidth(360);

    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(change);
    top->addWidget(byDefault);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(path_);
    UtilityWindow::addHelpRow(*layout, ws_, QString::fromLatin1(helpMarker), *this);
    // A fixed window that still grows to show a long path whole.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void DatabasePathWindow::load() {
    const Settings::DatabaseText stored = Settings::databaseText(ws_);
    // A read error is reported, but the label still takes whatever text came back, so the user can
    // see it before choosing again or pressing Default.
    if (!stored.error.isEmpty())
        ws_.prompter().message(
            QStringLiteral("The database path could not be read.\n%1\nChoose the database again, or press "
                           "Default.")
                .arg(stored.error),
            Prompter::OkExclamation);
    path_->setText(stored.text);
}

void DatabasePathWindow::change() {
    // The dialog starts at the database file the stored text names, a bare name being a file of
    // the program folder; at the program folder when the text names a server.
    const DatabaseLocation current = DatabaseLocation::resolve(ws_.programFolder(), path_->text());
    const QString chosen = ws_.prompter().openFile(QStringLiteral("Set Database Path"),
                                                   current.isFile() ? current.text() : ws_.programFolder(),
                                                   QString::fromLatin1(fileFilter));
    // An empty name means the dialog was cancelled, so nothing is written.
    if (chosen.isEmpty())
        return;
    store(chosen);
}

void DatabasePathWindow::setDefault() {
    store(QString::fromLatin1(Settings::defaultDatabaseText));
}

void DatabasePathWindow::store(const QString& text) {
    const FileResult written = Settings::writeDatabaseText(ws_, text);
    // On a failed write the label keeps its old text, which matches what is still stored.
    if (!written.ok()) {
        ws_.prompter().message(
            QStringLiteral("The database path was not changed.\n%1").arg(written.message()),
            Prompter::OkExclamation);
        return;
    }
    path_->setText(text);
}
