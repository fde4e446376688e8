#pragma once

#include <QObject>

// The three coordinated main-menu entries: "Vendors", and "Stock" with "Transactions", which
// are always enabled or disabled together. The main window mirrors them onto its actions;
// record windows set them back when they close. All enabled at start.
class MenuState : public QObject {
    Q_OBJECT
public:
    bool vendorsEnabled() const { return vendors_; }
    bool stockEnabled() const { return stock_; } // "Stock" and "Transactions"
    void setVendorsEnabled(bool enabled);
    void setStockEnabled(bool enabled);

signals:
    void changed();

private:
    bool vendors_ = true;
    bool stock_ = true;
};
