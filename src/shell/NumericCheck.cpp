#include "shell/NumericCheck.h"

#include "store/NumberText.h"

namespace NumericCheck {

bool isNumeric(const QString& text, const QLocale& locale) {
    // The same reading as a numeric column's: what passes the check is stored as typed.
    return NumberText::parse(text, locale).has_value();
}

FieldCheck::Rule rule() {
    return [](const QString& text) -> std::optional<FieldCheck::Correction> {
        if (isNumeric(text))
            return std::nullopt;
        return FieldCheck::Correction{QStringLiteral("0"), message()};
    };
}

} // namespace NumericCheck
