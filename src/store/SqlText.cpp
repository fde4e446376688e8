#include "store/SqlText.h"

#include <QStringList>

namespace SqlText {

QString quoted(const QString& identifier) {
    QString text = identifier;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString quotedList(const QStringList& identifiers) {
    QStringList quotedNames;
    quotedNames.reserve(identifiers.size());
    for (const QString& name : identifiers)
        quotedNames.append(quoted(name));
    return quotedNames.join(QLatin1String(", "));
}

QString placeholders(qsizetype count) {
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
    return text;
}

} // namespace SqlText
