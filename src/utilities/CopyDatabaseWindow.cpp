/*
 * Provides a utility window that copies the workstation's current database into a new target,
 * either a file path or a postgresql URI, and lists the outcome. load reads the stored database
 * text from the settings, and showStored displays it, resolves it into source_ and enables Copy;
 * until then copy does nothing. copy opens the source, runs DatabaseCopy::copy under a progress
 * dialog and fills the report list with CopyReport's lines. After a full copy, offerToUse may
 * store the typed target as the workstation's database; showStored then makes it the source of any
 * later copy.
 */
#include "utilities/CopyDatabaseWindow.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "shell/Prompter.h"
#include "shell/Settings.h"
#include "shell/UtilityWindow.h"
#include "shell/WindowNames.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/engines/DatabaseCopy.h"
#include "store/engines/Databases.h"
#include "utilities/CopyReport.h"

namespace {

QString title() {
    return QStringLiteral("Copy Database");
}

} // namespace

CopyDatabaseWindow::CopyDatabaseWindow(Workstation& ws, QWidget* parent)
    : QWidget(parent), ws_(ws), lblSource_(new QLabel(this)), txtTarget_(new QLineEdit(this)),
      cmdCopy_(new QPushButton(QStringLiteral("Copy"), this)), lstReport_(new QListWidget(this)) {
    UtilityWindow::setUp(*this, WindowNames::copyDatabase, title());

    lblSource_->setObjectName(QStringLiteral("lblSource"));
    txtTarget_->setObjectName(QStringLiteral("txtTarget"));
    cmdCopy_->setObjectName(QStringLiteral("cmdCopy"));
    lstReport_->setObjectName(QStringLiteral("lstReport"));
    auto* cmdBrowse = new QPushButton(QStringLiteral("Browse..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    UtilityWindow::makeDisplayLabel(*lblSource_);
    lblSource_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // a long path never widens it
    lblSource_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtTarget_->setPlaceholderText(QStringLiteral("a new database file, or postgresql://server/database"));
    const int charWidth = fontMetrics().averageCharWidth();
    // The report list is at least 100 average characters wide and 10 lines high.
    lstReport_->setMinimumSize(charWidth * 100, fontMetrics().height() * 10);
    lstReport_->setWordWrap(true);
    lstReport_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("Copy from"), this), 0, 0);
    grid->addWidget(lblSource_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Copy into"), this), 1, 0);
    grid->addWidget(txtTarget_, 1, 1);
    grid->addWidget(cmdBrowse, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCopy_);
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lstReport_, 1);
    layout->addLayout(buttons);
    UtilityWindow::addHelpRow(*layout, ws_, QString::fromLatin1(helpMarker), *this);

    connect(cmdBrowse, &QPushButton::clicked, this, &CopyDatabaseWindow::browse);
    connect(cmdCopy_, &QPushButton::clicked, this, &CopyDatabaseWindow::copy);
    // Pressing Enter in the target field starts a copy just as the button does.
    connect(txtTarget_, &QLineEdit::returnPressed, this, &CopyDatabaseWindow::copy);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Only showStored enables Copy, so a window whose stored path was never read cannot copy.
    cmdCopy_->setEnabled(false);
    txtTarget_->setFocus();
}

// On a settings error, source_ keeps its value (empty for a new window) and Copy stays disabled.
void CopyDatabaseWindow::load() {
    const Settings::DatabaseText stored = Settings::databaseText(ws_);
    if (!stored.error.isEmpty()) {
        ws_.prompter().message(
            QStringLiteral("The database path could not be read, so nothing can be copied.\n%1")
                .arg(stored.error),
            Prompter::OkExclamation, title());
        return;
    }
    showStored(stored.text);
}

void CopyDatabaseWindow::showStored(const QString& stored) {
    // As the Database Path window shows it, but never with a password.
    lblSource_->setText(DatabaseLocation::isServerText(stored) ? DatabaseLocation::withoutPassword(stored)
                                                               : stored);
    // A relative stored path is resolved against the program folder.
    source_ = DatabaseLocation::resolve(ws_.programFolder(), stored);
    cmdCopy_->setEnabled(true);
}

DatabaseLocation CopyDatabaseWindow::targetOf(const QString& text) const {
    // Targets are resolved by the same rule as the source, so a relative path typed here is taken
    // relative to the program folder.
    return DatabaseLocation::resolve(ws_.programFolder(), text);
}

void CopyDatabaseWindow::browse() {
    const QString typed = txtTarget_->text().trimmed();
    const DatabaseLocation current = targetOf(typed);
    // The dialog starts at the typed path when it names a file; otherwise, such as for a
    // postgresql URI, it starts in the program folder.
    const QString chosen = ws_.prompter().saveFile(
        title(), !typed.isEmpty() && current.isFile() ? current.text() : ws_.programFolder(),
        QString::fromLatin1(fileFilter));
    if (!chosen.isEmpty())
        txtTarget_->setText(chosen);
}

void CopyDatabaseWindow::copy() {
    // Guards against Enter being pressed before a source was loaded.
    if (!source_)
        return;
    const QString text = txtTarget_->text().trimmed();
    if (text.isEmpty()) {
        ws_.prompter().message(
            QStringLiteral("Type the database to copy into: a new file, or a postgresql:// URI of a database "
                           "on a server."),
            Prompter::OkExclamation, title());
        txtTarget_->setFocus();
        return;
    }
    const DatabaseLocation target = targetOf(text);
    lstReport_->clear();
    DatabaseCopy::Result result;
    {
        // This block ends this window's hold on the source database and destroys the progress
        // dialog before the report and any questions are shown.
        std::shared_ptr<Database> db;
        try {
            UtilityWindow::WaitCursor wait;
            db = Databases::open(*source_);
        } catch (const StoreError& e) {
            ws_.prompter().message(QStringLiteral("Nothing was copied: this workstation's database cannot be "
                                                  "opened.\n%1")
                                       .arg(e.message()),
                                   Prompter::OkExclamation, title());
            return;
        }
        const std::unique_ptr<Progress> progress =
            ws_.prompter().progress(title(), QStringLiteral("Copying records to %1").arg(target.shown()));
        result = DatabaseCopy::copy(
            *db, target, [&progress](qint64 done, qint64) { return !progress || progress->advance(done); });
    }
    // The report is listed for every outcome, a stopped copy included, before any message is
    // shown.
    lstReport_->addItems(CopyReport::lines(result, *source_, target));
    if (result.outcome == DatabaseCopy::Result::Outcome::Stopped)
        return;
    if (!result.copied()) {
        ws_.prompter().message(result.message, Prompter::OkExclamation, title());
        return;
    }
    offerToUse(text, target);
}

void CopyDatabaseWindow::offerToUse(const QString& text, const DatabaseLocation& target) {
    const int answer = ws_.prompter().message(
        QStringLiteral("Use %1 as this workstation's database from now on?").arg(target.shown()),
        Prompter::YesNoQuestion, title());
    // Any answer but Yes leaves the settings as they were.
    if (answer != Prompter::YesPressed)
        return;
    // Stored as typed, as the Database Path window stores a path: the settings read it by the
    // same rule that found the target here.
    const FileResult written = Settings::writeDatabaseText(ws_, text);
    // On failure, source_ stays unchanged, so later copies still come from the old database.
    if (!written.ok()) {
        ws_.prompter().message(QStringLiteral("This workstation still uses %1: its database path was not "
                                              "changed.\n%2")
                                   .arg(source_->shown(), written.message()),
                               Prompter::OkExclamation, title());
        return;
    }
    lstReport_->addItem(QStringLiteral("This workstation uses %1 from now on; windows open already keep the "
                                       "database they opened.")
                            .arg(target.shown()));
    // Shows the new path and makes it source_, so the next copy reads from the new database.
    showStored(text);
}
