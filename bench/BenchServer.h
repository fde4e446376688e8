#pragma once

// The database server the benchmarks may run on (ic-bench --server URI): the databases the run
// makes there, each under a name of its own, dropped when the run ends.

#include <QString>
#include <QStringList>

class BenchServer {
public:
    // `uri`: a postgresql:// URI without a password. Its database, when it names one, is where
    // the run makes and drops its databases from; "postgres" otherwise. Throws StoreError for a
    // URI with a password or one the server's settings cannot be read from.
    explicit BenchServer(const QString& uri);
    // Drops every database the run made, with any connection still on it.
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    // A new, empty database for `name` (letters, digits and "_"); its URI. Throws StoreError.
    QString make(const QString& name);
    // A new database made as a copy of `sourceUri` (one this run made, with no connection on it);
    // its URI. Throws StoreError.
    QString copy(const QString& sourceUri, const QString& name);

private:
    QString uriOf(const QString& database) const;
    QString create(const QString& name, const QString& templateName);
    void run(const QString& sql) const;

    QString uri_;
    QString maintenance_;
    QString prefix_; // ic_bench_<random>_
    QStringList made_;
};
