// The controls of the Stock Record window and how they are arranged.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ElidedLabel.h"
#include "shell/FixedFont.h"
#include "shell/FormControls.h"
#include "shell/HelpTopic.h"
#include "shell/StoredListModel.h"
#include "shell/UniformListView.h"
#include "shell/WindowNames.h"
#include "stock/StockRecordWindow.h"
#include "store/Schema.h"

using FormControls::button;
using FormControls::field;

namespace {

QLabel* caption(QWidget* parent, const char* text) {
    return new QLabel(QLatin1String(text), parent);
}

} // namespace

void StockRecordWindow::buildControls() {
    setObjectName(WindowNames::stockRecord);
    setWindowTitle(QStringLiteral("Stock Record"));

    txtStockID_ = field(this, "txtStockID", 25, "Stock ID", 12);
    txtStockID_->setEnabled(false);
    chkSubMaster_ = new QCheckBox(this);
    chkSubMaster_->setObjectName(QStringLiteral("chkSubMaster"));
    chkSubMaster_->setToolTip(QStringLiteral(
        "When Selected Enables Cuurrent record to be used as basis of next record to be setup"));
    auto* subMasterCaption = caption(this, "Sub Master Records");
    subMasterCaption->setObjectName(QStringLiteral("Label10"));

    txtDescription_ = field(this, "txtDescription", 75, "Stock Description", 40);
    txtQuantity_ = field(this, "txtQuantity", 8, "Current Stock Quantity", 12);
    txtSupplierID_ = field(this, "txtSupplierID", 20, "Supplier, Click to view all suppliers", 20);
    txtLocation_ = field(this, "txtLocation", 25, "Stock Location", 12);
    txtRetailUnitValue_ = field(this, "txtRetailUnitValue", 8, "Retail Value", 12);
    txtCostUnitValue_ = field(this, "txtCostUnitValue", 8, "Cost", 12);
    for (QLineEdit* number : {txtQuantity_, txtRetailUnitValue_, txtCostUnitValue_})
        number->setText(QStringLiteral("0"));

    // The vendor list: only its drop-down button shows, right at the end of the Supplier field;
    // its list opens wide enough to read the vendors.
    vendorModel_ = new StoredListModel(this);
    reportReadFailures(vendorModel_);
    lstVendors_ = StoredListModel::comboBox(this, "lstVendors", "Suppliers List", vendorModel_, 0);
    lstVendors_->setFixedWidth(txtSupplierID_->sizeHint().height() + 6);
    lstVendors_->view()->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    // The drop-down button belongs to the Supplier field: no Tab stop of its own. From the
    // keyboard, Alt+Down or F4 in the Supplier field opens the list.
    lstVendors_->setFocusPolicy(Qt::ClickFocus);
    txtSupplierID_->installEventFilter(this);

    const char* vendorLabelNames[] = {"lblAddressLine1", "lblAddressLine2", "lblAddressLine3",
                                      "lblAddressline4", "lblAddressLine5", "lblTelephone",
                                      "lblFax"};
    // Long vendor details never widen the window: they are cut, whole in their tool tips.
    for (const char* name : vendorLabelNames) {
        auto* label = new ElidedLabel(30, this);
        label->setObjectName(QLatin1String(name));
        vendorLabels_.append(label);
    }

    stockModel_ = new StoredListModel(this);
    reportReadFailures(stockModel_);
    lstStock_ =
        StoredListModel::listView(this, "lstStock", "List of stock click line to select record", stockModel_);
    lstStock_->setMinimumWidth(fontMetrics().averageCharWidth() * 34);

    txtSearchID_ = field(this, "txtSearchID", 30, "Stock ID", 14);
    const QFont fixed = FixedFont::pick(9.75);
    txtSearchID_->setFont(fixed);
    txtSearchID_->setMinimumWidth(QFontMetrics(fixed).averageCharWidth() * 14);

    auto* cmdAddFind = button(this, "cmdAddFind", "Add Find", "Add Find Stock");
    auto* cmdDelete = button(this, "cmdDelete", "Delete", "Delete Current Record");
    auto* cmdClose = button(this, "cmdClose", "Close");
    auto* cmdRefreshList = button(this, "cmdRefreshList", "Refresh List");
    auto* cmdOutputToFile =
        button(this, "cmdOutputToFile", "Transfer Data", "Outputs Stock Records to a text file");
    help_ = new HelpLabel(workstation(), helpTopic(), this);

    // Rows as the window shows them: record fields on the left, the stock list on the right.
    auto* grid = new QGridLayout(this);
    // The window opens at the size of its controls and may be made larger: the stock list grows,
    // the fields keep their widths and stay at the top, the find row and the buttons at the bottom.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    grid->addWidget(caption(this, "Stock ID"), 0, 0);
    grid->addWidget(txtStockID_, 0, 1);
    auto* subMaster = new QHBoxLayout;
    subMaster->addWidget(subMasterCaption);
    subMaster->addWidget(chkSubMaster_);
    subMaster->addStretch();
    grid->addLayout(subMaster, 0, 2, 1, 3);
    grid->addWidget(caption(this, "Stock"), 0, 5);

    grid->addWidget(caption(this, "Description"), 1, 0);
    grid->addWidget(txtDescription_, 1, 1, 1, 4);

    grid->addWidget(caption(this, "Stock Quantity"), 2, 0);
    grid->addWidget(txtQuantity_, 2, 1);
    grid->addWidget(caption(this, "Vendor ID"), 2, 2);
    auto* supplier = new QHBoxLayout;
    supplier->setSpacing(0);
    supplier->addWidget(txtSupplierID_);
    supplier->addWidget(lstVendors_);
    grid->addLayout(supplier, 2, 3, 1, 2);

    grid->addWidget(caption(this, "Location"), 3, 0);
    grid->addWidget(txtLocation_, 3, 1);
    grid->addWidget(caption(this, "Retail  Unit Value"), 4, 0);
    grid->addWidget(txtRetailUnitValue_, 4, 1);
    grid->addWidget(caption(this, "Cost Unit Value"), 5, 0);
    grid->addWidget(txtCostUnitValue_, 5, 1);
    // The five address lines stand beside the three fields above, spread over their height.
    auto* address = new QVBoxLayout;
    address->setSpacing(0);
    for (int line = 0; line < 5; ++line)
        address->addWidget(vendorLabels_.at(line));
    grid->addLayout(address, 3, 2, 3, 3);

    grid->addWidget(caption(this, "Telephone"), 6, 0);
    grid->addWidget(vendorLabels_.at(5), 6, 1, 1, 2);
    grid->addWidget(caption(this, "Fax"), 7, 0);
    grid->addWidget(vendorLabels_.at(6), 7, 1, 1, 2);
    // Telephone and Fax stand as far apart as the field rows above them.
    for (int row : {6, 7})
        grid->setRowMinimumHeight(row, txtLocation_->sizeHint().height());

    grid->setRowStretch(8, 1);
    grid->addWidget(caption(this, "Stock ID to Add or Find"), 9, 0);
    auto* find = new QHBoxLayout;
    find->addWidget(txtSearchID_);
    find->addWidget(cmdAddFind);
    find->addWidget(cmdDelete);
    find->addWidget(cmdClose);
    find->addStretch();
    grid->addLayout(find, 9, 1, 1, 4);

    grid->addWidget(lstStock_, 1, 5, 9, 1);
    grid->setColumnStretch(5, 1);

    grid->addWidget(help_, 10, 0, Qt::AlignLeft);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(cmdOutputToFile);
    listButtons->addWidget(cmdRefreshList);
    grid->addLayout(listButtons, 10, 5);

    // The no-data notice lies over the record fields when it is shown.
    placeNoDataNotice(grid, 2, 0, 6, 5);

    // Tab goes as the window reads: the item's fields row by row, the find row and Help, then the
    // stock list and its buttons. The window opens in the find field: the way in for a user who
    // knows the stock ID.
    FormControls::setTabOrder({txtStockID_, chkSubMaster_, txtDescription_, txtQuantity_, txtSupplierID_,
                               txtLocation_, txtRetailUnitValue_, txtCostUnitValue_, txtSearchID_, cmdAddFind,
                               cmdDelete, cmdClose, help_, lstStock_, cmdOutputToFile, cmdRefreshList});
    txtSearchID_->setFocus();

    connect(cmdAddFind, &QPushButton::clicked, this, &StockRecordWindow::addFind);
    connect(txtSearchID_, &QLineEdit::returnPressed, this, &StockRecordWindow::addFind);
    // Items found by the start of their ID or by any word as the user types: choosing one is
    // pressing Add Find with its ID.
    suggestUnder(txtSearchID_, Schema::stockWords(), cmdAddFind);
    connect(cmdDelete, &QPushButton::clicked, this, &RecordWindow::deleteRecord);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdRefreshList, &QPushButton::clicked, this, &RecordWindow::refreshRecords);
    connect(cmdOutputToFile, &QPushButton::clicked, this, &RecordWindow::transferData);
    connect(lstVendors_, &QComboBox::activated, this, &StockRecordWindow::chooseVendor);
    connect(txtSupplierID_, &QLineEdit::editingFinished, this, &StockRecordWindow::supplierTyped);
}
