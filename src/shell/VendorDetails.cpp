/*
 * Binds a record window's vendor labels to columns of the supplier table through a cursor and
 * field binder of its own. open builds both for a database; show seeks the cursor by supplier ID
 * and shows the labels only when a record is found, otherwise hides them.
 */
#include "shell/VendorDetails.h"

#include <QLabel>

#include "shell/FieldBinder.h"
#include "store/RecordCursor.h"
#include "store/Schema.h"

VendorDetails::VendorDetails(const QList<QLabel*>& labels, Id id, QObject* parent) : QObject(parent) {
    QStringList columns{QStringLiteral("AddressLine1"), QStringLiteral("AddressLine2"),
                        QStringLiteral("AddressLine3"), QStringLiteral("AddressLine4"),
                        QStringLiteral("AddressLine5"), QStringLiteral("Telephone"),
                        QStringLiteral("Fax")};
    // Columns follow the label order; the ID column comes first only when it is shown.
    if (id == Id::Shown)
        columns.prepend(QStringLiteral("SupplierID"));
    Q_ASSERT(labels.size() == columns.size());
    // Stops at the shorter list, so a count mismatch outside debug builds leaves extra labels
    // unbound instead of reading past either list.
    for (qsizetype i = 0; i < labels.size() && i < columns.size(); ++i)
        labels_.append({labels.at(i), columns.at(i)});
}

VendorDetails::~VendorDetails() = default;

void VendorDetails::open(std::shared_ptr<Database> db) {
    // A second open replaces both; the binder, built on the cursor, is deleted before it.
    delete fields_;
    delete vendors_;
    vendors_ = new RecordCursor(std::move(db), Schema::supplier(), this);
    vendors_->setIndex(QStringLiteral("VendorID"));
    fields_ = new FieldBinder(*vendors_, this);
    for (const auto& [label, column] : std::as_const(labels_))
        fields_->bind(label, column);
}

void VendorDetails::show(const QString& supplierId) {
    // An empty ID or a database not yet opened hides the labels without a read; otherwise the seek
    // decides, and its exceptions pass to the caller.
    setVisible(!supplierId.isEmpty() && vendors_ != nullptr && vendors_->seek(supplierId));
}

void VendorDetails::setVisible(bool visible) {
    for (const auto& [label, column] : std::as_const(labels_))
        label->setVisible(visible);
}
