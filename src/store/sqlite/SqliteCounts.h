#pragma once

#include <QString>
#include <QStringList>

// The triggers that keep the record counts of a database file (Schema::countsTable): each add,
// delete and change of vendor of a record changes its lists' counts in the same statement.
namespace SqliteCounts {

QStringList triggers();

// The trigger that counts each record added to `table` (Stock or Supplier), and the statement that
// takes it away; both empty for a table whose records are not counted.
QString addTrigger(const QString& table);
QString dropAddTrigger(const QString& table);

} // namespace SqliteCounts
