#pragma once

#include <QtGlobal>
#include <functional>

#include "store/Engine.h"

class Database;
struct TableInfo;

// Every record of one table in RecordNo order, handed on one at a time: row column 0 is the
// RecordNo, then the table's columns in table order. An engine that streams its rows reads the
// table in one query; on a server, whose queries are read whole, it is read in pages of
// pageSize records, each page found through the RecordNo index. Run it inside Database::reading
// or a transaction for one consistent picture. Memory stays bounded whatever the table's size.
namespace RecordStream {

inline constexpr int pageSize = 5000;

using Visitor = std::function<void(qint64 recordNo, const Engine::Row& row)>;

// Throws StoreError, and whatever `visit` throws.
void read(Database& db, const TableInfo& table, const Visitor& visit);

} // namespace RecordStream
