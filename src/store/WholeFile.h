#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

// A file written whole or not at all (settings, help text, hand-off files, transfer files,
// reports, backup copies): the bytes go to a temporary file in the target's folder, which
// commit() renames over the target once every byte is on the disk. Until then, and when any
// step fails, the target stays as it was and the temporary file is removed.
//
// Every failed write is seen as one, and keeps its reason. (QSaveFile alone does neither: a
// write that runs out of room part way through is reported as done with no error, or its
// commit() succeeds with the file cut short, and its errorString() is then "Unknown error".)
// errorString() gives the reason as a message tells it: "the disk is full", or the system's own
// text ("Permission denied", "File too large").
class WholeFile : public QIODevice {
public:
    explicit WholeFile(const QString& path);
    ~WholeFile() override;
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    const QString& path() const { return path_; }
    // Opens the temporary file, write-only. False when it cannot be made (errorString()).
    bool open();
    // Puts every byte written in place of the target. False when that could not be done
    // (errorString()); the target is then as it was.
    bool commit();
    // True once a write failed (errorString() says why): nothing more is written.
    bool failed() const { return failed_; }
    // Writes nothing: the temporary file is removed, the target stays as it was.
    void cancel();

    // Copies the file `source` to `target` whole, as a WholeFile. Empty when done; else why not.
    static QString copy(const QString& source, const QString& target);
    // The reason a message gives for the system error `code` (errno): "the disk is full" when
    // the disk (or the user's share of it) has no room left, else the system's text.
    static QString reasonOf(int code);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Opened only as a whole file (open() above), never in another mode.
    using QIODevice::open;

    bool writeOut();
    bool fail(const QString& reason);

    QString path_;
    QSaveFile file_;
    QByteArray pending_;
    bool failed_ = false;
};
