/*
 * Reads one selection list, the Stock or the Supplier table, in keyset pages, and counts its
 * entries. addFrom and addTo turn boundary entries into conditions with bound values. where puts
 * the optional supplier filter in front of them. read and countWhere bind the supplier value
 * first, then the conditions' values in order, then limit and offset, so a new condition must push
 * its values in the order of its placeholders. The constructor fixes the table and columns and
 * sets lead_ only for vendors; every method checks lead_ to choose the key-only order or the order
 * of lead, then key.
 */
#include "store/ListPages.h"

#include <QStringList>
#include <algorithm>

#include "store/Database.h"
#include "store/ListEntries.h"
#include "store/SqlText.h"

namespace {

// Entries read at a time while looking for a text.
constexpr int searchPage = 32;

// The part of a typed prefix that the order's first column of a matching entry starts with:
// the text before its first "|", without blanks at its end.
QString orderPrefix(const QString& prefix) {
    // indexOf gives -1 when there is no "|", and left(-1) keeps the whole text: "Acme Ltd | S1"
    // gives "Acme Ltd", and "Acme" stays "Acme".
    QString head = prefix.left(prefix.indexOf(QLatin1Char('|')));
    while (head.endsWith(QLatin1Char(' ')))
        head.chop(1);
    return head;
}

} // namespace

ListPages::ListPages(std::shared_ptr<Database> db, bool vendors, bool trimmed,
                     std::optional<QString> supplier)
    : db_(std::move(db)), vendors_(vendors), trimmed_(trimmed), supplier_(std::move(supplier)) {
    if (vendors_) {
        table_ = SqlText::quoted(QStringLiteral("Supplier"));
        keyColumn_ = SqlText::quoted(QStringLiteral("SupplierID"));
        shownColumn_ = SqlText::quoted(QStringLiteral("AddressLine1"));
        // Only vendors get a lead; for stock lists lead_ stays empty, which selects the one-column
        // conditions, order and comparison everywhere.
        lead_ = db_->engine().ignoringCase(shownColumn_);
    } else {
        table_ = SqlText::quoted(QStringLiteral("Stock"));
        keyColumn_ = SqlText::quoted(QStringLiteral("StockRef"));
        shownColumn_ = SqlText::quoted(QStringLiteral("Description"));
    }
}

ListPages ListPages::stock(std::shared_ptr<Database> db, bool trimmed, std::optional<QString> supplier) {
    return ListPages(std::move(db), false, trimmed, std::move(supplier));
}

ListPages ListPages::vendors(std::shared_ptr<Database> db) {
    return ListPages(std::move(db), true, false, std::nullopt);
}

ListPages::Entry ListPages::entryOf(const QString& key, const QString& shownColumn) const {
    if (vendors_)
        return {ListEntries::vendorEntry(shownColumn, key), key, shownColumn};
    // Stock entries carry an empty lead, matching the empty lead_ of stock lists.
    return {ListEntries::stockEntry(key, shownColumn, trimmed_), key, {}};
}

QString ListPages::where(const QStringList& conditions) const {
    QStringList all = conditions;
    if (supplier_)
        all.prepend(SqlText::quoted(QStringLiteral("Supplier")) + QLatin1String(" = ?"));
    // With no condition and no supplier the statement gets no WHERE at all.
    return all.isEmpty() ? QString() : QLatin1String(" WHERE ") + all.join(QLatin1String(" AND "));
}

// Conditions that keep the entries from `from` on: over the index, a range of its first column.
void ListPages::addFrom(QStringList& conditions, QVariantList& values, From from) const {
    if (from.entry == nullptr)
        return;
    const QString keyCompare = keyColumn_ + (from.inclusive ? QLatin1String(" >= ?") : QLatin1String(" > ?"));
    if (lead_.isEmpty()) {
        conditions << keyCompare;
        values << from.entry->key;
        return;
    }
    // Example: from lead "acme", key "S5", not inclusive gives lead >= ? AND (lead > ? OR
    // SupplierID > ?), bound "acme", "acme", "S5". The first condition alone bounds the range; the
    // second drops the earlier keys of the same lead.
    conditions << lead_ + QLatin1String(" >= ?")
               << QLatin1String("(") + lead_ + QLatin1String(" > ? OR ") + keyCompare + QLatin1String(")");
    values << from.entry->lead << from.entry->lead << from.entry->key;
}

void ListPages::addTo(QStringList& conditions, QVariantList& values, const Entry* to) const {
    if (to == nullptr)
        return;
    if (lead_.isEmpty()) {
        conditions << keyColumn_ + QLatin1String(" < ?");
        values << to->key;
        return;
    }
    // The same shape as addFrom, but `to` itself is never included: entries of `to`'s lead qualify
    // only with a smaller key.
    conditions << lead_ + QLatin1String(" <= ?")
               << QLatin1String("(") + lead_ + QLatin1String(" < ? OR ") + keyColumn_ +
                      QLatin1String(" < ?)");
    values << to->lead << to->lead << to->key;
}

QList<ListPages::Entry> ListPages::read(const QStringList& conditions, const QVariantList& values,
                                        bool descending, int limit, int offset) const {
    // Both columns take the same direction, so a descending read walks the order exactly
    // backwards.
    const QLatin1String direction = descending ? QLatin1String(" DESC") : QLatin1String("");
    QString order = keyColumn_ + direction;
    if (!lead_.isEmpty())
        order = lead_ + direction + QLatin1String(", ") + order;
    const QString sql = QLatin1String("SELECT ") + keyColumn_ + QLatin1String(", ") + shownColumn_ +
                        QLatin1String(" FROM ") + table_ + where(conditions) + QLatin1String(" ORDER BY ") +
                        order + QLatin1String(" LIMIT ? OFFSET ?");
    QVariantList bound;
    if (supplier_)
        bound << *supplier_;
    // The same order as the placeholders: where puts the supplier condition first, the conditions'
    // values follow, and LIMIT and OFFSET come last.
    bound << values << limit << offset;
    QList<Entry> entries;
    entries.reserve(limit);
    db_->readRows(sql, bound, [&](const Engine::Row& row) {
        entries.append(entryOf(row.text(0).toString(), row.text(1).toString()));
    });
    return entries;
}

int ListPages::countWhere(const QStringList& conditions, const QVariantList& values) const {
    QVariantList bound;
    if (supplier_)
        bound << *supplier_;
    bound << values;
    int count = 0;
    db_->readRows(QLatin1String("SELECT count(*) FROM ") + table_ + where(conditions), bound,
                  [&count](const Engine::Row& row) { count = int(row.number(0)); });
    return count;
}

int ListPages::count() const {
    return countWhere({}, {});
}

QList<ListPages::Entry> ListPages::after(From from, const Entry* to, int limit, int offset) const {
    QStringList conditions;
    QVariantList values;
    addFrom(conditions, values, from);
    addTo(conditions, values, to);
    return read(conditions, values, false, limit, offset);
}

QList<ListPages::Entry> ListPages::before(const Entry* to, const Entry* from, int limit) const {
    QStringList conditions;
    QVariantList values;
    // Here `from` is always excluded, unlike in after(), where the caller chooses.
    addFrom(conditions, values, {from, false});
    addTo(conditions, values, to);
    // Example: entries A to J, `to` = J, limit 3. The read returns I, H, G, which are reversed to
    // G, H, I, the three entries nearest `to`.
    QList<Entry> entries = read(conditions, values, true, limit, 0);
    std::reverse(entries.begin(), entries.end());
    return entries;
}

int ListPages::countBetween(const Entry* from, const Entry* to) const {
    if (lead_.isEmpty()) {
        QStringList conditions;
        QVariantList values;
        addFrom(conditions, values, {from, false});
        addTo(conditions, values, to);
        return countWhere(conditions, values);
    }
    // Counted in parts that each are one range of the index, so that each entry counted is
    // compared once: the entries of `from`'s lead after it, those of `to`'s lead before it, and
    // every entry of the leads between.
    const QString sameLead = lead_ + QLatin1String(" = ?");
    // When both ends share one lead, a single count of that lead's keys strictly between them
    // suffices; the leads are compared as the engine compares keys.
    if (from != nullptr && to != nullptr && db_->engine().compareKeys(from->lead, to->lead) == 0)
        return countWhere({sameLead, keyColumn_ + QLatin1String(" > ?"), keyColumn_ + QLatin1String(" < ?")},
                          {from->lead, from->key, to->key});
    QStringList conditions;
    QVariantList values;
    int count = 0;
    if (from != nullptr) {
        count += countWhere({sameLead, keyColumn_ + QLatin1String(" > ?")}, {from->lead, from->key});
        // The leads strictly between the ends form the last part. With one end null it runs open
        // to the list's start or end, and with both null it counts the whole list.
        conditions << lead_ + QLatin1String(" > ?");
        values << from->lead;
    }
    if (to != nullptr) {
        count += countWhere({sameLead, keyColumn_ + QLatin1String(" < ?")}, {to->lead, to->key});
        conditions << lead_ + QLatin1String(" < ?");
        values << to->lead;
    }
    return count + countWhere(conditions, values);
}

std::optional<ListPages::Entry> ListPages::find(const QString& key) const {
    // Limit 1: no two entries share a key, so at most one entry matches.
    const QList<Entry> found = read({keyColumn_ + QLatin1String(" = ?")}, {key}, false, 1, 0);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// The entries whose text starts with `prefix` are among those whose first order column starts
// with orderPrefix(prefix), which come in the list's order from that text on, before the first
// entry the engine finds past it (Engine::passedPrefix).
std::optional<ListPages::Entry> ListPages::firstStartingWith(const QString& prefix, const Entry* from) const {
    const QString head = orderPrefix(prefix);
    // The column that starts the order gets `head` and the other column stays empty, giving a
    // starting point for the prefix.
    Entry lowest;
    (lead_.isEmpty() ? lowest.key : lowest.lead) = head;
    // `from` is used only when it stands past that starting point; otherwise the search begins at
    // the prefix.
    Entry next = from != nullptr && compare(*from, lowest) > 0 ? *from : lowest;
    bool inclusive = true;
    for (;;) {
        // The first page includes its start, so `from` itself can match; each later page continues
        // after the last entry read.
        const QList<Entry> page = after({&next, inclusive}, nullptr, searchPage);
        for (const Entry& entry : page) {
            const QString& column = lead_.isEmpty() ? entry.key : entry.lead;
            // Once the engine reports that the order column has passed the prefix, no later entry
            // can match, so the search ends without reading further.
            if (db_->engine().passedPrefix(column, head))
                return std::nullopt;
            if (entry.text.startsWith(prefix, Qt::CaseInsensitive))
                return entry;
        }
        // A page shorter than searchPage means the list has no more entries.
        if (page.size() < searchPage)
            return std::nullopt;
        next = page.last();
        inclusive = false;
    }
}

int ListPages::compare(const Entry& a, const Entry& b) const {
    const Engine& engine = db_->engine();
    if (!lead_.isEmpty()) {
        // Equal leads fall through to the key, the order's second column.
        if (const int lead = engine.compareKeys(a.lead, b.lead))
            return lead;
    }
    return engine.compareKeys(a.key, b.key);
}

void ListPages::reading(const std::function<void()>& work) const {
    db_->reading(work);
}
