#pragma once

// The text of a PDF file as pdftotext (poppler-utils) reads it, and whether a file is a whole PDF.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

inline bool hasPdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of every page, laid out as on the page; empty when pdftotext cannot read the file.
inline QString pdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// True for a file that begins as a PDF file does and ends with its end-of-file mark.
inline bool isWholePdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}
