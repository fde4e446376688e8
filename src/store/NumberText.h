#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// Numbers as the windows show and take them: in the workstation's number format, without
// grouping, exponent or float artefacts (0.1 + 0.2 shows as 0.3, a million as 1000000). A
// number shows at most 15 significant digits, the digits a double holds for sure.
namespace NumberText {

// The workstation's number format (QLocale::system()) with grouping left out.
QLocale displayLocale();

// A number format made once and used for many numbers (a cursor's walk).
class Format {
public:
    // The workstation's number format, grouping left out.
    Format();
    explicit Format(const QLocale& locale);

    const QLocale& locale() const { return locale_; }

    QString format(double value) const;
    // The number a text stands for: blanks at both ends and direction marks ignored, grouping
    // separators and an exponent accepted. nullopt when the text is not a finite number
    // (empty, letters, "inf"). What format() writes reads back as the same number.
    std::optional<double> parse(const QString& text) const;
    // parse(), with 0 for a text that is not a number: what a numeric column stores.
    double valueOf(const QString& text) const;

private:
    QLocale locale_;
    bool plain_ = true; // digits 0-9, "." and "-": the C text needs no translation
    QString decimalPoint_;
    QString negativeSign_;
    QString digits_[10];
};

// The same, for one number in `locale`.
QString format(double value, const QLocale& locale);
std::optional<double> parse(const QString& text, const QLocale& locale);
double valueOf(const QString& text, const QLocale& locale);

} // namespace NumberText
