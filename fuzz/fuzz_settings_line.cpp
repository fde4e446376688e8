// The line of a settings file: the first line, at most TextFile::firstLineLimit bytes of it.
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes = bytesOf(data, size);
    const std::optional<QString> line = TextFile::firstLine(bytes);
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    if (!line) {
        FUZZ_CHECK(end > TextFile::firstLineLimit);
        return 0;
    }
    FUZZ_CHECK(end <= TextFile::firstLineLimit);
    FUZZ_CHECK(!line->contains(u'\r') && !line->contains(u'\n'));
    FUZZ_CHECK(line->size() <= end); // never more characters than bytes
    // A file in one encoding throughout: the first of the lines the whole file reads as.
    if (bytes.isValidUtf8())
        FUZZ_CHECK(*line == TextFile::lines(bytes).value(0));
    return 0;
}
