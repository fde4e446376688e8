/*
 * Turns the values of one line of a transfer file into the texts and numbers to be stored, or into
 * the first Rejection found. ImportTarget is built once per member and maps each written table
 * column to its file column. LineCheck checks each line against that map column by column, then
 * rebuilds a goods-received line's Transaction ID from its Stock ID and date. newKeyTooLong and
 * shown serve the later checks that need the database.
 */
#include "transfer/ImportLine.h"

#include "shell/DateText.h"
#include "store/Schema.h"
#include "transfer/TransferMember.h"

namespace {

using Rule = ImportColumn::Rule;

Rejection rejection(qint64 line, const QString& column, const QString& value, const QString& reason) {
    return {line, column, value, reason};
}

QString tooLong(int width) {
    return QStringLiteral("it is longer than the %1 characters the windows take").arg(width);
}

} // namespace

// Counts UTF-16 units less one per low surrogate, so a surrogate pair counts once: "a" followed by
// one character outside the basic plane is 3 units, one of them low, giving 2.
qsizetype characterCount(QStringView text) {
    qsizetype count = text.size();
    for (const QChar c : text) {
        if (c.isLowSurrogate())
            --count;
    }
    return count;
}

// Derived columns get no place in columns, so keyAt and lineStockAt index columns, not the file:
// for file columns Derived, Key, Text, keyAt is 0 and fileColumn is {1, 2}.
ImportTarget::ImportTarget(const TransferMember& of) : member(&of), table(of.table) {
    for (qsizetype i = 0; i < of.columns.size(); ++i) {
        const ImportColumn& column = of.columns.at(i);
        if (column.rule == Rule::Derived)
            continue;
        if (column.rule == Rule::Key || column.rule == Rule::LineKey) {
            keyAt = int(columns.size());
            keyColumn = column.column;
        }
        if (column.rule == Rule::LineStock)
            lineStockAt = int(columns.size());
        columns.append(column.column);
        fileColumn.append(int(i));
        isNumber.append(column.rule == Rule::Number);
    }
}

LineCheck::LineCheck(const ImportTarget& target, bool reasonColumn, const QLocale& locale)
    : target_(target), expected_(int(target.member->titles.size()) + (reasonColumn ? 1 : 0)),
      numbers_(locale), locale_(locale) {}

std::variant<CheckedLine, Rejection> LineCheck::check(qint64 line, const QStringList& values,
                                                      bool quoted) const {
    const TransferMember& member = *target_.member;
    // Every value followed by a comma leaves an empty value after the last one.
    qsizetype count = values.size();
    // Only one empty trailing value is dropped. With 3 expected, "a,b,c," gives 4 values and is
    // counted as 3, while "a,b,c,," gives 5, is counted as 4, and is rejected.
    if (count > expected_ && values.constLast().isEmpty())
        --count;
    if (count != expected_) {
        QString reason = QStringLiteral("it has %1 values where %2 are expected").arg(count).arg(expected_);
        // The hint is given only when no value on the line was quoted, since a quoted comma would
        // not have split the value.
        if (count > expected_ && !quoted)
            reason += QStringLiteral(": in a file without quotes a value that holds a comma is split in "
                                     "two; put that value in double quotes, or take the comma out");
        return rejection(line, {}, {}, reason);
    }

    CheckedLine checked;
    checked.line = line;
    QString date;
    QString dateAsTyped;
    QString lineKeyValue;
    // Loops over target columns, not file columns, so a Reason column and Derived columns are
    // never read; texts and numbers stay aligned with target columns, with 0 as the number of a
    // non-number column.
    for (qsizetype c = 0; c < target_.columns.size(); ++c) {
        const int at = target_.fileColumn.at(c);
        const ImportColumn& rule = member.columns.at(at);
        const QString& title = member.titles.at(at);
        const QString& value = values.at(at);
        QString stored = value;
        double number = 0;
        switch (rule.rule) {
        case Rule::Key:
            if (value.trimmed().isEmpty())
                return rejection(line, title, value, QStringLiteral("the key is empty"));
            stored = value.toUpper();
            break;
        case Rule::LineStock:
            stored = value.trimmed().toUpper();
            if (stored.isEmpty())
                return rejection(line, title, value, QStringLiteral("the Stock ID is empty"));
            if (rule.width > 0 && characterCount(stored) > rule.width)
                return rejection(line, title, value, tooLong(rule.width));
            checked.lineStock = stored;
            break;
        case Rule::Text:
            if (rule.width > 0 && characterCount(value) > rule.width)
                return rejection(line, title, value, tooLong(rule.width));
            break;
        case Rule::Number:
            if (const std::optional<double> parsed = numbers_.parse(value))
                number = *parsed;
            else
                return rejection(line, title, value, QStringLiteral("it is not a number"));
            break;
        case Rule::Date:
            if (const std::optional<QDate> read = DateText::read(value, locale_))
                stored = DateText::written(*read);
            else
                return rejection(line, title, value, QStringLiteral("it is not a date"));
            // The stored form is kept for the rebuilt Transaction ID, and the text as typed for
            // the second spelling accepted below.
            date = stored;
            dateAsTyped = value;
            break;
        case Rule::LineKey:
            // A LineKey value is checked only after the loop, once the Stock ID and date it must
            // repeat are both known.
            lineKeyValue = value;
            break;
        case Rule::Derived:
            break;
        }
        checked.texts.append(stored);
        checked.numbers.append(number);
    }
    if (target_.lineStockAt >= 0) {
        // Add Line makes the Transaction ID of the trimmed Stock ID and the date as stored.
        const QString key = checked.lineStock + date;
        const int at = target_.fileColumn.at(target_.keyAt);
        const QString trimmed = lineKeyValue.trimmed();
        if (trimmed.isEmpty())
            return rejection(line, member.titles.at(at), lineKeyValue, QStringLiteral("the key is empty"));
        // Also taken: the date as the file writes it, where that is not the stored form.
        const auto asTyped = [&] { return checked.lineStock + dateAsTyped.trimmed(); };
        // Case and blanks around the given ID are ignored. Whichever spelling matched, the ID
        // rebuilt from the stored date is what is kept, so two spellings of one date give one key.
        if (trimmed.compare(key, Qt::CaseInsensitive) != 0 &&
            trimmed.compare(asTyped(), Qt::CaseInsensitive) != 0)
            return rejection(line, member.titles.at(at), lineKeyValue,
                             QStringLiteral("it is not the Stock ID followed by the Date (%1)").arg(key));
        checked.texts[target_.keyAt] = key;
    }
    checked.key = checked.texts.at(target_.keyAt);
    return checked;
}

std::optional<Rejection> LineCheck::newKeyTooLong(const CheckedLine& line) const {
    const int at = target_.fileColumn.at(target_.keyAt);
    const ImportColumn& rule = target_.member->columns.at(at);
    // Only a Key column with a nonzero width is checked; for a LineKey column this always returns
    // nullopt.
    if (rule.rule != Rule::Key || rule.width == 0 || characterCount(line.key) <= rule.width)
        return std::nullopt;
    return Rejection{line.line, target_.member->titles.at(at), line.key,
                     QStringLiteral("it is longer than the %1 characters the windows take for a new record")
                         .arg(rule.width)};
}

QString LineCheck::shown(const CheckedLine& line, int column) const {
    // A number column is shown from its parsed value, not the file's text, so two spellings of one
    // number compare as one shown text.
    return target_.isNumber.at(column) ? numbers_.format(line.numbers.at(column)) : line.texts.at(column);
}
