// The transfer-file reader on any bytes: it ends, never holds a line beyond its limit, numbers
// the lines in order, and takes a file for UTF-8 exactly when the decoder does.
#include <QBuffer>
#include <QStringDecoder>

#include "FuzzInput.h"
#include "transfer/TransferReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TransferReader reader(buffer);
    FUZZ_CHECK(reader.open());

    const QByteArrayView unmarked = QByteArrayView(bytes).startsWith("\xEF\xBB\xBF")
                                        ? QByteArrayView(bytes).sliced(3)
                                        : QByteArrayView(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(unmarked); // the decoder works when its result is taken
    Q_UNUSED(decoded);
    FUZZ_CHECK((reader.encoding() == TransferReader::Encoding::Utf8) == !utf8.hasError());

    const qint64 lineEnds = bytes.count('\n');
    TransferReader::Record record;
    qint64 last = 0;
    qint64 records = 0;
    while (reader.next(record)) {
        FUZZ_CHECK(record.line > last);
        FUZZ_CHECK(record.line <= lineEnds + 1);
        last = record.line;
        qsizetype held = 0;
        for (const QString& value : record.values)
            held += value.size();
        FUZZ_CHECK(held <= TransferReader::lineLimit);
        FUZZ_CHECK(!record.values.isEmpty() || !record.problem.isEmpty());
        FUZZ_CHECK(++records <= qint64(size));
    }
    FUZZ_CHECK(reader.errorString().isEmpty());
    FUZZ_CHECK(reader.position() == qint64(size));
    return 0;
}
