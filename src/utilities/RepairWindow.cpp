#include "utilities/RepairWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Prompter.h"
#include "shell/Settings.h"
#include "shell/WindowNames.h"
#include "shell/Workstation.h"
#include "store/engines/Databases.h"
#include "utilities/UtilityWindow.h"

RepairWindow::RepairWindow(Workstation& ws, QWidget* parent)
    : QWidget(parent), ws_(ws), database_(new QLineEdit(this)) {
    UtilityWindow::setUp(*this, WindowNames::repair, QStringLiteral("Repair DataBases"));

    auto* repair = new QPushButton(QStringLiteral("Action Repair"), this);
    repair->setObjectName(QStringLiteral("cmdActionRepair"));
    connect(repair, &QPushButton::clicked, this, &RepairWindow::repair);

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
    top->addWidget(repair);
    top->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(notice);
    UtilityWindow::addHelpRow(*layout, ws_, QString::fromLatin1(helpMarker), *this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void RepairWindow::load() {
    location_ = Settings::databaseLocation(ws_);
    database_->setText(location_.shown());
}

void RepairWindow::repair() {
    RepairResult result;
    {
        const UtilityWindow::WaitCursor wait;
        result = Databases::repair(location_);
    }

    ws_.prompter().message(location_.shown() + QStringLiteral(" End of repair procedure!"), Prompter::Ok);
    for (const RepairProblem& problem : result.problems)
        ws_.prompter().message(QStringLiteral("Repair unsuccessful!\rError number: ") +
                                   QString::number(problem.number) + QLatin1Char('\r') + problem.description,
                               Prompter::Ok);
}
