#pragma once

#include <QString>

// The outcome of a step on a file (writing a settings file, a hand-off file, the help text, a
// transfer file): done, or not done, with a message for the user that names the file and what
// went wrong.
class [[nodiscard]] FileResult {
public:
    static FileResult done() { return FileResult(); }
    static FileResult failed(QString message) { return FileResult(std::move(message)); }

    bool ok() const { return !failed_; }
    // Why the step was not done; empty when it was.
    const QString& message() const { return message_; }

private:
    FileResult() = default;
    explicit FileResult(QString message) : failed_(true), message_(std::move(message)) {}

    bool failed_ = false;
    QString message_;
};
