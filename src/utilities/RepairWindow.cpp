/*
 * Builds a small fixed-size window that repairs the database file named in this workstation's
 * settings, and then reports what the repair did. load() must run before repair(): it fills
 * location_, and without a location the Action Repair button stays off and repair() returns at
 * once. repair() first deals with this workstation's open record windows. It then leaves the
 * presence register, runs Databases::repair under a wait cursor and joins the register again. The
 * RepairResult it gets back feeds two builders: rebuildReport() adds one line per rebuilt table to
 * the end message, and outcomeDetails() supplies the backup and check details. One further message
 * follows for each problem the repair left.
 */
#include "utilities/RepairWindow.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/Prompter.h"
#include "shell/Settings.h"
#include "shell/UtilityWindow.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"
#include "shell/WorkstationPresence.h"
#include "store/engines/Databases.h"

namespace {

// The most lost records named one by one; the rest are counted.
constexpr qsizetype namedLimit = 10;

// What the end message adds when the file was rebuilt from its records: one line per table.
QString rebuildReport(const RepairResult& result) {
    // An empty rebuilt list adds nothing, so the end message is then only its first line.
    if (result.rebuilt.isEmpty())
        return {};
    QString text =
        QStringLiteral("\nThe file was damaged beyond what rebuilding its indexes mends, so it was "
                       "rebuilt from the records that could be read. A copy of the file as it was "
                       "is kept in %1.")
            .arg(QDir::toNativeSeparators(result.backupPath));
    // Each table gets its own line. For example, with 25 lost records it reads "…: 25 could not be
    // read: " followed by the first 10 names, then " and 15 more", then the full stop.
    for (const RebuiltTable& table : result.rebuilt) {
        text += QStringLiteral("\n%1: %2 records recovered").arg(table.table).arg(table.recovered);
        if (!table.lost.isEmpty()) {
            text += QStringLiteral("; %1 could not be read: ").arg(table.lost.size()) +
                    table.lost.first(std::min(table.lost.size(), namedLimit)).join(QLatin1String(", "));
            if (table.lost.size() > namedLimit)
                text += QStringLiteral(" and %1 more").arg(table.lost.size() - namedLimit);
        }
        // The full stop closes each table's line whether or not lost records were named, so the
        // optional warning below starts a new sentence.
        text += QLatin1Char('.');
        if (table.moreMayBeLost)
            text += QStringLiteral(" More of its records may have been lost where the file is damaged.");
    }
    return text;
}

} // namespace

// The line edit and the button are children of this window, so Qt deletes them along with it.
RepairWindow::RepairWindow(Workstation& ws, QWidget* parent)
    : QWidget(parent), ws_(ws), database_(new QLineEdit(this)),
      repair_(new QPushButton(QStringLiteral("Action Repair"), this)) {
    UtilityWindow::setUp(*this, WindowNames::repair, QStringLiteral("Repair DataBases"));

    repair_->setObjectName(QStringLiteral("cmdActionRepair"));
    connect(repair_, &QPushButton::clicked, this, &RepairWindow::repair);

    // The notice is fixed at about 40 average characters wide and wraps its words, so the warning
    // text breaks into lines of about that width.
    auto* notice = new QLabel(QString::fromLatin1(warning), this);
    UtilityWindow::makeDisplayLabel(*notice);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setMargin(8);
    notice->setFixedWidth(notice->fontMetrics().averageCharWidth() * 40);

    database_->setObjectName(QStringLiteral("txtDatabase"));
    // The field is never shown. load() keeps the location's shown text in it.
    database_->hide();

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(repair_);
    top->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(notice);
    UtilityWindow::addHelpRow(*layout, ws_, QString::fromLatin1(helpMarker), *this);
    // With SetFixedSize the window takes exactly the size its layout needs and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// An empty location leaves the field blank and the button disabled. repair() also checks
// location_, so calling it directly still does nothing.
void RepairWindow::load() {
    location_ = Settings::databaseLocation(ws_);
    database_->setText(location_ ? location_->shown() : QString());
    repair_->setEnabled(location_.has_value());
}

// Damage is cut to the first 10 entries, joined by "; ", with no count of the rest. For example,
// 12 entries show only the first 10.
QString RepairWindow::outcomeDetails(const RepairResult& result) {
    QString text = result.backupPath.isEmpty()
                       ? QStringLiteral("No backup copy was made.")
                       : QStringLiteral("Backup copy: %1").arg(QDir::toNativeSeparators(result.backupPath));
    // An unchecked database is reported as such even if damage entries exist; the damage list is
    // read only after a successful check.
    if (!result.checked)
        text += QStringLiteral("\nThe database could not be checked.");
    else if (result.damage.isEmpty())
        text += QStringLiteral("\nThe check found no problems.");
    else
        text += QStringLiteral("\nThe check found problems: ") +
                result.damage.first(std::min(result.damage.size(), namedLimit)).join(QLatin1String("; ")) +
                QLatin1Char('.');
    return text;
}

// The repair takes the database file for itself: the record windows of this workstation are
// asked to close first, each by its own Close steps (its edits saved, its lock released).
bool RepairWindow::recordWindowsClosed() {
    // Only the stock record, vendors and stock transactions windows are looked for, and only those
    // found open are collected.
    QList<QWidget*> open;
    for (const QLatin1StringView name :
         {WindowNames::stockRecord, WindowNames::vendors, WindowNames::stockTransactions})
        if (QWidget* window = ws_.windows().find(name))
            open.append(window);
    // With none open, nothing is asked and the repair goes on.
    if (open.isEmpty())
        return true;
    QStringList titles;
    for (const QWidget* window : std::as_const(open))
        titles << window->windowTitle();
    // A single Yes/No/Cancel question names every open window by its title.
    const int answer =
        ws_.prompter().message(closeFirstQuestion(),
                               QStringLiteral("Open: ") + titles.join(QLatin1String(", ")) +
                                   QStringLiteral(". The repair takes the database file for itself."),
                               Prompter::YesNoCancelQuestion, windowTitle());
    if (answer == Prompter::CancelPressed)
        return false;
    // No goes on with the windows left open.
    if (answer == Prompter::NoPressed)
        return true;
    bool allClosed = true;
    for (QWidget* window : std::as_const(open))
        allClosed = window->close() && allClosed; // one that stays open has said why
    return allClosed;
}

// Nothing happens without a location, on Cancel, or when a record window stayed open after Yes.
void RepairWindow::repair() {
    if (!location_ || !recordWindowsClosed())
        return;
    RepairResult result;
    {
        // The wait cursor ends with this block, before any message is shown.
        const UtilityWindow::WaitCursor wait;
        // This run leaves the register while the repair has the file (its connections closed,
        // so that a rebuilt file can take the old one's place), and joins it again afterwards.
        ws_.presence().end();
        result = Databases::repair(*location_);
        ws_.presence().attachToSettings();
    }

    // The end message comes first, with the location, the rebuild lines and, as its details,
    // outcomeDetails(). It has no title.
    ws_.prompter().message(location_->shown() + QStringLiteral(" End of repair procedure!") +
                               rebuildReport(result),
                           outcomeDetails(result), Prompter::Ok, QString());
    // One message per problem. A non-empty code is shown in place of the number, and the parts are
    // separated by CR.
    for (const RepairProblem& problem : result.problems)
        ws_.prompter().message(QStringLiteral("Repair unsuccessful!\rError number: ") +
                                   (problem.code.isEmpty() ? QString::number(problem.number) : problem.code) +
                                   QLatin1Char('\r') + problem.description,
                               Prompter::Ok);
}
