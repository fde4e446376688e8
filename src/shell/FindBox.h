#pragma once

#include <QInputDialog>

#include "shell/SuggestionSource.h"

class FindSuggestions;
class QLineEdit;

// The input box of a find: the program's input box, whose field suggests records as the user
// types (FindSuggestions). Choosing a suggestion puts its key into the field and presses OK, so
// the caller goes on as with a key typed; OK, Enter and Cancel work as in any input box.
class FindBox : public QInputDialog {
    Q_OBJECT
public:
    FindBox(QWidget* parent, const QString& prompt, const QString& title, SuggestionSource source);

    QLineEdit* field() const { return field_; }
    FindSuggestions* suggestions() const { return suggestions_; }

private:
    QLineEdit* field_ = nullptr;
    FindSuggestions* suggestions_ = nullptr;
};
