/*
 * A CsvWriter writes the rejected lines into a temporary file. saveAs finishes the writer, copies
 * that file into a WholeFile and commits it. It then leaves the temporary file's position at its
 * end, so later add() calls go on after the copied lines.
 */
#include "transfer/RejectedLines.h"

#include <QFileInfo>

#include "store/WholeFile.h"
#include "transfer/ImportHeader.h"
#include "transfer/TransferMember.h"

RejectedLines::RejectedLines() = default;
RejectedLines::~RejectedLines() = default;

bool RejectedLines::start() {
    // The writer, made on `*file_`, is let go before the file it writes to is replaced.
    writer_.reset();
    file_ = std::make_unique<QTemporaryFile>();
    error_.clear();
    if (!file_->open()) {
        error_ = file_->errorString();
        return false;
    }
    writer_ = std::make_unique<CsvWriter>(*file_);
    return true;
}

void RejectedLines::begin(const TransferMember& member) {
    // Without a successful start() there is no writer, and nothing is kept.
    if (writer_)
        writer_->writeLine(member.titles + QStringList{ImportHeader::reasonTitle()});
}

void RejectedLines::add(const Rejection& rejection, const QStringList& values) {
    if (writer_)
        writer_->writeLine(values + QStringList{rejection.reason});
}

QString RejectedLines::saveAs(const QString& path) {
    if (!writer_ || !writer_->finish())
        return writer_ ? writer_->errorString() : QStringLiteral("no lines were kept");
    if (QFileInfo(path).isDir())
        return QStringLiteral("it is a folder");
    WholeFile target(path);
    if (!target.open())
        return target.errorString();
    if (!file_->seek(0))
        return file_->errorString();
    while (!file_->atEnd()) {
        // Reads 1 << 20 = 1,048,576 bytes at a time. Any early return leaves the target
        // uncommitted.
        const QByteArray piece = file_->read(1 << 20);
        if (piece.isEmpty() && file_->error() != QFileDevice::NoError)
            return file_->errorString();
        if (target.write(piece) != piece.size())
            return target.errorString();
    }
    file_->seek(file_->size()); // further lines go after the others
    if (!target.commit())
        return target.errorString();
    return {};
}
