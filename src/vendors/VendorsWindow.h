#pragma once

#include <QList>

#include "shell/RecordWindow.h"

class FieldBinder;
class HelpLabel;
class StoredListModel;
class QComboBox;
class QLineEdit;
class QPushButton;

// The Vendors window `DIVurazer`: one vendor (supplier) at a time, found or added by its
// vendor ID and held under this workstation's lock; a combo of every vendor, listed by its
// first address line and ID. Open it with openVendorsWindow() (VendorsRegistration.h).
//
// The address, telephone and fax fields are the vendor's columns: what is typed into them is
// written when another vendor is opened, the list is refreshed or the window closes. While no
// vendor is on view they take no typing (there is no record to keep it).
class VendorsWindow : public RecordWindow {
    Q_OBJECT
public:
    static QString helpTopic() { return QStringLiteral("** Vendors **"); }
    // The vendor ID field shows this many characters. A new vendor's ID may not be longer;
    // a longer ID stored earlier is still found and shown whole.
    static constexpr int idLength = 10;
    static QString idTooLongMessage() {
        return QStringLiteral("A Vendor ID can be at most 10 characters long.");
    }
    static QString addFindPrompt() { return QStringLiteral("Please Enter Vendor ID to Add or Find."); }
    static QString addFindTitle() { return QStringLiteral("Vendor ID Add/Find"); }

    explicit VendorsWindow(Workstation& ws, QWidget* parent = nullptr);
    ~VendorsWindow() override;

    // The Add/Find handler, as the user's click runs it (the others are RecordWindow's).
    void addFind();

protected:
    void openCursors() override;
    void fillLists() override;
    void refillRecordList() override;
    // Listed again in the combo, which Refresh Suppliers read just before.
    void recordRestored() override;
    // The combo on the vendor on view, the record fields usable only while a vendor is on view.
    void showStateOnView() override;

private:
    void buildControls();
    bool mayAdd(const QString& id);

    QLineEdit* txtVendorId_ = nullptr;
    QList<QLineEdit*> recordFields_; // address lines 1 to 5, telephone, fax
    QComboBox* lstVendors_ = nullptr;
    StoredListModel* vendorModel_ = nullptr;
    HelpLabel* help_ = nullptr;

    FieldBinder* vendorFields_ = nullptr;
    RecordCursor* vendorFind_ = nullptr; // datVendorFind: tells whether an ID exists
};
