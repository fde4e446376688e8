#include "store/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// The shortest digits that read back as the same double, and where the decimal point goes:
// value = 0.<digits> x 10^point, digits without leading or trailing zeros.
struct Digits {
    bool negative = false;
    char digits[24] = {};
    int count = 0;
    int point = 0;
};

Digits shortestDigits(double value, int precision = -1) {
    char text[40];
    const auto written =
        precision < 0
            ? std::to_chars(text, text + sizeof text, value, std::chars_format::scientific)
            : std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision);
    // "-1.2345e+06"
    Digits d;
    const char* p = text;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p != written.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && d.count < int(sizeof d.digits))
            d.digits[d.count++] = *p;
    }
    int exponent = 0;
    if (p != written.ptr) {
        ++p;
        if (*p == '+')
            ++p;
        std::from_chars(p, written.ptr, exponent);
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    d.point = exponent + 1;
    return d;
}

// A number in its plain form, read without asking the workstation's format (which takes a lock
// for every character it looks up): an optional minus sign, digits without a leading zero, and
// optionally a point and more digits. nullopt for any other text, which the format then reads.
std::optional<double> parsePlain(QStringView text) {
    char buffer[48];
    const qsizetype size = text.size();
    if (size == 0 || size >= qsizetype(sizeof buffer))
        return std::nullopt;
    qsizetype i = 0;
    const auto isDigit = [&text](qsizetype at) { return text[at] >= u'0' && text[at] <= u'9'; };
    if (text[0] == u'-')
        ++i;
    const qsizetype integerStart = i;
    while (i < size && isDigit(i))
        ++i;
    const qsizetype integerDigits = i - integerStart;
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == u'0'))
        return std::nullopt;
    if (i < size && text[i] == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < size && isDigit(i))
            ++i;
        if (i == fractionStart)
            return std::nullopt;
    }
    if (i != size)
        return std::nullopt;
    for (qsizetype k = 0; k < size; ++k)
        buffer[k] = char(text[k].unicode());
    double value = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + size, value);
    if (error != std::errc() || end != buffer + size || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

namespace NumberText {

QLocale displayLocale() {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

Format::Format() : Format(QLocale::system()) {}

Format::Format(const QLocale& locale) : locale_(locale) {
    locale_.setNumberOptions(locale_.numberOptions() | QLocale::OmitGroupSeparator);
    decimalPoint_ = locale_.decimalPoint();
    negativeSign_ = locale_.negativeSign();
    const QString zero = locale_.zeroDigit();
    const char32_t zeroCode = zero.isEmpty() ? U'0' : zero.toUcs4().value(0, U'0');
    for (char32_t d = 0; d < 10; ++d) {
        const char32_t code = zeroCode + d;
        digits_[d] = QString::fromUcs4(&code, 1);
    }
    plain_ = zeroCode == U'0' && decimalPoint_ == QLatin1String(".") && negativeSign_ == QLatin1String("-");
}

QString Format::format(double value) const {
    if (!std::isfinite(value))
        return locale_.toString(value);
    if (value == 0.0)
        return digits_[0]; // also for -0
    // What the locale's 'f' with FloatingPointShortest writes, made here without its detour;
    // beyond 15 significant digits, all a double holds for sure, the value is rounded: what
    // arithmetic adds there (0.1 + 0.2 = 0.30000000000000004) is not shown.
    Digits d = shortestDigits(value);
    if (d.count > 15)
        d = shortestDigits(value, 14);
    QString shown;
    shown.reserve(d.point > 0 ? std::max(d.point, d.count) + 2 : d.count - d.point + 3);
    const auto put = [&](char c) {
        if (plain_)
            shown += QLatin1Char(c);
        else if (c == '-')
            shown += negativeSign_;
        else if (c == '.')
            shown += decimalPoint_;
        else
            shown += digits_[c - '0'];
    };
    if (d.negative)
        put('-');
    if (d.point <= 0) {
        put('0');
        put('.');
        for (int i = d.point; i < 0; ++i)
            put('0');
        for (int i = 0; i < d.count; ++i)
            put(d.digits[i]);
        return shown;
    }
    for (int i = 0; i < d.point; ++i)
        put(i < d.count ? d.digits[i] : '0');
    if (d.count > d.point) {
        put('.');
        for (int i = d.point; i < d.count; ++i)
            put(d.digits[i]);
    }
    return shown;
}

std::optional<double> Format::parse(const QString& text) const {
    if (plain_) {
        if (const std::optional<double> plain = parsePlain(text))
            return plain;
    }
    QString trimmed = text.trimmed();
    // Arabic, Persian and Hebrew formats write their signs with a direction mark that QLocale
    // does not take back when it reads a number ("\u061C-6" in Arabic): the marks only order
    // the text on the screen.
    trimmed.remove(QChar(0x061C)).remove(QChar(0x200E)).remove(QChar(0x200F));
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = locale_.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double Format::valueOf(const QString& text) const {
    return parse(text).value_or(0.0);
}

QString format(double value, const QLocale& locale) {
    return Format(locale).format(value);
}

std::optional<double> parse(const QString& text, const QLocale& locale) {
    return Format(locale).parse(text);
}

double valueOf(const QString& text, const QLocale& locale) {
    return Format(locale).valueOf(text);
}

} // namespace NumberText
