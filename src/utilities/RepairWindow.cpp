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
#include "shell/Workstation.h"
#include "store/engines/Databases.h"

namespace {

// The most lost records named one by one; the rest are counted.
constexpr qsizetype namedLimit = 10;

// What the end message adds when the file was rebuilt from its records: one line per table.
QString rebuildReport(const RepairResult& result) {
    if (result.rebuilt.isEmpty())
        return {};
    QString text =
        QStringLiteral("\nThe file was damaged beyond what rebuilding its indexes mends, so it was "
                       "rebuilt from the records that could be read. A copy of the file as it was "
                       "is kept in %1.")
            .arg(QDir::toNativeSeparators(result.backupPath));
    for (const RebuiltTable& table : result.rebuilt) {
        text += QStringLiteral("\n%1: %2 records recovered").arg(table.table).arg(table.recovered);
        if (!table.lost.isEmpty()) {
            text += QStringLiteral("; %1 could not be read: ").arg(table.lost.size()) +
                    table.lost.first(std::min(table.lost.size(), namedLimit)).join(QLatin1String(", "));
            if (table.lost.size() > namedLimit)
                text += QStringLiteral(" and %1 more").arg(table.lost.size() - namedLimit);
        }
        text += QLatin1Char('.');
        if (table.moreMayBeLost)
            text += QStringLiteral(" More of its records may have been lost where the file is damaged.");
    }
    return text;
}

} // namespace

RepairWindow::RepairWindow(Workstation& ws, QWidget* parent)
    : QWidget(parent), ws_(ws), database_(new QLineEdit(this)),
      repair_(new QPushButton(QStringLiteral("Action Repair"), this)) {
    UtilityWindow::setUp(*this, WindowNames::repair, QStringLiteral("Repair DataBases"));

    repair_->setObjectName(QStringLiteral("cmdActionRepair"));
    connect(repair_, &QPushButton::clicked, this, &RepairWindow::repair);

    auto* notice = new QLabel(QString::fromLatin1(warning), this);
    UtilityWindow::makeDisplayLabel(*notice);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setMargin(8);
    notice->setFixedWidth(notice->fontMetrics().averageCharWidth() * 40);

    database_->setObjectName(QStringLiteral("txtDatabase"));
    database_->hide();

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(repair_);
    top->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(notice);
    UtilityWindow::addHelpRow(*layout, ws_, QString::fromLatin1(helpMarker), *this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void RepairWindow::load() {
    location_ = Settings::databaseLocation(ws_);
    database_->setText(location_ ? location_->shown() : QString());
    repair_->setEnabled(location_.has_value());
}

void RepairWindow::repair() {
    if (!location_)
        return;
    RepairResult result;
    {
        const UtilityWindow::WaitCursor wait;
        result = Databases::repair(*location_);
    }

    ws_.prompter().message(location_->shown() + QStringLiteral(" End of repair procedure!") +
                               rebuildReport(result),
                           Prompter::Ok);
    for (const RepairProblem& problem : result.problems)
        ws_.prompter().message(QStringLiteral("Repair unsuccessful!\rError number: ") +
                                   (problem.code.isEmpty() ? QString::number(problem.number) : problem.code) +
                                   QLatin1Char('\r') + problem.description,
                               Prompter::Ok);
}
