// The controls of the Vendors window and how they are arranged.

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include "shell/FormControls.h"
#include "shell/HelpTopic.h"
#include "shell/StoredListModel.h"
#include "shell/WindowNames.h"
#include "vendors/VendorsWindow.h"

using FormControls::button;
using FormControls::field;

void VendorsWindow::buildControls() {
    setObjectName(WindowNames::vendors);
    setWindowTitle(QStringLiteral("Vendors"));

    // The ID is shown whole, also one longer than the field's width: it cannot be edited, only
    // created through Add/Find.
    txtVendorId_ = field(this, QStringLiteral("txtVendorId"), idLength, {}, idLength + 3);
    txtVendorId_->setEnabled(false);

    vendorModel_ = new StoredListModel(this);
    reportReadFailures(vendorModel_);
    lstVendors_ = StoredListModel::comboBox(this, "lstVendors", "Select Supplier Record", vendorModel_, 36);

    auto* cmdRefreshVendors =
        button(this, "cmdRefreshVendors", "Refresh Suppliers", "Refresh list of Vendors");

    struct RecordField {
        const char* name;
        const char* caption;
        const char* toolTip;
        int limit;
    };
    const RecordField fields[] = {
        {"txtAddressLine1", "Address Line 1", "Address Line 1, Click to select suppler", 50},
        {"txtAddressLine2", "Address Line 2", "Address Line 2", 50},
        {"txtAddressLine3", "Address Line 3", "Address Line 3", 50},
        {"txtAddressLine4", "Address Line 4", "Address Line 4", 50},
        {"txtAddressLine5", "Address Line 5", "Address Line 5", 50},
        {"txtTelephone", "Telephone", "Telephone Number", 30},
        {"txtFax", "Fax", "Fax Number", 30},
    };

    auto* cmdAddFind = button(this, "cmdAddFind", "Add/Find");
    auto* cmdDelete = button(this, "cmdDelete", "Delete");
    auto* cmdOutputToFile =
        button(this, "cmdOutputToFile", "Transfer Data", "Outputs Supplier Records to a text file");
    auto* cmdClose = button(this, "cmdClose", "Close");
    help_ = new HelpLabel(workstation(), helpTopic(), this);

    // Rows from top to bottom: the vendor ID with the vendor combo beside it, the vendor's
    // fields each with its caption on the left, the buttons, and Help.
    auto* grid = new QGridLayout(this);
    // The window opens at the size of its controls and may be made larger; the fields keep their
    // widths.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    grid->addWidget(new QLabel(QStringLiteral("Vendor ID"), this), 0, 0);
    auto* idRow = new QHBoxLayout;
    idRow->setSpacing(6);
    idRow->addWidget(txtVendorId_);
    idRow->addWidget(lstVendors_, 1);
    idRow->addWidget(cmdRefreshVendors);
    grid->addLayout(idRow, 0, 1);

    const int firstFieldRow = 1;
    int row = firstFieldRow;
    for (const RecordField& f : fields) {
        const bool address = f.limit == 50;
        QLineEdit* edit =
            field(this, QLatin1String(f.name), f.limit, QLatin1String(f.toolTip), address ? 50 : 30);
        recordFields_.append(edit);
        grid->addWidget(new QLabel(QLatin1String(f.caption), this), row, 0);
        grid->addWidget(edit, row, 1, address ? Qt::Alignment() : Qt::AlignLeft);
        ++row;
    }

    // The no-data notice lies over the rows from "Address Line 1" to "Fax" when it is shown.
    placeNoDataNotice(grid, firstFieldRow, 0, row - firstFieldRow, 2);

    grid->setRowMinimumHeight(row++, 6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(cmdAddFind);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdOutputToFile);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    grid->addLayout(buttons, row++, 0, 1, 2);
    grid->addWidget(help_, row, 0, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row + 1, 1);

    // Tab goes as the window reads, top to bottom and left to right; it opens in the vendor list.
    FormControls::setTabOrder({txtVendorId_, lstVendors_, cmdRefreshVendors, recordFields_.at(0),
                               recordFields_.at(1), recordFields_.at(2), recordFields_.at(3),
                               recordFields_.at(4), recordFields_.at(5), recordFields_.at(6), cmdAddFind,
                               cmdDelete, cmdOutputToFile, cmdClose, help_});
    lstVendors_->setFocus();

    connect(cmdAddFind, &QPushButton::clicked, this, &VendorsWindow::addFind);
    connect(cmdDelete, &QPushButton::clicked, this, &RecordWindow::deleteRecord);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdRefreshVendors, &QPushButton::clicked, this, &RecordWindow::refreshRecords);
    connect(cmdOutputToFile, &QPushButton::clicked, this, &RecordWindow::transferData);
    chooseEntriesOf(lstVendors_);
}
