// The controls of the Stock Transactions window and how they are arranged.

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ElidedLabel.h"
#include "shell/FixedFont.h"
#include "shell/FormControls.h"
#include "shell/HelpTopic.h"
#include "shell/StoredListModel.h"
#include "shell/UniformListView.h"
#include "shell/WholeListModel.h"
#include "shell/WindowNames.h"
#include "transactions/StockTransactionsWindow.h"

using FormControls::button;
using FormControls::field;

namespace {

// The heading over the three entry fields, each of its three parts as wide as the field below it.
const char* const headingParts[] = {"Date                    ", "Quantity Ordered Details/Comments          ",
                                    "Qty Rec'd "};

QLabel* caption(QWidget* parent, const char* text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* label = new QLabel(QLatin1String(text), parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A label that shows a column of a record: neither its text nor hiding it changes the window's
// size.
// A label of data: its size never depends on what it shows (a long text is cut with "…", the
// whole text in its tool tip), and it keeps its room while hidden.
QLabel* valueLabel(QWidget* parent, const char* name, int widthInChars) {
    auto* label = new ElidedLabel(widthInChars, parent);
    label->setObjectName(QLatin1String(name));
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    return label;
}

QListView* listView(QWidget* parent, const char* name, const char* toolTip, WholeListModel* model) {
    auto* view = new QListView(parent);
    view->setObjectName(QLatin1String(name));
    view->setToolTip(QLatin1String(toolTip));
    view->setModel(model);
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

} // namespace

void StockTransactionsWindow::buildControls() {
    setObjectName(WindowNames::stockTransactions);
    setWindowTitle(title());

    // The ledger, its heading and its entry fields are in a font whose characters all have one
    // width, so that the columns of the lines stand under each other and under the heading.
    const QFont fixed = FixedFont::pick(font().pointSizeF());
    const QFontMetrics fixedMetrics(fixed);
    const auto fixedWidth = [&fixedMetrics](const char* text) {
        return fixedMetrics.horizontalAdvance(QLatin1String(text));
    };

    txtStockID_ = field(this, "txtStockID", 30, {}, 14);
    txtStockID_->setEnabled(false);
    lblStockDescription_ = valueLabel(this, "lblStockDescription", 60);

    auto* heading = new QLabel(QLatin1String(headingParts[0]) + QLatin1String(headingParts[1]) +
                                   QLatin1String(headingParts[2]),
                               this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setFont(fixed);
    txtDatex_ = field(this, "txtDatex", 10, "Date", 0);
    txtCommentx_ = field(this, "txtCommentx", 75, "General Comments field", 0);
    txtQuantityReceivedx_ = field(this, "txtQuantityReceivedx", 8, "Quantity Received", 0);
    QLineEdit* const entries[] = {txtDatex_, txtCommentx_, txtQuantityReceivedx_};
    for (int i = 0; i < 3; ++i) {
        entries[i]->setFont(fixed);
        entries[i]->setFixedWidth(fixedWidth(headingParts[i]));
    }

    // The item's fields are as wide as their usual texts: eight digits, a location of 25.
    txtStockQuantity_ = field(this, "txtStockQuantity", 8, "Stock Quantity", 10);
    txtLocation_ = field(this, "txtLocation", 25, "Location", 24);
    txtRetailUnitValue_ = field(this, "txtRetailUnitValue", 8, "Retail Value", 10);
    txtCostUnitValue_ = field(this, "txtCostUnitValue", 0, "Cost", 10);
    for (QLineEdit* edit : {txtStockQuantity_, txtLocation_, txtRetailUnitValue_, txtCostUnitValue_})
        edit->setMaximumWidth(edit->minimumWidth());

    lblStockID_ = new QLabel(this);
    lblStockID_->setObjectName(QStringLiteral("lblStockID"));
    lblStockID_->hide();

    for (const char* name : {"lblVendorID", "lblAddressLine1", "lblAddressLine2", "lblAddressLine3",
                             "lblAddressLine4", "lblAddressLine5", "lblTelephone", "lblFax"})
        vendorLabels_.append(valueLabel(this, name, name == QByteArrayView("lblVendorID") ? 10 : 40));

    ledgerModel_ = new WholeListModel(this);
    lstStockTransactions_ = listView(this, "lstStockTransactions", "Transactions for Stock ID", ledgerModel_);
    lstStockTransactions_->setFont(fixed);
    lstStockTransactions_->setMinimumHeight(fixedMetrics.height() * 14);

    stockModel_ = new StoredListModel(this);
    reportReadFailures(stockModel_);
    lstStock_ = StoredListModel::listView(this, "lstStock", "Stock Records, Select Line to select record",
                                          stockModel_);

    vendorModel_ = new StoredListModel(this);
    reportReadFailures(vendorModel_);
    lstVendors_ = StoredListModel::comboBox(this, "lstVendors", "Vendor List", vendorModel_, 36);

    auto* cmdAddFind = button(this, "cmdAddFind", "Find Stock Transactions", "Find Record");
    auto* cmdAddLine = button(this, "cmdAddLine", "Add Line", "Adds Line to Stock Transactions");
    auto* cmdOutputToFile =
        button(this, "cmdOutputToFile", "Transfer Data", "Outputs Stock Transaction Records to a text file");
    auto* cmdClose = button(this, "cmdClose", "Close");
    auto* cmdRefreshStock = button(this, "cmdRefreshStock", "Refresh Stock", "Refresh List of Stock ID's");
    help_ = new HelpLabel(workstation(), helpTopic(), this);

    // Rows from the top: the item's ID and description; the captions and the fields of the line
    // to add (left) and of the item (right); the ledger (left) beside the vendor's details and
    // the stock list (right); the buttons.
    auto* window = new QVBoxLayout(this);
    window->setSizeConstraint(QLayout::SetFixedSize);
    window->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(caption(this, "Stock ID"));
    top->addWidget(txtStockID_);
    top->addWidget(lblStockDescription_, 1);
    window->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    window->addLayout(grid);

    grid->addWidget(heading, 0, 0);
    auto* entryFields = new QHBoxLayout;
    entryFields->setSpacing(0);
    for (QLineEdit* entry : entries)
        entryFields->addWidget(entry);
    entryFields->addStretch();
    grid->addLayout(entryFields, 1, 0);

    const char* stockCaptions[] = {"Stock", "Location", "Retail Value", "Cost Value", "Vendor"};
    QWidget* stockFields[] = {txtStockQuantity_, txtLocation_, txtRetailUnitValue_, txtCostUnitValue_,
                              vendorLabels_.at(0)};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(caption(this, stockCaptions[i]), 0, i + 1);
        grid->addWidget(stockFields[i], 1, i + 1, Qt::AlignLeft);
    }

    auto* ledger = new QVBoxLayout;
    ledger->setSpacing(2);
    ledger->addWidget(lstStockTransactions_, 1);
    ledger->addSpacing(4);
    ledger->addWidget(caption(this, "Vendor Stock List Selection", Qt::AlignHCenter));
    ledger->addWidget(lstVendors_);
    grid->addLayout(ledger, 2, 0);

    auto* vendorAndStock = new QGridLayout;
    vendorAndStock->setHorizontalSpacing(8);
    vendorAndStock->setVerticalSpacing(0);
    for (int line = 0; line < 5; ++line)
        vendorAndStock->addWidget(vendorLabels_.at(line + 1), line, 1);
    vendorAndStock->addWidget(caption(this, "Telephone"), 5, 0);
    vendorAndStock->addWidget(vendorLabels_.at(6), 5, 1);
    vendorAndStock->addWidget(caption(this, "Fax"), 6, 0);
    vendorAndStock->addWidget(vendorLabels_.at(7), 6, 1);
    vendorAndStock->setRowMinimumHeight(7, 6);
    vendorAndStock->addWidget(caption(this, "Stock", Qt::AlignHCenter), 8, 0, 1, 2);
    vendorAndStock->addWidget(lstStock_, 9, 0, 1, 2);
    vendorAndStock->setRowStretch(9, 1);
    vendorAndStock->setColumnStretch(1, 1);
    grid->addLayout(vendorAndStock, 2, 1, 1, 5);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(help_);
    buttons->addSpacing(16);
    for (QPushButton* push : {cmdAddFind, cmdAddLine, cmdOutputToFile, cmdClose, cmdRefreshStock})
        buttons->addWidget(push);
    buttons->addStretch();
    window->addLayout(buttons);

    connect(cmdAddFind, &QPushButton::clicked, this, &StockTransactionsWindow::find);
    connect(cmdAddLine, &QPushButton::clicked, this, &StockTransactionsWindow::addLine);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdRefreshStock, &QPushButton::clicked, this, &RecordWindow::refreshRecords);
    connect(cmdOutputToFile, &QPushButton::clicked, this, &RecordWindow::transferData);
    connect(lstStockTransactions_, &QListView::clicked, this, &StockTransactionsWindow::chooseLedgerLine);
    connect(lstVendors_, &QComboBox::activated, this, &StockTransactionsWindow::chooseVendor);
}
