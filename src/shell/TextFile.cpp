#include "shell/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

#include "store/WholeFile.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page leaves undefined keep their
// own value, as Windows itself reads them.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString TextFile::decodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(cp1252High[byte - 0x80]) : QChar(char16_t(byte));
    }
    return text;
}

namespace {

// Lines end at CR LF, LF or a lone CR; a line end at the very end starts no further line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

// The start of a file: at most `limit` bytes of it, read only when it is a regular file.
struct Head {
    bool exists = false;
    QByteArray bytes;
    QString error;
    bool more = false; // the file holds more than `limit` bytes
    qint64 size = 0;   // its size, as far as it is known
};

QString couldNotRead(const QString& path, const QString& why) {
    return QStringLiteral("%1 could not be read: %2").arg(path, why);
}

void readFrom(QFile& file, qint64 limit, Head& head) {
    head.bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        head.bytes.clear();
        head.error = couldNotRead(file.fileName(), file.errorString());
        return;
    }
    if (head.bytes.size() > limit) {
        head.more = true;
        head.bytes.truncate(limit);
    }
    head.size = std::max(head.size, qint64(head.bytes.size()));
}

#ifdef Q_OS_UNIX
QString notAFile(const QString& path, mode_t mode) {
    const char* kind = "not a plain file";
    if (S_ISDIR(mode))
        kind = "a folder";
    else if (S_ISFIFO(mode))
        kind = "a named pipe";
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        kind = "a device";
    else if (S_ISSOCK(mode))
        kind = "a socket";
    return QStringLiteral("%1 is %2, not a text file.").arg(path, QLatin1String(kind));
}

// The file is looked at before it is opened, so no device is ever opened, and opened without
// waiting, so nothing that turns into a named pipe meanwhile can keep the program waiting; what
// was opened is looked at again. `exists` is false (and nothing said) when there is no such file.
QString openRegularFile(const QString& path, QFile& file, bool& exists) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    exists = false;
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {};
        exists = true;
        return couldNotRead(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    exists = true;
    if (!S_ISREG(info.st_mode))
        return notAFile(path, info.st_mode);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return couldNotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return notAFile(path, info.st_mode);
    }
    // Reads of a regular file never wait: the descriptor goes back to blocking reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return couldNotRead(path, file.errorString());
    }
    return {};
}

#else
QString openRegularFile(const QString& path, QFile& file, bool& exists) {
    const QFileInfo info(path);
    exists = info.exists();
    if (!exists)
        return {};
    if (!info.isFile())
        return info.isDir() ? QStringLiteral("%1 is a folder, not a text file.").arg(path)
                            : QStringLiteral("%1 is not a plain file, not a text file.").arg(path);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return couldNotRead(path, file.errorString());
    return {};
}
#endif

void readRegular(const QString& path, qint64 limit, Head& head) {
    QFile file;
    head.error = openRegularFile(path, file, head.exists);
    if (!head.exists || !head.error.isEmpty())
        return;
    head.size = file.size();
    readFrom(file, limit, head);
}

Head readHead(const QString& path, qint64 limit) {
    Head head;
    // A copy built into the program (":/shipped/..."): never a pipe or a device.
    if (path.startsWith(u':')) {
        QFile file(path);
        if (!file.exists())
            return head;
        head.exists = true;
        head.size = file.size();
        if (!file.open(QIODevice::ReadOnly)) {
            head.error = couldNotRead(path, file.errorString());
            return head;
        }
        readFrom(file, limit, head);
        return head;
    }
    readRegular(path, limit, head);
    return head;
}

} // namespace

namespace TextFile {

FileResult openRegular(const QString& path, QFile& file) {
    bool exists = false;
    const QString error = openRegularFile(path, file, exists);
    if (!exists)
        return FileResult::failed(couldNotRead(path, QStringLiteral("there is no such file")));
    return error.isEmpty() ? FileResult::done() : FileResult::failed(error);
}

QString decode(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Not UTF-8 after all, mark or no mark: the whole text is read in the one other encoding.
    return decodeWindows1252(bytes);
}

QStringList lines(QByteArrayView bytes) {
    return splitLines(decode(bytes));
}

std::optional<QString> firstLine(QByteArrayView head) {
    qsizetype end = 0;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n')
        ++end;
    if (end > firstLineLimit)
        return std::nullopt;
    // CR and LF are single bytes in both encodings and never part of a longer UTF-8 character,
    // so the line is decoded by itself, in one encoding.
    return decode(head.first(end));
}

ReadResult read(const QString& path, qint64 maxBytes) {
    ReadResult result;
    const Head head = readHead(path, maxBytes);
    result.exists = head.exists;
    result.error = head.error;
    if (!head.error.isEmpty())
        return result;
    if (head.more) {
        result.tooLarge = true;
        result.error = QStringLiteral("%1 is too large to read: it holds %2 bytes, and at most %3 are read.")
                           .arg(path)
                           .arg(std::max(head.size, maxBytes + 1))
                           .arg(maxBytes);
        return result;
    }
    result.lines = lines(head.bytes);
    return result;
}

LineResult readFirstLine(const QString& path) {
    LineResult result;
    // One byte more than the longest line: a line of exactly that length may end just there.
    const Head head = readHead(path, firstLineLimit + 1);
    result.exists = head.exists;
    result.error = head.error;
    if (!head.exists || !head.error.isEmpty())
        return result;
    const std::optional<QString> line = firstLine(head.bytes);
    if (!line) {
        result.error =
            QStringLiteral("The first line of %1 is longer than %2 bytes, so it cannot be a setting.")
                .arg(path)
                .arg(firstLineLimit);
        return result;
    }
    result.line = *line;
    return result;
}

FileResult writeWhole(const QString& path, const QString& text) {
    const auto failed = [&path](const QString& why) {
        const QString ended = why.endsWith(QLatin1Char('.')) ? why : why + QLatin1Char('.');
        return FileResult::failed(QStringLiteral("%1 could not be written: %2").arg(path, ended));
    };
    if (QFileInfo(path).isDir())
        return failed(QStringLiteral("it is a folder."));
    WholeFile file(path);
    if (!file.open())
        return failed(file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failed(file.errorString());
    return FileResult::done();
}

FileResult writeLine(const QString& path, const QString& line) {
    return writeWhole(path, line + QStringLiteral("\r\n"));
}

} // namespace TextFile
