#include "store/StoredList.h"

#include <QStringList>
#include <algorithm>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"

namespace {

// Entries read at a time while looking for a text.
constexpr int searchPage = 32;

// The place of an entry in the list's order as a number, for estimates: its text as the digits
// of a fraction, one digit a character, in base 71 (0: the text ends; 1 to 69: the printable ASCII
// characters with letters folded to lower case, as keys compare, so that no digit stands for an
// upper-case letter; 70: any other). Eight digits after the part two texts share tell them apart
// well and fit a double exactly.
constexpr int base = 71;
constexpr int digitsCompared = 8;
constexpr int lettersFolded = 'Z' - 'A' + 1;

int digitOf(QChar c) {
    char16_t unit = c.unicode();
    if (unit < 0x20)
        return 1;
    if (unit < u'A')
        return unit - 0x1f;
    if (unit <= u'Z')
        unit = char16_t(unit + (u'a' - u'A'));
    return unit <= 0x7e ? unit - 0x1f - lettersFolded : base - 1;
}

QChar characterOf(int digit) {
    if (digit >= base - 1)
        return QChar(0xff);
    const int unit = digit + 0x1f;
    return QChar(char16_t(unit < u'A' ? unit : unit + lettersFolded));
}

double valueFrom(const QList<int>& digits, qsizetype first) {
    double value = 0;
    double scale = 1;
    for (qsizetype i = first; i < first + digitsCompared; ++i) {
        scale /= base;
        value += double(i < digits.size() ? digits.at(i) : 0) * scale;
    }
    return value;
}

// The part of a typed prefix that the order's first column of a matching entry starts with:
// the text before its first "|", without blanks at its end.
QString orderPrefix(const QString& prefix) {
    QString head = prefix.left(prefix.indexOf(QLatin1Char('|')));
    while (head.endsWith(QLatin1Char(' ')))
        head.chop(1);
    return head;
}

} // namespace

StoredList::StoredList(std::shared_ptr<Database> db, bool vendors, bool trimmed,
                       std::optional<QString> supplier)
    : db_(std::move(db)), vendors_(vendors), trimmed_(trimmed), supplier_(std::move(supplier)) {
    // An empty vendor ID is bound as an empty text, never as NULL (which a server compares with
    // nothing).
    if (supplier_ && supplier_->isNull())
        supplier_ = QStringLiteral("");
    if (vendors_) {
        table_ = SqlText::statement("{Supplier}");
        keyColumn_ = SqlText::statement("{SupplierID}");
        shownColumn_ = SqlText::statement("{AddressLine1}");
        lead_ = db_->engine().ignoringCase(shownColumn_);
    } else {
        table_ = SqlText::statement("{Stock}");
        keyColumn_ = SqlText::statement("{StockRef}");
        shownColumn_ = SqlText::statement("{Description}");
    }
}

StoredList StoredList::stock(std::shared_ptr<Database> db, bool trimmed, std::optional<QString> supplier) {
    return StoredList(std::move(db), false, trimmed, std::move(supplier));
}

StoredList StoredList::vendors(std::shared_ptr<Database> db) {
    return StoredList(std::move(db), true, false, std::nullopt);
}

ListEntry StoredList::entryOf(const QString& key, const QString& shownColumn) const {
    if (vendors_)
        return ListEntry::vendor(shownColumn, key);
    return ListEntry::stock(key, shownColumn, trimmed_);
}

QString StoredList::where(const QStringList& conditions) const {
    QStringList all = conditions;
    if (supplier_)
        all.prepend(SqlText::statement("{Supplier} = ?"));
    return all.isEmpty() ? QString() : QLatin1String(" WHERE ") + all.join(QLatin1String(" AND "));
}

// Conditions that keep the entries from `from` on: over the index, a range of its first column.
void StoredList::addFrom(QStringList& conditions, QVariantList& values, From from) const {
    if (from.entry == nullptr)
        return;
    const QString keyCompare =
        SqlText::statement(from.inclusive ? "{key} >= ?" : "{key} > ?", {{"key", keyColumn_}});
    if (lead_.isEmpty()) {
        conditions << keyCompare;
        values << from.entry->key;
        return;
    }
    conditions << SqlText::statement("{lead} >= ?", {{"lead", lead_}})
               << SqlText::statement("({lead} > ? OR {keyCompare})",
                                     {{"lead", lead_}, {"keyCompare", keyCompare}});
    values << from.entry->lead << from.entry->lead << from.entry->key;
}

void StoredList::addTo(QStringList& conditions, QVariantList& values, const ListEntry* to) const {
    if (to == nullptr)
        return;
    if (lead_.isEmpty()) {
        conditions << SqlText::statement("{key} < ?", {{"key", keyColumn_}});
        values << to->key;
        return;
    }
    conditions << SqlText::statement("{lead} <= ?", {{"lead", lead_}})
               << SqlText::statement("({lead} < ? OR {key} < ?)", {{"lead", lead_}, {"key", keyColumn_}});
    values << to->lead << to->lead << to->key;
}

QList<ListEntry> StoredList::read(const QStringList& conditions, const QVariantList& values, bool descending,
                                  int limit) const {
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    QString order = keyColumn_ + direction;
    if (!lead_.isEmpty())
        order = lead_ + direction + QLatin1String(", ") + order;
    const QString sql = SqlText::statement(
        "SELECT {key}, {shown} FROM {table}{where} ORDER BY {order} LIMIT ?", {{"key", keyColumn_},
                                                                               {"shown", shownColumn_},
                                                                               {"table", table_},
                                                                               {"where", where(conditions)},
                                                                               {"order", order}});
    QVariantList bound;
    if (supplier_)
        bound << *supplier_;
    bound << values << limit;
    QList<ListEntry> entries;
    entries.reserve(limit);
    db_->readRows(sql, bound, [&](const Engine::Row& row) {
        entries.append(entryOf(row.text(0).toString(), row.text(1).toString()));
        return true;
    });
    return entries;
}

int StoredList::size() const {
    const QString list = QLatin1String(vendors_ ? "Supplier" : supplier_ ? "StockSupplier" : "Stock");
    int size = 0;
    db_->readRows(
        SqlText::statement("SELECT {Records} FROM {RecordCounts} WHERE {List} = ? AND {Vendor} = ?"),
        {list, supplier_.value_or(QStringLiteral(""))}, [&size](const Engine::Row& row) {
            size = std::max(0, int(row.number(0)));
            return true;
        });
    return size;
}

QList<ListEntry> StoredList::after(From from, const ListEntry* to, int limit) const {
    QStringList conditions;
    QVariantList values;
    addFrom(conditions, values, from);
    addTo(conditions, values, to);
    return read(conditions, values, false, limit);
}

QList<ListEntry> StoredList::before(const ListEntry* to, const ListEntry* from, int limit) const {
    QStringList conditions;
    QVariantList values;
    addFrom(conditions, values, {from, false});
    addTo(conditions, values, to);
    QList<ListEntry> entries = read(conditions, values, true, limit);
    std::reverse(entries.begin(), entries.end());
    return entries;
}

std::optional<ListEntry> StoredList::find(const QString& key) const {
    const QList<ListEntry> found =
        read({SqlText::statement("{key} = ?", {{"key", keyColumn_}})}, {key}, false, 1);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// The entries whose text starts with `prefix` are among those whose first order column starts
// with orderPrefix(prefix), which come in the list's order from that text on, before the first
// entry the engine finds past it (Engine::passedPrefix).
std::optional<ListEntry> StoredList::firstStartingWith(const QString& prefix, const ListEntry* from) const {
    const QString head = orderPrefix(prefix);
    ListEntry lowest;
    (lead_.isEmpty() ? lowest.key : lowest.lead) = head;
    ListEntry next = from != nullptr && compare(*from, lowest) > 0 ? *from : lowest;
    bool inclusive = true;
    for (;;) {
        const QList<ListEntry> page = after({&next, inclusive}, nullptr, searchPage);
        for (const ListEntry& entry : page) {
            const QString& column = lead_.isEmpty() ? entry.key : entry.lead;
            if (db_->engine().passedPrefix(column, head))
                return std::nullopt;
            if (entry.text.startsWith(prefix, Qt::CaseInsensitive))
                return entry;
        }
        if (page.size() < searchPage)
            return std::nullopt;
        next = page.last();
        inclusive = false;
    }
}

int StoredList::compare(const ListEntry& a, const ListEntry& b) const {
    const Engine& engine = db_->engine();
    if (!lead_.isEmpty()) {
        if (const int lead = engine.compareKeys(a.lead, b.lead))
            return lead;
    }
    return engine.compareKeys(a.key, b.key);
}

void StoredList::reading(const std::function<void()>& work) const {
    db_->reading(work);
}

namespace {

// The digits of an entry's place in the order: a stock item's key; a vendor's lead, the end of
// it, then its key.
QList<int> digitsOf(const ListEntry& entry, bool vendors) {
    QList<int> digits;
    if (vendors) {
        for (const QChar c : entry.lead)
            digits.append(digitOf(c));
        digits.append(0);
    }
    for (const QChar c : entry.key)
        digits.append(digitOf(c));
    return digits;
}

// The digits of `lo` and `hi` and how many leading ones they share; their values after those.
struct Span {
    QList<int> lo;
    qsizetype shared = 0;
    double from = 0;
    double to = 1;
};

Span spanOf(const ListEntry* lo, const ListEntry* hi, bool vendors) {
    Span span;
    if (lo != nullptr)
        span.lo = digitsOf(*lo, vendors);
    if (hi != nullptr) {
        const QList<int> top = digitsOf(*hi, vendors);
        while (span.shared < span.lo.size() && span.shared < top.size() &&
               span.lo.at(span.shared) == top.at(span.shared))
            ++span.shared;
        span.to = valueFrom(top, span.shared);
    }
    span.from = valueFrom(span.lo, span.shared);
    return span;
}

} // namespace

double StoredList::fraction(const ListEntry* lo, const ListEntry* hi, const ListEntry& entry) const {
    const Span span = spanOf(lo, hi, vendors_);
    const QList<int> digits = digitsOf(entry, vendors_);
    // An entry outside the part both texts share stands before or after the two.
    for (qsizetype i = 0; i < span.shared; ++i) {
        const int digit = i < digits.size() ? digits.at(i) : 0;
        if (digit != span.lo.at(i))
            return digit < span.lo.at(i) ? 0.0 : 1.0;
    }
    if (span.to <= span.from)
        return 0.5;
    return std::clamp((valueFrom(digits, span.shared) - span.from) / (span.to - span.from), 0.0, 1.0);
}

std::optional<ListEntry> StoredList::at(const ListEntry* lo, const ListEntry* hi, double fraction) const {
    const Span span = spanOf(lo, hi, vendors_);
    QList<int> digits = span.lo.first(span.shared);
    double value = span.from + std::clamp(fraction, 0.0, 1.0) * (span.to - span.from);
    for (int i = 0; i < digitsCompared; ++i) {
        value *= base;
        const int digit = std::clamp(int(value), 0, base - 1);
        value -= digit;
        digits.append(digit);
    }
    // The text ends after its last digit that is not an end. A vendor's lead ends at its first end
    // digit and its key follows; an end digit anywhere else stands for the lowest character.
    while (!digits.isEmpty() && digits.last() == 0)
        digits.removeLast();
    ListEntry place;
    QString* text = vendors_ ? &place.lead : &place.key;
    for (const int digit : std::as_const(digits)) {
        if (digit == 0 && text == &place.lead)
            text = &place.key;
        else
            text->append(characterOf(std::max(digit, 1)));
    }
    if ((lo != nullptr && compare(*lo, place) >= 0) || (hi != nullptr && compare(place, *hi) >= 0))
        return std::nullopt;
    return place;
}
