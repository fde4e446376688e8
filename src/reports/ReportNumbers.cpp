#include "reports/ReportNumbers.h"

#include <cmath>
#include <limits>

#include "reports/ReportText.h"

ReportNumbers::ReportNumbers(const QLocale& locale) : locale_(locale), quantities_(locale) {}

QString ReportNumbers::money(double value) const {
    if (!std::isfinite(value))
        return locale_.toString(value);
    if (std::abs(value) >= largestPlainMoney)
        return locale_.toString(value, 'g', 6);
    // Rounded first, so that what rounds to nothing shows as 0.00, never as -0.00. A value
    // written with a half cent (2.675, held a little under it) rounds up, as written.
    double cents = std::round(value * 100 * (1 + 8 * std::numeric_limits<double>::epsilon()));
    if (cents == 0)
        cents = 0;
    return locale_.toString(cents / 100, 'f', 2);
}

QString ReportNumbers::money(const ReportQueries::Number& number) const {
    return number.isNumber ? money(number.value) : marked(number.stored);
}

QString ReportNumbers::quantity(const ReportQueries::Number& number) const {
    return number.isNumber ? quantity(number.value) : marked(number.stored);
}

QString ReportNumbers::marked(QStringView stored) {
    const QString shown = ReportText::oneLine(stored.trimmed());
    return shown.isEmpty() ? QString(markChar) : shown + QLatin1Char(' ') + markChar;
}
