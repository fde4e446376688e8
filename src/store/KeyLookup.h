#pragma once

#include <QStringList>
#include <QStringView>
#include <memory>

#include "store/Engine.h"

class Database;
struct TableInfo;

// Finds the records of many keys of one table, a batch of keys per statement: the records whose
// key column equals one of the keys as the key index compares keys (without regard to letter
// case). The statement is prepared once and the key index serves every batch.
class KeyLookup {
public:
    // The most keys one statement looks up.
    static constexpr int batchSize = 256;

    // `columns` are handed on in this order (the key column may be among them).
    KeyLookup(Database& db, const TableInfo& table, const QString& keyColumn, QStringList columns);
    ~KeyLookup();
    KeyLookup(const KeyLookup&) = delete;
    KeyLookup& operator=(const KeyLookup&) = delete;

    // Hands each record found for `keys` to `visit`, in no particular order; a key found by
    // none gives nothing. Throws StoreError.
    void find(const QStringView* keys, qsizetype count, const Engine::RowVisitor& visit);

private:
    Database& db_;
    QString sql_;
    std::unique_ptr<Engine::Statement> statement_;
};
