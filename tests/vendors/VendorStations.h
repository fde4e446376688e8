#pragma once

// Workstations over one shared database for the Vendors window tests: each station has a
// program folder of its own (RURadi.ini with its lock characters, VUDavarUdo.ini naming the
// shared file) and a scripted prompter; the test looks at the file through a connection of
// its own.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "shell/ScriptedPrompter.h"
#include "shell/TextFile.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "support/Station.h"
#include "support/TempDatabase.h"
#include "support/WindowControls.h"
#include "vendors/VendorsRegistration.h"
#include "vendors/VendorsWindow.h"

// The shared database, seen through a connection of its own.
class SharedVendors {
public:
    Database& db() const { return *data_.db(); }
    const QString& path() const { return data_.path(); }

    void addVendor(const QString& id, const QString& line1 = {}, const QString& lock = {}) {
        db().exec(QStringLiteral("INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"Lock\") "
                                 "VALUES (?, ?, ?)"),
                  {id, line1, lock});
    }
    void removeVendor(const QString& id) {
        db().exec(QStringLiteral("DELETE FROM \"Supplier\" WHERE \"SupplierID\" = ?"), {id});
    }
    // A column of the vendor `id`; "<none>" when there is no such vendor.
    QString vendor(const QString& id, const QString& column = QStringLiteral("Lock")) const {
        QSqlQuery query = db().exec(
            QStringLiteral("SELECT \"%1\" FROM \"Supplier\" WHERE \"SupplierID\" = ?").arg(column), {id});
        return query.next() ? query.value(0).toString() : QStringLiteral("<none>");
    }
    // Every column but the key and the lock of vendor `id`, joined by "/".
    QString details(const QString& id) const {
        QStringList values;
        for (const char* column : {"AddressLine1", "AddressLine2", "AddressLine3", "AddressLine4",
                                   "AddressLine5", "Telephone", "Fax"})
            values << vendor(id, QLatin1String(column));
        return values.join(QLatin1Char('/'));
    }
    int vendorCount() const {
        QSqlQuery query = db().exec(QStringLiteral("SELECT count(*) FROM \"Supplier\""));
        return query.next() ? query.value(0).toInt() : -1;
    }
    // The vendors whose Lock is not empty, as "id=lock", in key order.
    QStringList locks() const { return data_.heldLocks("Supplier", "SupplierID"); }

private:
    TempDatabase data_;
};

using VendorsWindowPtr = std::unique_ptr<VendorsWindow>;

// Chooses "Vendors" on the main menu of `station`: the entry is disabled, then the window loads.
inline VendorsWindowPtr openVendors(Station& station) {
    station.ws().menu().setVendorsEnabled(false);
    return VendorsWindowPtr(static_cast<VendorsWindow*>(openVendorsWindow(station.ws())));
}

// "Add/Find", the input box answered with `typed` ("" is Cancel).
inline void addFind(Station& station, QWidget* window, const QString& typed) {
    station.prompter().answerInput(typed);
    click(window, "cmdAddFind");
}

inline QComboBox* vendorCombo(QWidget* window) {
    return control<QComboBox>(window, "lstVendors");
}

inline QStringList comboEntries(QWidget* window) {
    QComboBox* combo = vendorCombo(window);
    QStringList entries;
    for (int row = 0; row < combo->count(); ++row)
        entries << combo->itemText(row);
    return entries;
}

// Picks the combo entry that shows `entry`, as the user does.
inline void chooseEntry(QWidget* window, const QString& entry) {
    QComboBox* combo = vendorCombo(window);
    const int row = combo->findText(entry, Qt::MatchExactly);
    if (row < 0)
        qFatal("no vendor entry %s", qPrintable(entry));
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}
