#pragma once

#include <optional>

#include "shell/RecordWindow.h"
#include "stock/SubMasterTemplate.h"

class FieldBinder;
class HelpLabel;
class FieldCheck;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class StoredListModel;
class UniformListView;

// The Stock Record window `DOZazor`: one stock item at a time, found or added by its stock ID
// and held under this workstation's lock; its vendor's address and telephone details; the
// stock list and the vendor list. Open it with openStockWindow() (StockRegistration.h).
class StockRecordWindow : public RecordWindow {
    Q_OBJECT
public:
    static QString helpTopic() { return QStringLiteral("** Stock Record **"); }

    explicit StockRecordWindow(Workstation& ws, QWidget* parent = nullptr);
    ~StockRecordWindow() override;

    // The button and list handlers of this window, as the user's clicks run them (the others are
    // RecordWindow's).
    void addFind();
    void chooseVendor(int row);

protected:
    void openCursors() override;
    void fillLists() override;
    void refillRecordList() override;
    void recordShown(bool created) override;
    void recordRestored() override;
    void nothingShown() override;
    // The stock list's current entry is the item on view, or none.
    void showStateOnView() override;

private:
    void buildControls();
    void setRecordFieldsEnabled(bool enabled);
    void listItemOnView();
    SubMasterTemplate templateFromFields() const;

    // Record fields, bound to the main cursor.
    QLineEdit* txtStockID_ = nullptr;
    QLineEdit* txtDescription_ = nullptr;
    QLineEdit* txtQuantity_ = nullptr;
    QLineEdit* txtSupplierID_ = nullptr;
    QLineEdit* txtLocation_ = nullptr;
    QLineEdit* txtRetailUnitValue_ = nullptr;
    QLineEdit* txtCostUnitValue_ = nullptr;
    // Vendor labels, shown through vendorDetails().
    QList<QLabel*> vendorLabels_;
    QCheckBox* chkSubMaster_ = nullptr;
    QLineEdit* txtSearchID_ = nullptr;
    UniformListView* lstStock_ = nullptr;
    QComboBox* lstVendors_ = nullptr;
    StoredListModel* stockModel_ = nullptr;
    StoredListModel* vendorModel_ = nullptr;
    HelpLabel* help_ = nullptr;

    FieldBinder* stockFields_ = nullptr;
    FieldCheck* fieldCheck_ = nullptr;
    // Filled by every Add Find; empty until the first one.
    std::optional<SubMasterTemplate> subMaster_;
};
