// The decoding of text files: UTF-8, else Windows-1252, split into lines.
#include <QStringDecoder>

#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes = bytesOf(data, size);
    const QStringList lines = TextFile::lines(bytes);
    for (const QString& line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
    // Valid UTF-8 reads as UTF-8; anything else byte for byte, one character per byte.
    const QString text = TextFile::decode(bytes);
    const QByteArrayView unmarked = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(unmarked);
    if (!utf8.hasError())
        FUZZ_CHECK(text == asUtf8);
    else
        FUZZ_CHECK(text.size() == unmarked.size());
    return 0;
}
