#include "store/WholeFile.h"

#include <QFile>
#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Bytes gathered before they are handed to the system in one write.
constexpr qsizetype pieceSize = 256 * 1024;

// Makes the system write the file's bytes to the disk; 0 when done, else the system's error.
int syncToDisk(int handle) {
#ifdef Q_OS_WIN
    return _commit(handle) == 0 ? 0 : errno;
#else
    int result = 0;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    // A file system that cannot sync (some network shares) has written what it was given.
    return result == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
#endif
}

} // namespace

WholeFile::WholeFile(const QString& path) : path_(path), file_(path) {}

// Not committed: the temporary file goes with file_.
WholeFile::~WholeFile() = default;

QString WholeFile::reasonOf(int code) {
    if (code == ENOSPC)
        return QStringLiteral("the disk is full");
    return qt_error_string(code);
}

bool WholeFile::open() {
    failed_ = false;
    pending_.clear();
    // Unbuffered: every write reaches the system at once, and its failure is seen at once.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setErrorString(file_.errorString());
        return false;
    }
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool WholeFile::fail(const QString& reason) {
    failed_ = true;
    pending_.clear();
    setErrorString(reason);
    file_.cancelWriting();
    return false;
}

qint64 WholeFile::readData(char* data, qint64 maxSize) {
    Q_UNUSED(data)
    Q_UNUSED(maxSize)
    return -1;
}

qint64 WholeFile::writeData(const char* data, qint64 size) {
    if (failed_)
        return -1;
    pending_.append(data, size);
    if (pending_.size() >= pieceSize && !writeOut())
        return -1;
    return size;
}

bool WholeFile::writeOut() {
    qsizetype done = 0;
    while (done < pending_.size()) {
        // A write cut short by a full disk reports the part written and no error: the next one
        // writes nothing and says why.
        errno = 0;
        const qint64 written = file_.write(pending_.constData() + done, pending_.size() - done);
        if (written <= 0) {
            const int code = errno;
            if (code != 0)
                return fail(reasonOf(code));
            return fail(file_.error() == QFileDevice::ResourceError ? reasonOf(ENOSPC) : file_.errorString());
        }
        done += written;
    }
    pending_.resize(0); // keeps its room for the next piece
    return true;
}

bool WholeFile::commit() {
    if (failed_ || !isOpen())
        return false;
    if (!writeOut())
        return false;
    // Bytes the disk has no room for may only be found out when they are written to it.
    if (const int code = syncToDisk(file_.handle()); code != 0)
        return fail(reasonOf(code));
    QIODevice::close();
    if (!file_.commit()) {
        failed_ = true;
        setErrorString(file_.errorString());
        return false;
    }
    return true;
}

void WholeFile::cancel() {
    pending_.clear();
    file_.cancelWriting();
    QIODevice::close();
}

QString WholeFile::copy(const QString& source, const QString& target) {
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return from.errorString();
    WholeFile to(target);
    if (!to.open())
        return to.errorString();
    QByteArray piece(pieceSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = from.read(piece.data(), piece.size());
        if (read < 0)
            return from.errorString();
        if (read == 0)
            break;
        if (to.write(piece.constData(), read) != read)
            return to.errorString();
    }
    if (!to.commit())
        return to.errorString();
    return {};
}
