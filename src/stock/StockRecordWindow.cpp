#include "stock/StockRecordWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "shell/FieldBinder.h"
#include "shell/NumericCheck.h"
#include "shell/Prompter.h"
#include "shell/StoredListModel.h"
#include "shell/UniformListView.h"
#include "shell/VendorDetails.h"
#include "shell/Workstation.h"
#include "store/RecordCursor.h"
#include "store/StoredList.h"
#include "transfer/Transfer.h"
#include "transfer/TransferMember.h"

namespace {

RecordWindow::Rules stockRules() {
    RecordWindow::Rules rules;
    rules.keyIndex = QStringLiteral("StockRef");
    rules.refusedButtons = Prompter::Ok;
    rules.allInUseButtons = Prompter::OkCancel;
    rules.missing = RecordLookup::Missing::Create;
    // Deleted elsewhere while on view here, Refresh brings the record back as the window shows it.
    rules.deletedOnView = RecordLookup::Deleted::Restore;
    rules.entries = RecordWindow::MenuEntries::Stock;
    // Every stock item, the item on view with its edits saved first.
    rules.transfer = [](Workstation& ws, Database& db, const std::function<void()>& saveEdits) {
        Transfer::run(ws, db, TransferMembers::stock(), saveEdits);
    };
    return rules;
}

} // namespace

StockRecordWindow::StockRecordWindow(Workstation& ws, QWidget* parent)
    : RecordWindow(ws, stockRules(), parent) {
    buildControls();
    fieldCheck_ = new FieldCheck(ws.prompter(), this);
    for (QLineEdit* number : {txtQuantity_, txtRetailUnitValue_, txtCostUnitValue_})
        fieldCheck_->watch(number, NumericCheck::rule());
    setRecordList(stockModel_);
    chooseLinesOf(lstStock_, [this](const QModelIndex& index) { openListed(index.row()); });
    showVendorIn(vendorLabels_, VendorDetails::Id::NotShown);
    setRecordFieldsEnabled(false); // until an item is on view
}

StockRecordWindow::~StockRecordWindow() = default;

void StockRecordWindow::openCursors() {
    stockFields_ = new FieldBinder(mainCursor(), this);
    stockFields_->bind(txtStockID_, QStringLiteral("StockRef"));
    stockFields_->bind(txtDescription_, QStringLiteral("Description"));
    stockFields_->bind(txtQuantity_, QStringLiteral("StockQuantity"));
    stockFields_->bind(txtLocation_, QStringLiteral("Location"));
    stockFields_->bind(txtRetailUnitValue_, QStringLiteral("RetailValueEach"));
    stockFields_->bind(txtCostUnitValue_, QStringLiteral("CostValueEach"));
    stockFields_->bind(txtSupplierID_, QStringLiteral("Supplier"));
}

void StockRecordWindow::fillLists() {
    refillRecordList();
    vendorModel_->show(StoredList::vendors(databaseHandle()));
    lstVendors_->setCurrentIndex(-1);
}

void StockRecordWindow::refillRecordList() {
    stockModel_->show(StoredList::stock(databaseHandle(), true));
}

void StockRecordWindow::recordShown(bool created) {
    setRecordFieldsEnabled(true);
    if (!created) {
        vendorDetails()->show(txtSupplierID_->text());
        return;
    }
    vendorDetails()->setVisible(false);
    // A template exists only after an Add Find: before that a new item gets its StockRef alone.
    if (chkSubMaster_->isChecked() && subMaster_) {
        txtCostUnitValue_->setText(SubMasterTemplate::numberOrZero(subMaster_->cost));
        txtRetailUnitValue_->setText(SubMasterTemplate::numberOrZero(subMaster_->retail));
        txtSupplierID_->setText(subMaster_->supplier);
        txtDescription_->setText(subMaster_->description);
        txtLocation_->setText(subMaster_->location);
        txtQuantity_->setText(SubMasterTemplate::numberOrZero(subMaster_->quantity));
    }
    listItemOnView();
}

void StockRecordWindow::recordRestored() {
    recordShown(false);
    listItemOnView();
}

// Adds the line of the item on view to the stock list.
void StockRecordWindow::listItemOnView() {
    stockModel_->addEntry(mainCursor().value(QStringLiteral("StockRef")),
                          mainCursor().value(QStringLiteral("Description")));
}

void StockRecordWindow::nothingShown() {
    vendorDetails()->setVisible(false);
    setRecordFieldsEnabled(false);
}

void StockRecordWindow::showStateOnView() {
    // A refused click leaves no other line marked than the item's own.
    markRecordOnView(lstStock_, stockModel_);
}

// The fields of the item take typing only while an item is on view: there is nothing to keep
// it otherwise.
void StockRecordWindow::setRecordFieldsEnabled(bool enabled) {
    for (QLineEdit* edit : {txtDescription_, txtQuantity_, txtSupplierID_, txtLocation_, txtRetailUnitValue_,
                            txtCostUnitValue_})
        edit->setEnabled(enabled);
}

SubMasterTemplate StockRecordWindow::templateFromFields() const {
    return {txtCostUnitValue_->text(), txtRetailUnitValue_->text(), txtSupplierID_->text(),
            txtDescription_->text(),   txtLocation_->text(),        txtQuantity_->text()};
}

void StockRecordWindow::addFind() {
    handle([this] {
        subMaster_ = templateFromFields();
        const QString id = txtSearchID_->text().toUpper();
        txtSearchID_->setText(id);
        openRecord(id);
    });
}

void StockRecordWindow::chooseVendor(int row) {
    if (row < 0 || row >= vendorModel_->rowCount())
        return;
    const QString id = vendorModel_->key(row);
    lstVendors_->setCurrentIndex(-1); // the combo shows only its button
    handle([this, id] {
        vendorDetails()->setVisible(true);
        // The pending Supplier of the item on view, saved when the item is left or the window closes.
        txtSupplierID_->setText(id);
        if (!id.isEmpty())
            vendorDetails()->show(id);
    });
}
