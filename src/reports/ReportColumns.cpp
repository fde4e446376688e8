/*
 * Holds each report's columns as static lists built once and returned by reference. Every kind but
 * low stock gets the stock columns. Text columns share the spare width by weight: Description at
 * 2.6 gets 2.6 times the Stock ID's share.
 */
#include "reports/ReportColumns.h"

namespace ReportColumns {

const QList<ReportColumn>& of(ReportKind kind) {
    using C = ReportColumn::Content;
    static const QList<ReportColumn> stock{
        {QStringLiteral("Stock ID"), C::Text, 1},           {QStringLiteral("Description"), C::Text, 2.6},
        {QStringLiteral("Quantity"), C::Quantity, 0},       {QStringLiteral("Cost each"), C::MoneyEach, 0},
        {QStringLiteral("Retail each"), C::MoneyEach, 0},   {QStringLiteral("Cost total"), C::MoneyTotal, 0},
        {QStringLiteral("Retail total"), C::MoneyTotal, 0},
    };
    static const QList<ReportColumn> low{
        {QStringLiteral("Stock ID"), C::Text, 1},     {QStringLiteral("Description"), C::Text, 2.2},
        {QStringLiteral("Quantity"), C::Quantity, 0}, {QStringLiteral("Vendor"), C::Text, 1.8},
        {QStringLiteral("Telephone"), C::Text, 1},
    };
    return kind == ReportKind::LowStock ? low : stock;
}

} // namespace ReportColumns
