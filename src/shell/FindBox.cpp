/*
 * Builds the find input box: a text-mode input dialog whose own line edit is given a fixed name
 * and a suggestion list, and which is accepted when a suggestion is chosen.
 */
#include "shell/FindBox.h"

#include <QLabel>
#include <QLineEdit>

#include "shell/FindSuggestions.h"
#include "shell/Prompter.h"

FindBox::FindBox(QWidget* parent, const QString& prompt, const QString& title, SuggestionSource source)
    : QInputDialog(parent) {
    setWindowTitle(Prompter::shownText(title.isEmpty() ? Prompter::defaultTitle() : title));
    setLabelText(Prompter::shownText(prompt));
    // The dialog has no setting of its own for it: its one label is told directly.
    for (QLabel* label : findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    setInputMode(QInputDialog::TextInput);
    setTextValue(QString());
    // Looked up once text input mode is set, so the child found is the dialog's text field; the
    // suggestions are parented to it.
    field_ = findChild<QLineEdit*>();
    Q_ASSERT(field_);
    field_->setObjectName(QStringLiteral("txtFind"));
    suggestions_ = new FindSuggestions(field_, std::move(source));
    // The chosen suggestion has already put its key into the field, so the dialog closes as with
    // OK on a typed key.
    connect(suggestions_, &FindSuggestions::chosen, this, &QDialog::accept);
}
