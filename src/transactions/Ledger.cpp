/*
 * Reads and writes StockTransactions rows through one RecordCursor that all three operations
 * share. read switches to the StockID index and walks while the stock ID still matches. add fills
 * a new row and flushes it. remove seeks on the StockDateID index. current copies the five columns
 * of the cursor's current row.
 */
#include "transactions/Ledger.h"

#include "store/RecordCursor.h"
#include "store/Schema.h"

namespace {

const QString stockIdColumn = QStringLiteral("StockId");
const QString dateColumn = QStringLiteral("Date");
const QString quantityColumn = QStringLiteral("QuantityReceived");
const QString commentColumn = QStringLiteral("Comment");
const QString stockDateIdColumn = QStringLiteral("StockDateID");

} // namespace

Ledger::Ledger(std::shared_ptr<Database> db)
    : lines_(std::make_unique<RecordCursor>(std::move(db), Schema::stockTransactions())) {}

Ledger::~Ledger() = default;

LedgerRecord Ledger::current() const {
    return {lines_->value(stockIdColumn), lines_->value(dateColumn), lines_->value(quantityColumn),
            lines_->value(commentColumn), lines_->value(stockDateIdColumn)};
}

void Ledger::read(const QString& stockId, const Visitor& visit) {
    // The index is set on every call, because remove leaves the cursor on StockDateID.
    lines_->setIndex(QStringLiteral("StockID"));
    lines_->seek(stockId);
    // The end is tested before anything of the record is read.
    while (!lines_->eof() && lines_->value(stockIdColumn).compare(stockId, Qt::CaseInsensitive) == 0) {
        visit(current());
        lines_->moveNext();
    }
    lines_->clear();
}

void Ledger::add(const LedgerRecord& record) {
    lines_->addNew();
    lines_->setValue(stockIdColumn, record.stockId);
    lines_->setValue(dateColumn, record.date);
    lines_->setValue(quantityColumn, record.quantity);
    lines_->setValue(commentColumn, record.comment);
    lines_->setValue(stockDateIdColumn, record.stockDateId);
    lines_->flush(); // a refused record is dropped by the cursor
    lines_->clear();
}

std::optional<LedgerRecord> Ledger::remove(const QString& stockDateId) {
    lines_->setIndex(QStringLiteral("StockDateID"));
    if (!lines_->seek(stockDateId))
        return std::nullopt;
    // Copied before the delete, after which the cursor no longer holds this row.
    LedgerRecord record = current();
    lines_->remove();
    return record;
}
