#pragma once

// Workstations over one shared database for the Stock Transactions window tests: each station
// has a program folder of its own (RURadi.ini with its lock characters, VUDavarUdo.ini naming
// the shared file) and a scripted prompter; the test looks at the file through a connection of
// its own.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

#include "store/Database.h"
#include "support/Station.h"
#include "support/TempDatabase.h"
#include "support/WindowControls.h"
#include "transactions/StockTransactionsWindow.h"
#include "transactions/TransactionsRegistration.h"

// The shared database, seen through a connection of its own.
class SharedLedger {
public:
    Database& db() const { return *data_.db(); }
    const QString& path() const { return data_.path(); }
    std::shared_ptr<Database> openAnother() const { return data_.openAnother(); }

    void addStock(const QString& ref, const QString& description = {}, const QString& lock = {},
                  const QString& supplier = {}) {
        db().exec(
            QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"Lock\", \"Supplier\") "
                           "VALUES (?, ?, ?, ?)"),
            {ref, description, lock, supplier});
    }
    void removeStock(const QString& ref) {
        db().exec(QStringLiteral("DELETE FROM \"Stock\" WHERE \"StockRef\" = ?"), {ref});
    }
    void addVendor(const QString& id, const QString& line1, const QString& telephone = {}) {
        db().exec(QStringLiteral("INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"Telephone\") "
                                 "VALUES (?, ?, ?)"),
                  {id, line1, telephone});
    }
    void addLine(const QString& stockId, const QString& date, double quantity, const QString& comment = {}) {
        db().exec(
            QStringLiteral("INSERT INTO \"StockTransactions\" (\"StockId\", \"Date\", \"QuantityReceived\", "
                           "\"Comment\", \"StockDateID\") VALUES (?, ?, ?, ?, ?)"),
            {stockId, date, quantity, comment, QString(stockId + date)});
    }
    // A column of the item `ref`; "<none>" when there is no such item.
    QString stock(const QString& ref, const QString& column = QStringLiteral("Lock")) const {
        QSqlQuery query = db().exec(
            QStringLiteral("SELECT \"%1\" FROM \"Stock\" WHERE \"StockRef\" = ?").arg(column), {ref});
        return query.next() ? query.value(0).toString() : QStringLiteral("<none>");
    }
    int stockCount() const {
        QSqlQuery query = db().exec(QStringLiteral("SELECT count(*) FROM \"Stock\""));
        return query.next() ? query.value(0).toInt() : -1;
    }
    // Every stored line as "StockId/Date/QuantityReceived/Comment/StockDateID", in key order.
    QStringList lines() const {
        QSqlQuery query = db().exec(
            QStringLiteral("SELECT \"StockId\", \"Date\", \"QuantityReceived\", \"Comment\", \"StockDateID\" "
                           "FROM \"StockTransactions\" ORDER BY \"StockDateID\""));
        QStringList lines;
        while (query.next())
            lines << QStringList{query.value(0).toString(), query.value(1).toString(),
                                 QString::number(query.value(2).toDouble(), 'g', 15),
                                 query.value(3).toString(), query.value(4).toString()}
                         .join(QLatin1Char('/'));
        return lines;
    }
    // The items whose Lock is not empty, as "ref=lock", in key order.
    QStringList locks() const { return data_.heldLocks("Stock", "StockRef"); }

private:
    TempDatabase data_;
};

using TransactionsWindowPtr = std::unique_ptr<StockTransactionsWindow>;

// The windows of these tests run on a clock stopped at the last second of a day: a window that
// took the date from the system's clock would be a day behind a test that did, now and then.
inline Clock stoppedClock() {
    return Clock([] { return QDateTime(QDate(2013, 6, 30), QTime(23, 59, 59)).toUTC(); });
}
// The date the window shows as today.
inline QString today() {
    return QStringLiteral("2013/06/30");
}

// Chooses "Transactions" on the main menu of `station`: the entries are disabled, then the
// window loads.
inline TransactionsWindowPtr openTransactions(Station& station) {
    station.ws().setClock(stoppedClock());
    station.ws().menu().setStockEnabled(false);
    return TransactionsWindowPtr(static_cast<StockTransactionsWindow*>(openTransactionsWindow(station.ws())));
}

// "Find Stock Transactions", the input box answered with `typed` ("" is Cancel).
inline void find(Station& station, QWidget* window, const QString& typed) {
    station.prompter().answerInput(typed);
    click(window, "cmdAddFind");
}

// The entry fields filled and "Add Line" pressed.
inline void addLine(QWidget* window, const QString& date, const QString& comment, const QString& quantity) {
    type(window, "txtDatex", date);
    type(window, "txtCommentx", comment);
    type(window, "txtQuantityReceivedx", quantity);
    click(window, "cmdAddLine");
}

inline QStringList listLines(QWidget* window, const char* name) {
    QAbstractItemModel* model = nullptr;
    if (auto* combo = window->findChild<QComboBox*>(QLatin1String(name)))
        model = combo->model();
    else
        model = control<QAbstractItemView>(window, name)->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

// Clicks the line of list `name` that shows `line`, as the user does (the window is shown).
inline void clickLine(QWidget* window, const char* name, const QString& line) {
    auto* view = control<QAbstractItemView>(window, name);
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, line, 1, Qt::MatchExactly);
    if (found.isEmpty())
        qFatal("no line %s in %s", qPrintable(line), name);
    view->scrollTo(found.first());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found.first()).center());
}

// The line of list `name` marked as the one on view; empty when none is.
inline QString markedLine(QWidget* window, const char* name) {
    const QModelIndexList marked =
        control<QAbstractItemView>(window, name)->selectionModel()->selectedIndexes();
    return marked.isEmpty() ? QString() : marked.first().data().toString();
}

// Picks the vendor combo entry that shows `entry`, as the user does.
inline void chooseVendor(QWidget* window, const QString& entry) {
    auto* combo = control<QComboBox>(window, "lstVendors");
    const int row = combo->findText(entry, Qt::MatchExactly);
    if (row < 0)
        qFatal("no vendor entry %s", qPrintable(entry));
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}

inline bool vendorLabelsShown(QWidget* window) {
    return !control<QLabel>(window, "lblAddressLine1")->isHidden();
}

// The four stock fields: their texts and whether they take typing, as "text,text,text,text/+".
inline QString stockFields(QWidget* window) {
    QStringList texts;
    bool enabled = true;
    for (const char* name : {"txtStockQuantity", "txtLocation", "txtRetailUnitValue", "txtCostUnitValue"}) {
        texts << text(window, name);
        enabled = enabled && control<QLineEdit>(window, name)->isEnabled();
    }
    return texts.join(QLatin1Char(',')) + (enabled ? QStringLiteral("/+") : QStringLiteral("/-"));
}
