// The numeric check of quantity and value fields, in a workstation format with "." and one with
// ",": a text that passes stands for a number that shows and reads back as itself.
#include "FuzzInput.h"
#include "shell/NumericCheck.h"
#include "store/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QLocale formats[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::Arabic, QLocale::Egypt)};
    const QString text = textOf(data, size);
    for (const QLocale& locale : formats) {
        const std::optional<double> value = NumberText::parse(text, locale);
        FUZZ_CHECK(NumericCheck::isNumeric(text, locale) == value.has_value());
        if (!value)
            continue;
        FUZZ_CHECK(std::isfinite(*value));
        const QString shown = NumberText::format(*value, locale);
        const std::optional<double> again = NumberText::parse(shown, locale);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(NumberText::format(*again, locale) == shown);
    }
    return 0;
}
