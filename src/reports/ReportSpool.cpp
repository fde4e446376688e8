/*
 * Keeps the pages of a report one after another in a temporary file as QDataStream records, and
 * reads any one of them back by its offset. add serializes a page in memory, writes it at end_ and
 * records where it starts in starts_. page takes the start of the next record, or end_ for the
 * last one, as the end of the record it reads. Every failure of the file throws ReportFileError
 * through fail.
 */
#include "reports/ReportSpool.h"

#include <QDataStream>
#include <QDir>
#include <algorithm>

namespace {

// One fixed stream version for writing and for reading, so that both sides agree on the encoding
// whatever the library's default is.
constexpr auto streamVersion = QDataStream::Qt_6_0;

} // namespace

// QTemporaryFile replaces the XXXXXX with a unique part.
ReportSpool::ReportSpool() : file_(QDir::temp().filePath(QStringLiteral("inventory-report-XXXXXX"))) {
    if (!file_.open())
        fail(QStringLiteral("made"));
}

void ReportSpool::fail(const QString& what) {
    throw ReportFileError(QStringLiteral("The temporary file of the report's pages %1 could not be %2: %3.")
                              .arg(file_.fileName(), what, file_.errorString()));
}

void ReportSpool::add(const ReportPage& page) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    // Record layout: line count; then for each line its kind, its mark as 0 or 1 and its cell
    // count, followed by each cell as UTF-8 bytes.
    out << quint32(page.lines.size());
    for (const ReportLine& line : page.lines) {
        out << quint8(line.kind) << quint8(line.marked) << quint32(line.cells.size());
        for (const QString& cell : line.cells)
            out << cell.toUtf8();
    }
    // The seek is needed because page() may have left the file position anywhere.
    if (!file_.seek(end_) || file_.write(bytes) != bytes.size())
        fail(QStringLiteral("written"));
    starts_.append(end_);
    end_ += bytes.size();
}

ReportPage ReportSpool::page(int index) {
    const qint64 start = starts_.at(index);
    const qint64 end = index + 1 < starts_.size() ? starts_.at(index + 1) : end_;
    // The flush makes the bytes still buffered from add reach the file before they are read.
    if (!file_.flush() || !file_.seek(start))
        fail(QStringLiteral("read"));
    const QByteArray bytes = file_.read(end - start);
    if (bytes.size() != end - start)
        fail(QStringLiteral("read"));
    QDataStream in(bytes);
    in.setVersion(streamVersion);
    ReportPage page;
    quint32 lines = 0;
    in >> lines;
    // The reserve is capped at 1000 lines and 64 cells, so a damaged count cannot force a huge
    // allocation; the loops stop once the stream reports an error.
    page.lines.reserve(std::min<quint32>(lines, 1000));
    for (quint32 i = 0; i < lines && in.status() == QDataStream::Ok; ++i) {
        quint8 kind = 0;
        quint8 marked = 0;
        quint32 cells = 0;
        in >> kind >> marked >> cells;
        ReportLine line{ReportLine::Kind(kind), {}, marked != 0};
        line.cells.reserve(std::min<quint32>(cells, 64));
        for (quint32 c = 0; c < cells && in.status() == QDataStream::Ok; ++c) {
            QByteArray cell;
            in >> cell;
            line.cells.append(QString::fromUtf8(cell));
        }
        page.lines.append(std::move(line));
    }
    if (in.status() != QDataStream::Ok)
        fail(QStringLiteral("read"));
    return page;
}
