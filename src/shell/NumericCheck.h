#pragma once

#include <QLocale>
#include <QString>

#include "shell/FieldCheck.h"

// The numeric field check of the quantity and value fields.
//
// A text is numeric when it reads as a finite number in the workstation's number format:
// blanks at both ends ignored, an optional sign, digits with the decimal and grouping
// separators, an optional exponent. An empty text is not numeric. A text that is not numeric
// becomes "0", and "Non Numeric data entered Zero Used" is shown.
namespace NumericCheck {

inline QString message() {
    return QStringLiteral("Non Numeric data entered Zero Used");
}
bool isNumeric(const QString& text, const QLocale& locale = QLocale::system());
// The rule for FieldCheck::watch.
FieldCheck::Rule rule();

} // namespace NumericCheck
