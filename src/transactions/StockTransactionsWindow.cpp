#include "transactions/StockTransactionsWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include "shell/DateText.h"
#include "shell/FieldBinder.h"
#include "shell/NumericCheck.h"
#include "shell/Prompter.h"
#include "shell/StoredListModel.h"
#include "shell/TextFile.h"
#include "shell/UniformListView.h"
#include "shell/VendorDetails.h"
#include "shell/WholeListModel.h"
#include "shell/Workstation.h"
#include "store/ListEntry.h"
#include "store/RecordCursor.h"
#include "store/StoreError.h"
#include "store/StoredList.h"
#include "transactions/Ledger.h"
#include "transactions/LedgerLine.h"
#include "transfer/Transfer.h"
#include "transfer/TransferMember.h"

namespace {

RecordWindow::Rules transactionsRules() {
    RecordWindow::Rules rules;
    rules.keyIndex = QStringLiteral("StockRef");
    rules.refusedButtons = Prompter::OkExclamation;
    rules.allInUseButtons = Prompter::OkCancel;
    rules.missing = RecordLookup::Missing::Refuse;
    rules.entries = RecordWindow::MenuEntries::Stock;
    rules.hasNoDataNotice = false;
    // The goods-received lines of every item, or of one year: the item on view is not in them.
    rules.transfer = [](Workstation& ws, Database& db, const std::function<void()>&) {
        Transfer::run(ws, db, TransferMembers::transactions());
    };
    return rules;
}

} // namespace

StockTransactionsWindow::StockTransactionsWindow(Workstation& ws, QWidget* parent)
    : RecordWindow(ws, transactionsRules(), parent) {
    buildControls();
    fieldCheck_ = new FieldCheck(ws.prompter(), this);
    fieldCheck_->watch(txtDatex_, DateText::rule([&ws] { return ws.clock().today(); }));
    for (QLineEdit* number :
         {txtQuantityReceivedx_, txtStockQuantity_, txtRetailUnitValue_, txtCostUnitValue_})
        fieldCheck_->watch(number, NumericCheck::rule());
    setRecordList(stockModel_);
    chooseLinesOf(lstStock_, [this](const QModelIndex& index) { chooseStockLine(index); });
    showVendorIn(vendorLabels_, VendorDetails::Id::Shown);
    resetEntryFields();
    setStockFieldsEnabled(false); // until an item is on view
    vendorDetails()->setVisible(false);
}

StockTransactionsWindow::~StockTransactionsWindow() = default;

void StockTransactionsWindow::openCursors() {
    stockFields_ = new FieldBinder(mainCursor(), this);
    stockFields_->bind(txtStockID_, QStringLiteral("StockRef"));
    stockFields_->bind(lblStockDescription_, QStringLiteral("Description"));
    stockFields_->bind(txtStockQuantity_, QStringLiteral("StockQuantity"));
    stockFields_->bind(txtLocation_, QStringLiteral("Location"));
    stockFields_->bind(txtRetailUnitValue_, QStringLiteral("RetailValueEach"));
    stockFields_->bind(txtCostUnitValue_, QStringLiteral("CostValueEach"));

    ledger_ = std::make_unique<Ledger>(databaseHandle());
}

void StockTransactionsWindow::fillLists() {
    fillStockList();
    vendorModel_->show(StoredList::vendors(databaseHandle()));
    lstVendors_->setCurrentIndex(-1);
}

// Every stock item, or only the items of one vendor; the entries show both columns as stored.
void StockTransactionsWindow::fillStockList(const std::optional<QString>& supplier) {
    stockModel_->show(StoredList::stock(databaseHandle(), false, supplier));
}

// Back to every item: an item deleted elsewhere meanwhile is not brought back (Rules).
void StockTransactionsWindow::refillRecordList() {
    fillStockList();
    lstVendors_->setCurrentIndex(-1); // the list is no vendor's any more
}

void StockTransactionsWindow::showStateOnView() {
    // None while no item is on view, or while its line is not listed (a vendor's items are).
    markRecordOnView(lstStock_, stockModel_);
}

void StockTransactionsWindow::recordShown(bool created) {
    Q_UNUSED(created) // this window never creates an item
    setStockFieldsEnabled(true);
    showLedger(keyOnView());
    vendorDetails()->show(mainCursor().value(QStringLiteral("Supplier")));
}

void StockTransactionsWindow::nothingShown() {
    setStockFieldsEnabled(false);
}

void StockTransactionsWindow::missingRecord(const QString& key) {
    workstation().prompter().message(invalidMessage(key), Prompter::OkExclamation, title());
}

// The item's ledger lines, each keeping its record's StockDateID. The ledger and the stock ID it
// belongs to change together, so Add Line never adds to another item than the one listed.
void StockTransactionsWindow::showLedger(const QString& stockRef) {
    ledgerModel_->fill([this, &stockRef](const WholeListModel::Visitor& visit) {
        ledger_->read(stockRef, [&visit](LedgerRecord&& record) {
            visit({LedgerLine::text(record.date, record.comment, record.quantity), record.stockDateId, {}});
        });
    });
    lblStockID_->setText(stockRef);
}

// The stock fields take typing only while an item is on view: there is no record to keep it
// otherwise (their texts are then empty).
void StockTransactionsWindow::setStockFieldsEnabled(bool enabled) {
    for (QLineEdit* edit : {txtStockQuantity_, txtLocation_, txtRetailUnitValue_, txtCostUnitValue_})
        edit->setEnabled(enabled);
}

void StockTransactionsWindow::resetEntryFields() {
    txtDatex_->setText(DateText::written(workstation().clock().today()));
    txtCommentx_->clear();
    txtQuantityReceivedx_->setText(QStringLiteral("0"));
}

void StockTransactionsWindow::find() {
    handle([this] {
        // Cancel gives an empty answer, which is written too and changes nothing else.
        const QString id = workstation().prompter().input(findPrompt(), title());
        const FileResult written =
            TextFile::writeLine(workstation().filePath(QLatin1String(findFileName)), id);
        if (!written.ok())
            workstation().prompter().message(written.message(), Prompter::OkExclamation, title());
        // As typed: keys compare without regard to letter case.
        openRecord(id);
    });
}

void StockTransactionsWindow::chooseStockLine(const QModelIndex& index) {
    if (!index.isValid())
        return;
    resetEntryFields();
    openListed(index.row());
}

void StockTransactionsWindow::chooseVendor(int row) {
    if (row < 0 || row >= vendorModel_->rowCount())
        return;
    const QString id = vendorModel_->key(row);
    if (id.isEmpty())
        return;
    handle([this, id] {
        writePending();
        fillStockList(id);
        vendorDetails()->show(id);
        // The item on view is not in the narrowed list: it is saved and released, and no item
        // is on view until one is chosen. The ledger on view stays.
        if (hasRecordOnView())
            leaveRecordOnView();
    });
}

void StockTransactionsWindow::addLine() {
    // The checks of the entry fields run first, also when the focus is still in one of them.
    fieldCheck_->check(txtDatex_);
    fieldCheck_->check(txtQuantityReceivedx_);
    const QString stockId = trimBlanks(lblStockID_->text());
    if (stockId.isEmpty()) {
        workstation().prompter().message(noStockMessage(), Prompter::OkExclamation,
                                         QStringLiteral("Stock data transfer"));
        return;
    }
    const QString date = txtDatex_->text();
    const QString quantity = txtQuantityReceivedx_->text();
    const QString comment = txtCommentx_->text();
    const LedgerRecord record{stockId, date, quantity, comment, LedgerLine::stockDateId(stockId, date)};
    handle([&] {
        try {
            ledger_->add(record);
        } catch (const StoreError& e) {
            if (e.kind() != StoreError::Kind::Duplicate)
                throw;
            // The item has a line of that date, added here or on another workstation: nothing
            // is stored, and what was typed stays to be changed.
            workstation().prompter().message(duplicateMessage(), Prompter::OkCancelCritical,
                                             QStringLiteral("Affirm Line Change"));
            return;
        }
        const int row =
            ledgerModel_->addEntry({LedgerLine::text(date, comment, quantity), record.stockDateId, {}});
        lstStockTransactions_->scrollTo(ledgerModel_->index(row));
        resetEntryFields();
    });
}

// Takes a line back into the entry fields and deletes its record: the record's own values come
// back whole, whatever the line could show of them.
void StockTransactionsWindow::chooseLedgerLine(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const int row = index.row();
    const QString key = ledgerModel_->key(row);
    const QString line = ledgerModel_->text(row);
    handle([&] {
        const std::optional<LedgerRecord> stored = ledger_->remove(key);
        ledgerModel_->removeEntry(row);
        // Removed on another workstation meanwhile: what the line showed is all there is.
        const LedgerLine::Columns back =
            stored ? LedgerLine::Columns{stored->date, stored->comment, stored->quantity}
                   : LedgerLine::columns(line);
        txtDatex_->setText(back.date);
        txtCommentx_->setText(back.comment);
        txtQuantityReceivedx_->setText(back.quantity);
    });
}
