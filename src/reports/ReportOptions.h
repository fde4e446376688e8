#pragma once

#include <QString>

#include "store/ReportQueries.h"

enum class ReportKind { StockValue, LowStock, VendorItems };

// What the user asked for: the report and its options.
struct ReportOptions {
    static constexpr double defaultThreshold = 5;

    ReportKind kind = ReportKind::StockValue;
    ReportQueries::Grouping grouping = ReportQueries::Grouping::ByVendor; // stock value
    double threshold = defaultThreshold;                                  // low stock
    QString vendorId;                                                     // a vendor's items

    // True when `other` asks for the same report; the options of other reports do not count.
    bool sameReport(const ReportOptions& other) const {
        if (kind != other.kind)
            return false;
        switch (kind) {
        case ReportKind::StockValue:
            return grouping == other.grouping;
        case ReportKind::LowStock:
            return threshold == other.threshold;
        case ReportKind::VendorItems:
            return vendorId == other.vendorId;
        }
        return false;
    }
};
