// The reading of typed dates: a text that reads as a date is written "yyyy/mm/dd", and that
// reads back as the same date.
#include "FuzzInput.h"
#include "shell/DateText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QLocale formats[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany)};
    const QString text = textOf(data, size);
    for (const QLocale& locale : formats) {
        const std::optional<QDate> date = DateText::read(text, locale);
        if (!date)
            continue;
        FUZZ_CHECK(date->isValid());
        FUZZ_CHECK(date->year() >= 1 && date->year() <= 9999);
        const QString written = DateText::written(*date);
        FUZZ_CHECK(written.size() == 10);
        FUZZ_CHECK(DateText::read(written, locale) == date);
    }
    return 0;
}
