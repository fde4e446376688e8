/*
 * Turns the command line into one Start. decide registers every option on a QCommandLineParser and
 * answers parse errors, --help and --version first. It then refuses conflicting or incomplete
 * combinations one rule at a time and settles the program folder: --user-folder, --folder or the
 * current folder. Last, withCommand makes a plain Run into an import or a copy. Every refusal goes
 * through refuse, so its text names the program and points at --help, and nothing here needs a
 * display.
 */
#include "program/StartOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "store/DatabaseLocation.h"

namespace StartOptions {

namespace {

// The long option names, shared by registration and by every parser lookup below, so the two
// cannot differ.
const QString folderOption = QStringLiteral("folder");
const QString userFolderOption = QStringLiteral("user-folder");
const QString checkStartOption = QStringLiteral("check-start");
const QString checkDatabaseOption = QStringLiteral("check-database");
const QString importOption = QStringLiteral("import");
const QString updateOption = QStringLiteral("update");
const QString dryRunOption = QStringLiteral("dry-run");
const QString createOption = QStringLiteral("create");
const QString copyOption = QStringLiteral("copy-database");

// Read from QCoreApplication at each call, so help, version and refusals name the program as the
// application set it.
QString programName() {
    return QCoreApplication::applicationName();
}

// Builds a Refuse start with two lines of text. For a stray argument x it is "NAME: unexpected
// argument 'x'; ..." and then "Run 'NAME --help' for the options."; exitCode then gives
// refusedExitCode.
Start refuse(const QString& why) {
    Start start;
    start.action = Action::Refuse;
    start.text = programName() + QStringLiteral(": ") + why + QLatin1Char('\n') +
                 QStringLiteral("Run '%1 --help' for the options.\n").arg(programName());
    return start;
}

// Only the folder, the diagnostic flag and the action are set; the import and copy fields keep
// their defaults until withCommand fills them.
Start runIn(const QString& folder, bool checkStart, Action action) {
    Start start;
    start.action = action;
    start.programFolder = folder;
    start.checkStart = checkStart;
    return start;
}

// The start decided so far, made an import or a copy when the command line asks for one.
Start withCommand(Start start, const QCommandLineParser& parser, const QString& currentFolder) {
    // A CheckDatabase start is left as it is; decide has already refused --check-database together
    // with --import or --copy-database.
    if (start.action != Action::Run)
        return start;
    const QStringList copies = parser.values(copyOption);
    if (!copies.isEmpty()) {
        start.action = Action::CopyDatabase;
        // A file is named from the current folder, as on any command line; a URI as given.
        const QString target = copies.constFirst();
        // Example: with current folder /home/a and target ../b/./new.db, the copy target becomes
        // /home/b/new.db.
        start.copyTarget = DatabaseLocation::isServerText(target)
                               ? target
                               : QDir::cleanPath(QDir(currentFolder).absoluteFilePath(target));
        // The copy is looked at first, but decide refuses --import together with --copy-database,
        // so at most one of them reaches here.
        return start;
    }
    const QStringList imports = parser.values(importOption);
    if (imports.isEmpty())
        return start;
    start.action = Action::Import;
    // Unlike the copy target, the import path is made absolute but not cleaned, so ".." parts stay
    // in it.
    start.importFile = QDir(currentFolder).absoluteFilePath(imports.constFirst());
    start.update = parser.isSet(updateOption);
    start.dryRun = parser.isSet(dryRunOption);
    start.create = parser.isSet(createOption);
    return start;
}

} // namespace

Start decide(const QStringList& arguments, const Places& places) {
    QCommandLineParser parser;
    // This also lets -folder DIR or -import FILE stand for their double-dash forms.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions); // -platform: one name
    parser.setApplicationDescription(
        QStringLiteral("Inventory Control: multi-user stock control (stock items, vendors, goods received).\n"
                       "\n"
                       "The program folder holds this workstation's files: lock characters (RURadi.ini),\n"
                       "database location (VUDavarUdo.ini), help text and hand-off files. Started without\n"
                       "--folder or --user-folder, the program folder is the current folder."));
    // Qt's own help option would offer Qt's options too (--help-all), which are not taken here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version."));
    // Registered as ordinary options, so decide answers them with a Start of its own instead of
    // the parser printing anything.
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(QCommandLineOption(folderOption,
                                        QStringLiteral("Use DIR, an existing folder, as the program folder."),
                                        QStringLiteral("DIR")));
    // The help names the user folder, or says none is known when Places has none, which is also
    // when --user-folder is refused further down.
    parser.addOption(QCommandLineOption(
        userFolderOption,
        QStringLiteral("Use your own data folder for this program as the "
                       "program folder (created on first start): %1")
            .arg(places.userFolder.isEmpty() ? QStringLiteral("none is known") : places.userFolder)));
    parser.addOption(QCommandLineOption(
        checkStartOption, QStringLiteral("Diagnostic: start, show the main window, print where the program "
                                         "folder and the shipped files are, and quit.")));
    parser.addOption(QCommandLineOption(
        checkDatabaseOption,
        QStringLiteral("Diagnostic, without a display: say whether the file system of the database that the "
                       "program folder's VUDavarUdo.ini names keeps workstations apart. Exit code 0: it does "
                       "(a disk of this computer, a share that passes file locks on, a PostgreSQL server); "
                       "1: it may not, or it could not be examined; 2: a wrong command line.")));

    parser.addOption(QCommandLineOption(
        importOption,
        QStringLiteral("Import the transfer file FILE (stock items, vendors or goods-received lines) into "
                       "the database of the program folder, without a display: adds new records, prints "
                       "the report and exits with 0 when it wrote what it checked, 1 when lines were "
                       "rejected or nothing could be written."),
        QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(
        updateOption,
        QStringLiteral("With --import: update changed records too (those no workstation holds).")));
    parser.addOption(QCommandLineOption(
        dryRunOption,
        QStringLiteral("With --import: check the file and print the report, writing nothing.")));
    parser.addOption(QCommandLineOption(
        createOption, QStringLiteral("With --import: create a new, empty database when there is none.")));

    parser.addOption(QCommandLineOption(
        copyOption,
        QStringLiteral("Copy every record of the program folder's database into DB, a new or empty "
                       "database file or a postgresql:// URI, without a display: checks the copy record by "
                       "record, prints the report and exits with 0 when the copy was written and verified, "
                       "1 when it was refused or failed (nothing is then left at DB)."),
        QStringLiteral("DB")));

    // parse only collects and never exits, so an unknown option or a missing value becomes a
    // Refuse start carrying the parser's message.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    // Help and version are answered before any rule below, so they win even over options that
    // would otherwise be refused together.
    if (parser.isSet(help)) {
        Start start;
        start.action = Action::PrintHelp;
        // Qt's usage line names the program by the path it was called with: name it as the
        // user types it.
        const QString text = parser.helpText();
        // Everything up to and including the first line end of Qt's text is cut, and "Usage: NAME
        // [options]" takes its place.
        start.text = QStringLiteral("Usage: %1 [options]\n").arg(programName()) +
                     text.mid(text.indexOf(QLatin1Char('\n')) + 1);
        return start;
    }
    if (parser.isSet(version)) {
        Start start;
        start.action = Action::PrintVersion;
        start.text =
            programName() + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return start;
    }
    // Only the first stray argument is named; a program folder can come only through --folder.
    if (!parser.positionalArguments().isEmpty())
        return refuse(
            QStringLiteral("unexpected argument '%1'; the program folder is named with --folder DIR.")
                .arg(parser.positionalArguments().constFirst()));

    const bool checkStart = parser.isSet(checkStartOption);
    // --check-start stays a flag on a Run start, while --check-database changes the action itself.
    const Action action = parser.isSet(checkDatabaseOption) ? Action::CheckDatabase : Action::Run;
    if (checkStart && action == Action::CheckDatabase)
        return refuse(QStringLiteral("give one diagnostic: --check-start or --check-database."));
    const QStringList imports = parser.values(importOption);
    if (imports.size() > 1)
        return refuse(QStringLiteral("give one file to --import."));
    // Without --import, --update, --dry-run and --create are refused, and the first one set in
    // that order is named.
    if (imports.isEmpty()) {
        for (const QString& option : {updateOption, dryRunOption, createOption}) {
            if (parser.isSet(option))
                return refuse(QStringLiteral("--%1 goes with --import FILE.").arg(option));
        }
    } else {
        // An empty value such as --import "" is refused before any folder is looked at.
        if (imports.constFirst().isEmpty())
            return refuse(QStringLiteral("--import needs the name of a transfer file."));
        if (checkStart)
            return refuse(QStringLiteral("--check-start and --import go separately."));
        if (action == Action::CheckDatabase)
            return refuse(QStringLiteral("--check-database and --import go separately."));
        // --dry-run with --create is refused, so a check never creates a database.
        if (parser.isSet(dryRunOption) && parser.isSet(createOption))
            return refuse(
                QStringLiteral("--dry-run writes nothing, so it creates no database: leave out --create."));
    }
    const QStringList copies = parser.values(copyOption);
    if (copies.size() > 1)
        return refuse(QStringLiteral("give one target to --copy-database."));
    if (!copies.isEmpty()) {
        if (copies.constFirst().isEmpty())
            return refuse(QStringLiteral("--copy-database needs a target: a file or a postgresql:// URI."));
        if (!imports.isEmpty())
            return refuse(QStringLiteral("--import and --copy-database go separately."));
        if (checkStart)
            return refuse(QStringLiteral("--check-start and --copy-database go separately."));
        if (action == Action::CheckDatabase)
            return refuse(QStringLiteral("--check-database and --copy-database go separately."));
    }
    // Example: --folder A --folder B, or --folder A with --user-folder, counts two and is refused.
    const QStringList folders = parser.values(folderOption);
    const bool userFolder = parser.isSet(userFolderOption);
    if (folders.size() + (userFolder ? 1 : 0) > 1)
        return refuse(QStringLiteral("give one program folder: --folder DIR or --user-folder, once."));

    if (userFolder) {
        if (places.userFolder.isEmpty())
            return refuse(QStringLiteral("no data folder is known for this user (is HOME set?)."));
        // mkpath is true when the folder already exists, so only the first start creates it.
        if (!QDir().mkpath(places.userFolder) || !QFileInfo(places.userFolder).isDir())
            return refuse(QStringLiteral("the user folder %1 could not be created.")
                              .arg(QDir::toNativeSeparators(places.userFolder)));
        // The user folder is only cleaned, while relative names given to --import or
        // --copy-database are still resolved against the current folder.
        return withCommand(runIn(QDir::cleanPath(places.userFolder), checkStart, action), parser,
                           places.currentFolder);
    }
    if (!folders.isEmpty()) {
        if (folders.constFirst().isEmpty())
            return refuse(QStringLiteral("--folder needs the name of a folder."));
        // Example: current folder /home/a and --folder ../data give /home/data, which must already
        // exist and be a folder; it is never created.
        const QString folder =
            QDir::cleanPath(QDir(places.currentFolder).absoluteFilePath(folders.constFirst()));
        const QFileInfo info(folder);
        if (!info.exists())
            return refuse(QStringLiteral("the program folder %1 does not exist.")
                              .arg(QDir::toNativeSeparators(folder)));
        if (!info.isDir())
            return refuse(QStringLiteral("%1 is not a folder.").arg(QDir::toNativeSeparators(folder)));
        return withCommand(runIn(folder, checkStart, action), parser, places.currentFolder);
    }
    // Without --folder or --user-folder the current folder becomes the program folder, and it is
    // not checked here.
    return withCommand(runIn(places.currentFolder, checkStart, action), parser, places.currentFolder);
}

} // namespace StartOptions
