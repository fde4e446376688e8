/*
 * Lists the workstations and lock characters that hold records, shows the records of the line
 * chosen, and releases them on request. open() borrows or opens a connection and calls refresh().
 * refresh() reads the register and the holders into holders_ and rebuilds lstHolders, with each
 * item keeping its index into holders_ under Qt::UserRole. Choosing a line calls showHeld(), which
 * hands that holder's characters to the HeldRecordsModel. release() asks a question chosen by the
 * holder's state, releases the records and refreshes, judging ages against now_ from the last
 * refresh.
 */
#include "utilities/LockHoldersWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shell/DatabaseOpener.h"
#include "shell/Prompter.h"
#include "shell/SeenText.h"
#include "shell/UtilityWindow.h"
#include "shell/WindowNames.h"
#include "shell/Workstation.h"
#include "shell/WorkstationPresence.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "utilities/HeldRecordsModel.h"

namespace {

// Column order of lstHolders; Columns is the count, one past the last.
enum Column { Characters, Host, User, Started, LastSeen, State, StockHeld, VendorsHeld, Columns };

// The most characters of a Lock the list shows, and its tip: a Lock written by hand may be of
// any length, and the other columns stay in view.
constexpr qsizetype shownLimit = 12;
constexpr qsizetype tipLimit = 200;

// Lock characters as the lists show them: in quotes, so that blanks can be seen; a long one cut
// after `limit`, ending in "…".
QString quotedCharacters(const QString& characters, qsizetype limit = shownLimit) {
    // A long Lock gets only an opening quote plus the ellipsis; e.g. 15 characters with a limit of
    // 12 show as a quote, the first 12 and "…". A short one is quoted on both sides.
    if (characters.size() > limit)
        return QLatin1Char('"') + characters.left(limit) + QStringLiteral("\u2026");
    return QLatin1Char('"') + characters + QLatin1Char('"');
}

// "AB (host, last seen 12 s ago)" or, for a holder without a row, "AB (no workstation in the register)".
QString whoAndWhen(const LockHolders::Holder& holder, qint64 now) {
    // A holder without a register row has no host or last-seen time to show.
    if (!holder.registered)
        return QStringLiteral("%1 (no workstation in the register)").arg(holder.characters);
    return QStringLiteral("%1 (%2, last seen %3)")
        .arg(holder.characters, holder.row.host, SeenText::of(holder.row.lastSeen, now));
}

} // namespace

LockHoldersWindow::LockHoldersWindow(Workstation& ws, std::shared_ptr<Database> db, QWidget* parent)
    : QWidget(parent), ws_(ws), db_(std::move(db)) {
    UtilityWindow::setUp(*this, WindowNames::lockHolders, QStringLiteral("Lock Holders"));

    holdersList_ = new QTreeWidget(this);
    holdersList_->setObjectName(QStringLiteral("lstHolders"));
    holdersList_->setRootIsDecorated(false);
    holdersList_->setUniformRowHeights(true);
    holdersList_->setSelectionMode(QAbstractItemView::SingleSelection);
    holdersList_->setHeaderLabels({QStringLiteral("Lock"), QStringLiteral("Computer"), QStringLiteral("User"),
                                   QStringLiteral("Started"), QStringLiteral("Last seen"),
                                   QStringLiteral("State"), QStringLiteral("Stock items"),
                                   QStringLiteral("Vendors")});
    // The counts stand right, under titles that stand right too.
    for (const int column : {int(StockHeld), int(VendorsHeld)})
        holdersList_->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    holdersList_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    holdersList_->header()->setStretchLastSection(true);
    // Moving to another line reloads the records listed below it.
    connect(holdersList_, &QTreeWidget::currentItemChanged, this, &LockHoldersWindow::showHeld);

    held_ = new HeldRecordsModel(this);
    // Failures of pages read while the view scrolls arrive as this signal and are shown in a
    // message box.
    connect(held_, &HeldRecordsModel::readFailed, this,
            [this](const QString& message) { ws_.prompter().message(message, Prompter::OkExclamation); });
    heldList_ = new QTreeView(this);
    heldList_->setObjectName(QStringLiteral("lstHeld"));
    heldList_->setRootIsDecorated(false);
    heldList_->setUniformRowHeights(true);
    heldList_->setModel(held_);
    heldList_->header()->setStretchLastSection(true);
    // The first column fits its longest value, "Stock item", plus a margin; the key column gets
    // about 18 average characters.
    heldList_->header()->resizeSection(
        0, heldList_->fontMetrics().horizontalAdvance(QStringLiteral("Stock item")) + 24);
    heldList_->header()->resizeSection(1, heldList_->fontMetrics().averageCharWidth() * 18);

    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    refresh->setObjectName(QStringLiteral("cmdRefresh"));
    connect(refresh, &QPushButton::clicked, this, &LockHoldersWindow::refresh);
    release_ = new QPushButton(QStringLiteral("Release This Workstation's Records"), this);
    release_->setObjectName(QStringLiteral("cmdRelease"));
    // Off until a line with characters is chosen; showHeld() sets it.
    release_->setEnabled(false);
    connect(release_, &QPushButton::clicked, this, &LockHoldersWindow::release);

    auto* holdersCaption = new QLabel(QStringLiteral("&Workstations and the records they hold:"), this);
    holdersCaption->setBuddy(holdersList_);
    auto* heldCaption = new QLabel(QStringLiteral("R&ecords held by the line chosen:"), this);
    heldCaption->setBuddy(heldList_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch();
    buttons->addWidget(release_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(holdersCaption);
    layout->addWidget(holdersList_, 2);
    layout->addLayout(buttons);
    layout->addWidget(heldCaption);
    layout->addWidget(heldList_, 3);
    UtilityWindow::addHelpRow(*layout, ws_, QString::fromLatin1(helpMarker), *this);
    resize(QSize(760, 520).expandedTo(sizeHint()));
}

LockHoldersWindow* LockHoldersWindow::open(Workstation& ws) {
    // The window only reads (and releases in one transaction): it borrows this run's connection
    // when there is one to the database of the settings.
    std::shared_ptr<Database> db = ws.presence().borrowConnection();
    // Without a borrowed connection the window opens its own; a null from that means the database
    // could not be opened.
    if (!db)
        db = openDatabase(ws);
    if (!db)
        return nullptr;
    auto* window = new LockHoldersWindow(ws, std::move(db));
    window->refresh();
    return window;
}

QString LockHoldersWindow::stateText(WorkstationState state) {
    switch (state) {
    case WorkstationState::AtWork:
        return QStringLiteral("at work");
    case WorkstationState::Stopped:
        return QStringLiteral("stopped");
    // Unknown falls through to the text after the switch, which also covers any value not listed.
    case WorkstationState::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

void LockHoldersWindow::refresh() {
    // The chosen holder is copied out before the lists are cleared, since chosen() reads both the
    // current item and holders_.
    const std::optional<LockHolders::Holder> before = chosen();
    holdersList_->clear();
    holders_.clear();
    try {
        const UtilityWindow::WaitCursor wait;
        ws_.presence().keepName();
        WorkstationRegister reg = ws_.presence().registerOf(*db_);
        const QList<WorkstationRow> rows = reg.rows();
        const StateJudge judge = ws_.presence().judge(reg);
        // now_ takes the judge's time, so the Last seen column and the release questions count
        // from the same moment.
        now_ = judge.now;
        holders_ = LockHolders::read(*db_, rows, judge);
    } catch (const StoreError& e) {
        ws_.prompter().message(QStringLiteral("The lock holders could not be read.\n%1").arg(e.message()),
                               Prompter::OkExclamation);
    }
    QTreeWidgetItem* current = nullptr;
    for (qsizetype i = 0; i < holders_.size(); ++i) {
        const LockHolders::Holder& holder = holders_.at(i);
        auto* item = new QTreeWidgetItem(holdersList_);
        // The item keeps its index into holders_, which chosen() uses to find the holder again.
        item->setData(Characters, Qt::UserRole, int(i));
        item->setText(Characters, quotedCharacters(holder.characters));
        // Only a cut Lock gets a tip, and the tip shows up to tipLimit characters.
        if (holder.characters.size() > shownLimit)
            item->setToolTip(Characters, quotedCharacters(holder.characters, tipLimit));
        if (holder.registered) {
            item->setText(Host, holder.row.host);
            item->setText(User, holder.row.user);
            item->setText(Started, SeenText::localTime(holder.row.startedAt));
            item->setText(LastSeen, SeenText::of(holder.row.lastSeen, now_));
        }
        item->setText(State, stateText(holder.state));
        item->setText(StockHeld, QString::number(holder.stockHeld));
        item->setText(VendorsHeld, QString::number(holder.vendorsHeld));
        item->setTextAlignment(StockHeld, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(VendorsHeld, Qt::AlignRight | Qt::AlignVCenter);
        // A line matches the former choice when both characters and session agree, an unregistered
        // holder counting as an empty session; e.g. "AB" on two sessions gives two lines, and only
        // the one chosen before is chosen again.
        const bool same = before && before->characters == holder.characters &&
                          (before->registered ? before->row.session : QString()) ==
                              (holder.registered ? holder.row.session : QString());
        if (same)
            current = item;
    }
    // When the former line is gone, the first line is chosen; with no lines, none is.
    if (current == nullptr && holdersList_->topLevelItemCount() > 0)
        current = holdersList_->topLevelItem(0);
    holdersList_->setCurrentItem(current);
    // With an empty list the current item does not change, so this direct call is what clears the
    // records below.
    showHeld();
}

std::optional<LockHolders::Holder> LockHoldersWindow::chosen() const {
    const QTreeWidgetItem* item = holdersList_->currentItem();
    if (item == nullptr)
        return std::nullopt;
    const int index = item->data(Characters, Qt::UserRole).toInt();
    // An index outside holders_ yields no holder rather than an out-of-range read.
    if (index < 0 || index >= holders_.size())
        return std::nullopt;
    return holders_.at(index);
}

void LockHoldersWindow::showHeld() {
    const std::optional<LockHolders::Holder> holder = chosen();
    // A holder with empty characters can be listed but not released.
    release_->setEnabled(holder && !holder->characters.isEmpty());
    try {
        // Empty characters make the model show no records.
        held_->show(db_, holder ? holder->characters : QString());
    } catch (const StoreError& e) {
        ws_.prompter().message(QStringLiteral("The records held could not be read.\n%1").arg(e.message()),
                               Prompter::OkExclamation);
    }
}

QString LockHoldersWindow::releaseQuestion(const LockHolders::Holder& holder, qint64 now) {
    return QStringLiteral("Release the %1 records held by %2?")
        .arg(holder.held())
        .arg(whoAndWhen(holder, now));
}

QString LockHoldersWindow::releaseAtWorkQuestion(const LockHolders::Holder& holder, qint64 now) {
    // Seconds since last seen, never negative: e.g. now 65000 ms and lastSeen 5000 ms give 60; an
    // unregistered holder gives 0.
    const qint64 seconds = holder.registered ? qMax<qint64>(0, (now - holder.row.lastSeen) / 1000) : 0;
    return QStringLiteral("The workstation %1 (%2) was seen %3 seconds ago: it is at work.\n"
                          "Release the %4 records held by %5 all the same? Its windows stay open, and the "
                          "edits it has not saved yet will be refused when it saves them.")
        .arg(holder.registered ? holder.row.host : QString(), holder.registered ? holder.row.user : QString())
        .arg(seconds)
        .arg(holder.held())
        .arg(holder.characters);
}

void LockHoldersWindow::release() {
    const std::optional<LockHolders::Holder> holder = chosen();
    if (!holder || holder->characters.isEmpty())
        return;
    // A workstation at work gets the critical Yes/No question, and any other holder gets the plain
    // one.
    const bool atWork = holder->state == WorkstationState::AtWork;
    const int answer = atWork
                           ? ws_.prompter().message(releaseAtWorkQuestion(*holder, now_),
                                                    Prompter::YesNoCritical, QStringLiteral("Lock Holders"))
                           : ws_.prompter().message(releaseQuestion(*holder, now_), Prompter::YesNoQuestion,
                                                    QStringLiteral("Lock Holders"));
    if (answer != Prompter::YesPressed)
        return;
    try {
        const UtilityWindow::WaitCursor wait;
        // The session passed is empty for a holder without a register row.
        LockHolders::release(*db_, holder->characters, holder->registered ? holder->row.session : QString());
    } catch (const StoreError& e) {
        ws_.prompter().message(
            QStringLiteral("The records held by %1 were not released: none of them was changed.\n%2")
                .arg(holder->characters, e.message()),
            Prompter::OkExclamation);
    }
    // The list is read again after success and failure alike, so the counts show what the database
    // now holds.
    refresh();
}
