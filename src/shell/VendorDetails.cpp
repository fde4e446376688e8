#include "shell/VendorDetails.h"

#include <QLabel>

#include "shell/FieldBinder.h"
#include "store/RecordCursor.h"
#include "store/Schema.h"

VendorDetails::VendorDetails(QList<std::pair<QLabel*, QString>> labels, QObject* parent)
    : QObject(parent), labels_(std::move(labels)) {}

VendorDetails::~VendorDetails() = default;

void VendorDetails::open(std::shared_ptr<Database> db) {
    delete fields_;
    delete vendors_;
    vendors_ = new RecordCursor(std::move(db), Schema::supplier(), this);
    vendors_->setIndex(QStringLiteral("VendorID"));
    fields_ = new FieldBinder(*vendors_, this);
    for (const auto& [label, column] : std::as_const(labels_))
        fields_->bind(label, column);
}

void VendorDetails::show(const QString& supplierId) {
    setVisible(!supplierId.isEmpty() && vendors_ != nullptr && vendors_->seek(supplierId));
}

void VendorDetails::setVisible(bool visible) {
    for (const auto& [label, column] : std::as_const(labels_))
        label->setVisible(visible);
}
