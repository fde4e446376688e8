#pragma once

// The text of a PDF file as pdftotext (poppler-utils) reads it, and whether a file is a whole PDF.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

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

// What poppler says is wrong with a PDF file (a damaged cross-reference table, a font it cannot
// load) while it reads its text and draws its first page; empty when it says nothing.
inline QString pdfComplaints(const QString& path) {
    QString said;
    for (const QStringList& arguments :
         {QStringList{path, QStringLiteral("-")},
          QStringList{QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"), QStringLiteral("1"),
                      QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), path, path}}) {
        QProcess process;
        process.start(arguments.size() == 2 ? QStringLiteral("pdftotext") : QStringLiteral("pdftoppm"),
                      arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            said += QStringLiteral("%1 failed. ").arg(process.program());
        said += QString::fromUtf8(process.readAllStandardError());
    }
    return said;
}

// The value of `field` ("Producer") in what pdfinfo says of a PDF file.
inline QString pdfInfo(const QString& path, const QString& field) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// True for a file that begins as a PDF file does and ends with its end-of-file mark.
inline bool isWholePdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}
