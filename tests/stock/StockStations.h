#pragma once

// Workstations over one shared database for the Stock Record window tests: each station has a
// program folder of its own (RURadi.ini with its lock characters, VUDavarUdo.ini naming the
// shared file) and a scripted prompter.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "shell/ScriptedPrompter.h"
#include "shell/TextFile.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"
#include "stock/StockRecordWindow.h"
#include "stock/StockRegistration.h"
#include "store/Database.h"
#include "support/Station.h"
#include "support/TempDatabase.h"
#include "support/WindowControls.h"

// The shared database, seen through a connection of its own.
class SharedStock {
public:
    Database& db() const { return *data_.db(); }
    const QString& path() const { return data_.path(); }

    void addStock(const QString& ref, const QString& description = {}, const QString& lock = {},
                  const QString& supplier = {}) {
        db().exec(
            QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"Lock\", \"Supplier\") "
                           "VALUES (?, ?, ?, ?)"),
            {ref, description, lock, supplier});
    }
    void addVendor(const QString& id, const QString& line1, const QString& telephone = {}) {
        db().exec(QStringLiteral("INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"Telephone\") "
                                 "VALUES (?, ?, ?)"),
                  {id, line1, telephone});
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
    // The items whose Lock is not empty, as "ref=lock", in key order.
    QStringList locks() const { return data_.heldLocks("Stock", "StockRef"); }

private:
    TempDatabase data_;
};

using StockWindowPtr = std::unique_ptr<StockRecordWindow>;

// Chooses "Stock" on the main menu of `station`: the entries are disabled, then the window loads.
inline StockWindowPtr openStock(Station& station) {
    station.ws().menu().setStockEnabled(false);
    return StockWindowPtr(static_cast<StockRecordWindow*>(openStockWindow(station.ws())));
}

inline void addFind(QWidget* window, const QString& id) {
    control<QLineEdit>(window, "txtSearchID")->setText(id);
    click(window, "cmdAddFind");
}

inline QStringList listLines(QWidget* window, const char* name = "lstStock") {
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

// Clicks the line of the stock list that shows `line`, as the user does.
inline void clickStockLine(QWidget* window, const QString& line) {
    auto* view = control<QAbstractItemView>(window, "lstStock");
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, line, 1, Qt::MatchExactly);
    if (found.isEmpty())
        qFatal("no stock line %s", qPrintable(line));
    view->scrollTo(found.first());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found.first()).center());
}

inline bool vendorLabelsShown(QWidget* window) {
    return !control<QLabel>(window, "lblAddressLine1")->isHidden();
}
