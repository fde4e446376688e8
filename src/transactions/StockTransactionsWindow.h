#pragma once

#include <QList>
#include <memory>
#include <optional>

#include "shell/RecordWindow.h"

class FieldBinder;
class FieldCheck;
class HelpLabel;
class WholeListModel;
class Ledger;
class StoredListModel;
class UniformListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;

// The Stock Transactions window `DERevavOvezadazivov`: the goods-received ledger of one stock
// item at a time, held under this workstation's lock, with four of the item's columns that can
// be edited here, its vendor's details, the stock list and a vendor combo that narrows that
// list to one vendor's items. Open it with openTransactionsWindow() (TransactionsRegistration.h).
//
// The ledger list shows one ledger line (LedgerLine) per record and keeps each line's
// StockDateID beside it: clicking a line deletes exactly that record and puts its stored values
// back into the entry fields, whole, to be changed and added again with Add Line.
//
// The ledger on view belongs to the item of the hidden label `lblStockID`: the item last
// brought on view. It stays on view, and Add Line and line removal go on working on it, while
// no item is on view after a vendor choice. While no item is on view the four stock fields are
// empty and take no typing.
class StockTransactionsWindow : public RecordWindow {
    Q_OBJECT
public:
    static QString helpTopic() { return QStringLiteral("** Stock Transactions **"); }
    static QString title() { return QStringLiteral("Stock Transactions"); }
    static QString findPrompt() { return QStringLiteral("Please enter Stock ID to Find."); }
    // The stock ID last asked for with Find, one line in the program folder.
    static constexpr auto findFileName = "CurrentStock.ini";
    static QString invalidMessage(const QString& id) {
        return id + QStringLiteral(" is an invalid Stock Record");
    }
    static QString noStockMessage() { return QStringLiteral("No Stock Record Selected"); }
    static QString duplicateMessage() { return QStringLiteral("A Transaction already Exists For this Date"); }

    explicit StockTransactionsWindow(Workstation& ws, QWidget* parent = nullptr);
    ~StockTransactionsWindow() override;

    // The button and list handlers of this window, as the user's clicks run them (the others are
    // RecordWindow's).
    void find();
    void addLine();
    void chooseStockLine(const QModelIndex& index);
    void chooseLedgerLine(const QModelIndex& index);
    void chooseVendor(int row);

protected:
    void openCursors() override;
    void fillLists() override;
    void refillRecordList() override;
    void recordShown(bool created) override;
    void nothingShown() override;
    void missingRecord(const QString& key) override;
    // The stock list's current entry is the item on view, or none.
    void showStateOnView() override;

private:
    void buildControls();
    void fillStockList(const std::optional<QString>& supplier = {});
    void showLedger(const QString& stockRef);
    void setStockFieldsEnabled(bool enabled);
    void resetEntryFields();

    // The item on view, bound to the main cursor.
    QLineEdit* txtStockID_ = nullptr;
    QLabel* lblStockDescription_ = nullptr;
    QLineEdit* txtStockQuantity_ = nullptr;
    QLineEdit* txtLocation_ = nullptr;
    QLineEdit* txtRetailUnitValue_ = nullptr;
    QLineEdit* txtCostUnitValue_ = nullptr;
    // The entry fields of the line to add.
    QLineEdit* txtDatex_ = nullptr;
    QLineEdit* txtCommentx_ = nullptr;
    QLineEdit* txtQuantityReceivedx_ = nullptr;
    QLabel* lblStockID_ = nullptr; // hidden: the stock ID whose ledger is on view
    // lblVendorID, lblAddressLine1 to 5, lblTelephone, lblFax: shown through vendorDetails().
    QList<QLabel*> vendorLabels_;
    QListView* lstStockTransactions_ = nullptr;
    UniformListView* lstStock_ = nullptr;
    QComboBox* lstVendors_ = nullptr;
    WholeListModel* ledgerModel_ = nullptr;
    StoredListModel* stockModel_ = nullptr;
    StoredListModel* vendorModel_ = nullptr;
    HelpLabel* help_ = nullptr;

    FieldBinder* stockFields_ = nullptr;
    FieldCheck* fieldCheck_ = nullptr;
    std::unique_ptr<Ledger> ledger_;
};
