#pragma once

class QLineEdit;

// Limits what the user can type into an edit field to `maxChars` characters, without cutting
// a longer text that the program puts into it (a stored value is always shown whole, unlike
// QLineEdit::setMaxLength). The user may still shorten such a text; typing or pasting that
// would make the text longer than the limit is refused. The field's editingFinished signal is
// unaffected.
namespace TypingLimit {

void apply(QLineEdit* field, int maxChars);

} // namespace TypingLimit
