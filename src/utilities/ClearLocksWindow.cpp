/*
 * Provides a utility window with one button that clears the locks of the vendor table and then the
 * stock table. open first gets the workstation's database through openDatabase, and the window
 * shares ownership of it through db_ for as long as it lives. clearLocks works through the tables
 * in order and stops at the first one that fails.
 */
#include "utilities/ClearLocksWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/DatabaseOpener.h"
#include "shell/Prompter.h"
#include "shell/UtilityWindow.h"
#include "shell/WindowNames.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/LockClearing.h"
#include "store/Schema.h"
#include "store/StoreError.h"

ClearLocksWindow::ClearLocksWindow(Workstation& ws, std::shared_ptr<Database> db, QWidget* parent)
    : QWidget(parent), ws_(ws), db_(std::move(db)) {
    UtilityWindow::setUp(*this, WindowNames::clearLocks, QStringLiteral("DOZazor Clear All Locks"));

    auto* clear = new QPushButton(QStringLiteral("Clear Locks"), this);
    clear->setObjectName(QStringLiteral("Command1"));
    connect(clear, &QPushButton::clicked, this, &ClearLocksWindow::clearLocks);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(clear);
    row->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    UtilityWindow::addHelpRow(*layout, ws_, QString::fromLatin1(helpMarker), *this);
    resize(sizeHint().expandedTo(QSize(320, 140)));
}

ClearLocksWindow* ClearLocksWindow::open(Workstation& ws) {
    std::shared_ptr<Database> db = openDatabase(ws);
    if (!db)
        return nullptr;
    return new ClearLocksWindow(ws, std::move(db));
}

void ClearLocksWindow::clearLocks() {
    struct Step {
        const TableInfo& table;
        QString what;
    };
    // Vendors come first, so a failure at stock items can still report the vendors as cleared.
    const Step steps[] = {
        {Schema::supplier(), QStringLiteral("vendors")},
        {Schema::stock(), QStringLiteral("stock items")},
    };
    QString done;
    for (const Step& step : steps) {
        try {
            // The wait cursor covers only one table's clearing and is gone before any message is
            // shown.
            const UtilityWindow::WaitCursor wait;
            ::clearLocks(*db_, step.table);
        } catch (const StoreError& e) {
            QString text = QStringLiteral("The locks of the %1 were not cleared: none of them was changed.")
                               .arg(step.what);
            if (!done.isEmpty())
                text += QStringLiteral("\nThe locks of the %1 were cleared.").arg(done);
            ws_.prompter().message(text + QLatin1Char('\n') + e.message(), Prompter::OkExclamation);
            return;
        }
        // done holds only the last table that succeeded, which with these two steps can only be
        // the vendors when a message is shown.
        done = step.what;
    }
    // The window closes only when both tables are cleared.
    close();
}
