/*
 * Recognizes the header line of a transfer file. It strips an empty last value and then a trailing
 * Reason title, and looks for the member whose titles match the rest, in count and in order.
 * refusal lists every member's header for a file that matches none.
 */
#include "transfer/ImportHeader.h"

#include "transfer/TransferMember.h"

namespace ImportHeader {

namespace {

bool sameTitle(const QString& value, const QString& title) {
    return value.trimmed().compare(title, Qt::CaseInsensitive) == 0;
}

} // namespace

Match match(const QStringList& values) {
    Match found;
    QStringList titles = values;
    // The empty value goes first, so a rejected-lines file written with a trailing comma (titles,
    // Reason, empty) still matches.
    if (!titles.isEmpty() && titles.constLast().trimmed().isEmpty()) {
        titles.removeLast();
        found.trailingComma = true;
    }
    if (!titles.isEmpty() && sameTitle(titles.constLast(), reasonTitle())) {
        titles.removeLast();
        found.reasonColumn = true;
    }
    for (const TransferMember* member : TransferMembers::all()) {
        if (titles.size() != member->titles.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < titles.size() && same; ++i)
            same = sameTitle(titles.at(i), member->titles.at(i));
        if (same) {
            found.member = member;
            return found;
        }
    }
    // No member matched: the flags set above are dropped too, so the caller sees only a null
    // member.
    return {};
}

QString refusal() {
    QString text = QStringLiteral("Its first line is not the header of a transfer file. These are taken:");
    for (const TransferMember* member : TransferMembers::all())
        text += QStringLiteral("\n%1: %2,").arg(member->holds, member->titles.join(QLatin1Char(',')));
    return text;
}

} // namespace ImportHeader
