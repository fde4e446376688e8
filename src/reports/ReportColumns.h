#pragma once

#include <QList>
#include <QString>

#include "reports/ReportOptions.h"

// The columns of each report, left to right.
struct ReportColumn {
    // What a column holds, which sets its width: a text shares the width the numbers leave by its
    // weight; a number column is as wide as its widest value or its title.
    enum class Content { Text, Quantity, MoneyEach, MoneyTotal };

    QString title;
    Content content = Content::Text;
    double weight = 1;

    bool alignedRight() const { return content != Content::Text; }
};

namespace ReportColumns {

// The columns of the stock value report and of a vendor's items.
enum Stock { StockId, Description, Quantity, CostEach, RetailEach, CostTotal, RetailTotal, StockCount };
// The columns of the low stock report.
enum Low { LowStockId, LowDescription, LowQuantity, LowVendor, LowTelephone, LowCount };

const QList<ReportColumn>& of(ReportKind kind);

} // namespace ReportColumns
