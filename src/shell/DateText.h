#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

#include "shell/FieldCheck.h"

// Dates as the goods-received lines keep them: always written "yyyy/mm/dd"; read from what a
// user types.
namespace DateText {

inline QString invalidMessage() {
    return QStringLiteral("Invalid Date entered today used");
}

// "2013/01/05": four-digit year, two-digit month and day.
QString written(const QDate& date);

// The date a text stands for, blanks at both ends ignored: "yyyy/mm/dd" (also with a one-digit
// month or day, "2013/1/5"), ISO "yyyy-mm-dd", or the workstation's own short date form
// (`locale`), where a year of four digits is taken too and a two-digit year means 1930 to 2029.
// nullopt for a text that is no date, a date that does not exist ("2013/02/30") and a year
// that is not written with four digits in "yyyy/mm/dd" (before 1 or after 9999).
std::optional<QDate> read(const QString& text, const QLocale& locale = QLocale::system());

// The date check of a date field (FieldCheck): a text that reads as a date is written
// "yyyy/mm/dd"; any other text becomes `today()` with invalidMessage().
FieldCheck::Rule rule(std::function<QDate()> today = &QDate::currentDate);

} // namespace DateText
