#pragma once

#include <QList>
#include <QString>
#include <QTemporaryFile>
#include <stdexcept>

#include "reports/ReportLine.h"

// A file of the report that could not be written or read (the pages of a report, a PDF file);
// its text names the file and says why.
class ReportFileError : public std::runtime_error {
public:
    explicit ReportFileError(QString message)
        : std::runtime_error(message.toStdString()), message_(std::move(message)) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The pages of a made report, kept in a temporary file of their own (removed with the object),
// so that a report of any length holds in memory only the page at hand.
class ReportSpool {
public:
    // Throws ReportFileError when no temporary file can be made.
    ReportSpool();
    ReportSpool(const ReportSpool&) = delete;
    ReportSpool& operator=(const ReportSpool&) = delete;

    // Adds the next page. Throws ReportFileError.
    void add(const ReportPage& page);
    int pageCount() const { return int(starts_.size()); }
    // Page `index` (0-based) as it was added. Throws ReportFileError.
    ReportPage page(int index);

private:
    [[noreturn]] void fail(const QString& what);

    QTemporaryFile file_;
    QList<qint64> starts_; // where each page begins in the file
    qint64 end_ = 0;
};
