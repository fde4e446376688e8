#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>

class Database;
class FieldBinder;
class QLabel;
class RecordCursor;

// The labels of a record window that show one vendor (its ID, address lines, telephone, fax),
// read by vendor ID through a cursor of their own.
class VendorDetails : public QObject {
public:
    enum class Id { Shown, NotShown };

    // The labels show, in this order: the vendor's ID when `id` is Shown, its five address
    // lines, its telephone and its fax.
    VendorDetails(const QList<QLabel*>& labels, Id id, QObject* parent);
    ~VendorDetails() override;

    // Reads the vendors of `db` from now on: the window's database, once it is open.
    void open(std::shared_ptr<Database> db);
    // Shows the vendor of `supplierId`, or hides the labels when there is none. Throws StoreError.
    void show(const QString& supplierId);
    void setVisible(bool visible);

private:
    QList<std::pair<QLabel*, QString>> labels_;
    RecordCursor* vendors_ = nullptr; // datVendors: the vendor the labels show
    FieldBinder* fields_ = nullptr;
};
