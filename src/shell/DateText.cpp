#include "shell/DateText.h"

#include <QRegularExpression>
#include <QStringList>

namespace DateText {

namespace {

constexpr int firstYear = 1;
constexpr int lastYear = 9999;
// A two-digit year yy is 19yy from this year on, else 20yy.
constexpr int twoDigitCentury = 1930;

std::optional<QDate> checked(const QDate& date) {
    if (!date.isValid() || date.year() < firstYear || date.year() > lastYear)
        return std::nullopt;
    return date;
}

// Year first, "/" or "-" between the parts, one or two digits for the month and the day.
QRegularExpressionMatch matchYearFirst(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})$"));
    return pattern.match(text);
}

// The forms of the workstation's short date format a user may type: as it stands, with a
// four-digit year in place of a two-digit one, with one-digit days and months allowed.
QStringList shortForms(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    QStringList forms;
    const auto add = [&forms](const QString& form) {
        if (!forms.contains(form))
            forms.append(form);
    };
    const bool twoDigitYear = format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
    if (twoDigitYear)
        add(QString(format).replace(QLatin1String("yy"), QLatin1String("yyyy")));
    add(format);
    QString loose = format;
    loose.replace(QLatin1String("dd"), QLatin1String("d")).replace(QLatin1String("MM"), QLatin1String("M"));
    if (twoDigitYear)
        add(QString(loose).replace(QLatin1String("yy"), QLatin1String("yyyy")));
    add(loose);
    return forms;
}

std::optional<QDate> readShortForm(const QString& text, const QLocale& locale) {
    for (const QString& form : shortForms(locale)) {
        QDate date = locale.toDate(text, form);
        if (!date.isValid())
            continue;
        const bool twoDigitYear = !form.contains(QLatin1String("yyyy"));
        // Qt reads a two-digit year as 19yy.
        if (twoDigitYear && date.year() < twoDigitCentury)
            date = date.addYears(100);
        return checked(date);
    }
    return std::nullopt;
}

} // namespace

QString written(const QDate& date) {
    if (!date.isValid() || date.year() < 0 || date.year() > 9999)
        return QStringLiteral("%1/%2/%3")
            .arg(date.year(), 4, 10, QLatin1Char('0'))
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.day(), 2, 10, QLatin1Char('0'));
    // Made digit by digit: an import writes a million of them.
    int parts[3] = {};
    date.getDate(&parts[0], &parts[1], &parts[2]);
    char16_t text[10] = {};
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, parts[0], 4);
    text[4] = u'/';
    put(5, parts[1], 2);
    text[7] = u'/';
    put(8, parts[2], 2);
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

std::optional<QDate> read(const QString& text, const QLocale& locale) {
    // The stored form itself, read without a pattern: an import reads it a million times.
    if (text.size() == 10 && text.at(4) == u'/' && text.at(7) == u'/') {
        const auto digits = [&text](qsizetype from, qsizetype count) {
            int value = 0;
            for (qsizetype i = from; i < from + count; ++i) {
                const char16_t c = text.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                value = value * 10 + (c - u'0');
            }
            return value;
        };
        const int year = digits(0, 4);
        const int month = digits(5, 2);
        const int day = digits(8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return checked(QDate(year, month, day));
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch yearFirst = matchYearFirst(trimmed);
    if (yearFirst.hasMatch())
        return checked(QDate(yearFirst.captured(1).toInt(), yearFirst.captured(3).toInt(),
                             yearFirst.captured(4).toInt()));
    return readShortForm(trimmed, locale);
}

FieldCheck::Rule rule(std::function<QDate()> today) {
    return [today = std::move(today)](const QString& text) -> std::optional<FieldCheck::Correction> {
        if (const std::optional<QDate> date = read(text)) {
            const QString shown = written(*date);
            if (shown == text)
                return std::nullopt;
            return FieldCheck::Correction{shown, {}};
        }
        return FieldCheck::Correction{written(today()), invalidMessage()};
    };
}

} // namespace DateText
