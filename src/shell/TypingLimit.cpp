#include "shell/TypingLimit.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class LengthValidator : public QValidator {
public:
    LengthValidator(QLineEdit* field, int maxChars)
        : QValidator(field), maxChars_(maxChars), shown_(field->text().size()) {
        // The validator runs on the changed text before the field reports the change, so what
        // the field reported last is the text before the edit.
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text.size(); });
    }

    State validate(QString& input, int& /*pos*/) const override {
        // Growing past the limit is refused; a longer text set by the program stays, and any
        // edit that does not lengthen it is accepted.
        if (input.size() > maxChars_ && input.size() > shown_)
            return Invalid;
        return Acceptable;
    }

private:
    int maxChars_;
    qsizetype shown_;
};

} // namespace

namespace TypingLimit {

void apply(QLineEdit* field, int maxChars) {
    field->setValidator(new LengthValidator(field, maxChars));
    // The limit, for tests and tools that inspect the window.
    field->setProperty("typingLimit", maxChars);
}

} // namespace TypingLimit
