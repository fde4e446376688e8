// The help viewer's topic scan: the line of the help text scrolled to the top for a marker.
#include "FuzzInput.h"
#include "help/TopicScan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [marker, help] = twoTextsOf(data, size);
    const QStringList lines = TextFile::lines(help.toUtf8());
    const qsizetype top = TopicScan::topLine(lines, marker);
    FUZZ_CHECK(top >= 0);
    FUZZ_CHECK(top == 0 || top < lines.size());
    if (top > 0)
        FUZZ_CHECK(lines.at(top).contains(marker));
    // No later line holds it.
    for (qsizetype i = top + 1; i < lines.size() && !marker.isEmpty(); ++i)
        FUZZ_CHECK(!lines.at(i).contains(marker));
    return 0;
}
