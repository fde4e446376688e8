#pragma once

// Reading comma-separated text as a spreadsheet or database import does (RFC 4180): fields
// separated by commas, records by CR LF; a field in double quotes may hold commas, line ends
// and doubled quotes. The bytes are UTF-8.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline QList<QStringList> readCsv(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            ++i;
            record << field;
            field.clear();
            records << record;
            record.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !record.isEmpty())
        records << (record << field);
    return records;
}

// The values of one line of a transfer file: every value is followed by a comma, so the field
// after the last comma is empty and not a value.
inline QStringList valuesOf(QStringList record) {
    if (!record.isEmpty() && record.last().isEmpty())
        record.removeLast();
    return record;
}
