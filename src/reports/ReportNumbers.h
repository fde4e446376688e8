#pragma once

#include <QLocale>
#include <QString>

#include "store/NumberText.h"
#include "store/ReportQueries.h"

// Numbers as reports show them: money with two decimals in the workstation's format (grouped),
// quantities as the windows show them (NumberText). A value that is not a number shows as
// stored, followed by the mark.
class ReportNumbers {
public:
    // Follows a value that is not a number, which counts as 0.
    static constexpr QChar markChar{u'*'};
    static QString markNote() { return QStringLiteral("* Not a number: counted as 0."); }
    // Money of at least this size shows with an exponent, in as few characters as smaller money.
    static constexpr double largestPlainMoney = 1e11;

    ReportNumbers() : ReportNumbers(QLocale::system()) {}
    explicit ReportNumbers(const QLocale& locale);

    const QLocale& locale() const { return locale_; }

    QString money(double value) const;
    QString quantity(double value) const { return quantities_.format(value); }
    // A count of lines or items, grouped: "1,000,000".
    QString count(qint64 value) const { return locale_.toString(value); }

    // A number column's value: money() or quantity() of a number, else the stored text and the
    // mark.
    QString money(const ReportQueries::Number& number) const;
    QString quantity(const ReportQueries::Number& number) const;
    static QString marked(QStringView stored);

private:
    QLocale locale_;
    NumberText::Format quantities_;
};
