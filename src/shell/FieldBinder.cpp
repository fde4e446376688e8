#include "shell/FieldBinder.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include "store/RecordCursor.h"

FieldBinder::FieldBinder(RecordCursor& cursor, QObject* parent) : QObject(parent), cursor_(cursor) {
    connect(&cursor_, &RecordCursor::changed, this, &FieldBinder::show);
}

void FieldBinder::bind(QLineEdit* field, const QString& column) {
    cursor_.value(column); // an unknown column throws here, not at the first move
    bindings_.append({field, nullptr, column});
    // Any change of the text that the binder did not make itself (typing, or a window
    // replacing the text) is a pending change of the column.
    connect(field, &QLineEdit::textChanged, this, [this, column](const QString& text) {
        if (!showing_)
            cursor_.setValue(column, text);
    });
    show();
}

void FieldBinder::bind(QLabel* label, const QString& column) {
    cursor_.value(column);
    bindings_.append({nullptr, label, column});
    show();
}

void FieldBinder::show() {
    const QScopedValueRollback guard(showing_, true);
    for (const Binding& binding : std::as_const(bindings_)) {
        const QString text = cursor_.value(binding.column);
        // Setting an unchanged text would move the typing position of the field being edited.
        if (binding.field && binding.field->text() != text) {
            binding.field->setText(text);
            // A text longer than the field shows from its beginning, not its end.
            binding.field->setCursorPosition(0);
        }
        if (binding.label && binding.label->text() != text)
            binding.label->setText(text);
    }
}
