// The reading of the project description for the About box.
#include "FuzzInput.h"
#include "utilities/AboutBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = TextFile::lines(bytesOf(data, size));
    const AboutBox::Text about = AboutBox::compose(lines);
    FUZZ_CHECK(about.title.isEmpty() || about.title.startsWith(QStringLiteral("This Software ")));
    // Every detail line ends in the separator, and each is a whole line of the file.
    FUZZ_CHECK(about.text.isEmpty() || about.text.endsWith(QLatin1String(AboutBox::lineSeparator)));
    qsizetype shown = 0;
    for (const QString& line : lines)
        shown += line.size();
    FUZZ_CHECK(about.text.size() <= 10 * (shown + 2 * lines.size()));
    return 0;
}
