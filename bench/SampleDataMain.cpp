// ic-sample-data <db-file> [--items N] [--vendors N] [--lines N]
// Creates a new database with sample stock items, vendors and goods-received lines.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <exception>

#include "SampleData.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"

namespace {

// Leaves `count` at its default when the option is absent, and otherwise takes the value only if
// the whole text reads as an int of 0 or more: "--items 250" gives 250, while "--items -5",
// "--items 12x" or an empty value prints the message and returns false, so main stops with 2.
bool readCount(const QCommandLineParser& parser, const QCommandLineOption& option, int& count,
               QTextStream& err) {
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0) {
        err << "--" << option.names().constFirst() << " needs a whole number of 0 or more, not \""
            << parser.value(option) << "\"\n";
        return false;
    }
    count = value;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a new inventory database filled with sample stock items, vendors and goods-received "
        "lines."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("db-file"),
                                 QStringLiteral("The database to create; it must not exist."));
    // A default-built Counts supplies only the numbers shown in the help; `counts` below starts
    // from the same defaults before the options overwrite them.
    const SampleData::Counts defaults;
    const QCommandLineOption items(QStringLiteral("items"),
                                   QStringLiteral("Stock items to make (%1).").arg(defaults.items),
                                   QStringLiteral("N"));
    const QCommandLineOption vendors(QStringLiteral("vendors"),
                                     QStringLiteral("Vendors to make (%1).").arg(defaults.vendors),
                                     QStringLiteral("N"));
    const QCommandLineOption lines(QStringLiteral("lines"),
                                   QStringLiteral("Goods-received lines to make (%1).").arg(defaults.lines),
                                   QStringLiteral("N"));
    parser.addOptions({items, vendors, lines});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Exactly one path is required; anything else prints the help to stderr and exits with 2, the
    // same code as a bad count.
    if (parser.positionalArguments().size() != 1) {
        err << parser.helpText();
        return 2;
    }
    SampleData::Counts counts;
    if (!readCount(parser, items, counts.items, err) || !readCount(parser, vendors, counts.vendors, err) ||
        !readCount(parser, lines, counts.lines, err))
        return 2;

    const QString path = parser.positionalArguments().constFirst();
    QElapsedTimer timer;
    timer.start();
    // Set only once create has returned, so a failed create, for instance on a path that already
    // exists, never leads to deleting a file this run did not make.
    bool created = false;
    try {
        // `db` lives inside the try block, so when fill throws, unwinding destroys it before the
        // catch runs, and the file is no longer held open when it is removed.
        const auto db = Databases::create(DatabaseLocation::file(path));
        created = true;
        SampleData::fill(*db, counts);
    } catch (const std::exception& e) {
        // A StoreError reports through its own message; any other std::exception, such as the
        // invalid_argument fill throws for counts it cannot make, falls back to what().
        const auto* store = dynamic_cast<const StoreError*>(&e);
        err << (store ? store->message() : QString::fromLocal8Bit(e.what())) << '\n';
        if (created)
            QFile::remove(path); // made by this run and left empty: a second try can start afresh
        return 1;
    }
    // The time covers both creating and filling, in seconds to one decimal: 2345 ms prints as "2.3
    // s".
    out << "Created " << path << " with " << counts.items << " stock items, " << counts.vendors
        << " vendors and " << counts.lines << " goods-received lines in "
        << QString::number(double(timer.elapsed()) / 1000, 'f', 1) << " s.\n";
    return 0;
}
