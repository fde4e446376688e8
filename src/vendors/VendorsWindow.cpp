#include "vendors/VendorsWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringView>

#include "shell/FieldBinder.h"
#include "shell/Prompter.h"
#include "shell/StoredListModel.h"
#include "shell/Workstation.h"
#include "store/RecordCursor.h"
#include "store/StoredList.h"
#include "transfer/Transfer.h"
#include "transfer/TransferMember.h"

namespace {

RecordWindow::Rules vendorsRules() {
    RecordWindow::Rules rules;
    rules.keyIndex = QStringLiteral("VendorID");
    rules.refusedButtons = Prompter::OkExclamation;
    rules.allInUseButtons = Prompter::Ok;
    rules.missing = RecordLookup::Missing::Create;
    // Deleted elsewhere while on view here, Refresh brings the record back as the window shows it.
    rules.deletedOnView = RecordLookup::Deleted::Restore;
    rules.entries = RecordWindow::MenuEntries::Vendors;
    // Every vendor, the vendor on view with its edits saved first.
    rules.transfer = [](Workstation& ws, Database& db, const std::function<void()>& saveEdits) {
        Transfer::run(ws, db, TransferMembers::vendors(), saveEdits);
    };
    return rules;
}

const char* const recordColumns[] = {"AddressLine1", "AddressLine2", "AddressLine3", "AddressLine4",
                                     "AddressLine5", "Telephone",    "Fax"};

} // namespace

VendorsWindow::VendorsWindow(Workstation& ws, QWidget* parent) : RecordWindow(ws, vendorsRules(), parent) {
    buildControls();
    setRecordList(vendorModel_);
}

VendorsWindow::~VendorsWindow() = default;

void VendorsWindow::openCursors() {
    vendorFields_ = new FieldBinder(mainCursor(), this);
    vendorFields_->bind(txtVendorId_, QStringLiteral("SupplierID"));
    for (int i = 0; i < recordFields_.size(); ++i)
        vendorFields_->bind(recordFields_.at(i), QLatin1String(recordColumns[i]));

    vendorFind_ = new RecordCursor(databaseHandle(), Schema::supplier(), this);
    vendorFind_->setIndex(QStringLiteral("VendorID"));
}

void VendorsWindow::fillLists() {
    refillRecordList();
}

void VendorsWindow::refillRecordList() {
    vendorModel_->show(StoredList::vendors(databaseHandle()));
    lstVendors_->setCurrentIndex(-1);
}

void VendorsWindow::recordRestored() {
    vendorModel_->addEntry(keyOnView(), mainCursor().value(QStringLiteral("AddressLine1")));
}

void VendorsWindow::showStateOnView() {
    const bool onView = hasRecordOnView();
    for (QLineEdit* field : std::as_const(recordFields_))
        field->setEnabled(onView);
    // The combo shows the entry of the vendor on view; none for a vendor added since it was
    // filled, or when nothing is on view.
    lstVendors_->setCurrentIndex(onView ? vendorModel_->rowOfKey(keyOnView()) : -1);
}

// A new vendor's ID fits the vendor ID field; a longer ID that exists already (stored before
// the limit) is still found.
bool VendorsWindow::mayAdd(const QString& id) {
    if (QStringView(id).toUcs4().size() <= idLength || vendorFind_->seek(id))
        return true;
    workstation().prompter().message(idTooLongMessage(), Prompter::OkExclamation, addFindTitle());
    return false;
}

void VendorsWindow::addFind() {
    handle([this] {
        // Cancel gives an empty answer, and an empty ID changes nothing.
        const QString id = workstation().prompter().input(addFindPrompt(), addFindTitle()).toUpper();
        if (id.isEmpty() || !mayAdd(id))
            return;
        openRecord(id);
    });
}
