/*
 * Checks StartOptions::decide, which turns a command line and two places (the current folder, then
 * the user data folder) into a Start: an action, an exit code, a program folder, a check-start
 * flag and printed text. A data table pairs each argument list with the expected outcome. Every
 * '@' in the arguments and expectations is replaced by the scratch folder path, so the rows do not
 * depend on where the temporary folder lands. initTestCase must run first: it sets the name and
 * version that the help and version text quote, and it builds the folders and the file the rows
 * rely on. The slots after the table cover a user folder that is kept, unknown or blocked.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "program/StartOptions.h"

using StartOptions::Action;

// Lets QTest::addColumn and QFETCH carry the Action enum through the data table.
Q_DECLARE_METATYPE(StartOptions::Action)

// The command line turned into what the program does and the program folder it runs in.
class StartOptionsTest : public QObject {
    Q_OBJECT

    // @ is the scratch folder: it holds current/ (the current folder at start) with a
    // workstation folder station/ in it, a file named file.txt, and no user/ folder yet.
    QTemporaryDir scratch_;

    // Replaces each '@', so "@/current/station" becomes <scratch>/current/station; the text is
    // taken by value, so the caller's string is left as it was.
    QString expand(QString text) const { return text.replace(QLatin1Char('@'), scratch_.path()); }
    // Every table row decides against these places: the current folder, then a user folder under
    // @/user that the "--user-folder, created" row expects decide to make.
    StartOptions::Places places() const {
        return {expand(QStringLiteral("@/current")), expand(QStringLiteral("@/user/inventory-control"))};
    }

private slots:
    void initTestCase() {
        // The name and version set here reappear in the expected help and version text ("Usage:
        // inventory-control", "inventory-control 1.2.3").
        QCoreApplication::setApplicationName(QStringLiteral("inventory-control"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        // mkpath makes current/ and current/station in one call; relative --folder values in the
        // rows resolve against current/.
        QVERIFY(QDir(scratch_.path()).mkpath(QStringLiteral("current/station")));
        // An empty file is enough: the "--folder names a file" row and userFolderThatCannotBeMade
        // only need something that exists but is not a folder.
        QFile file(scratch_.filePath(QStringLiteral("current/file.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void decides_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("folder");  // Run, CheckDatabase: the program folder
        QTest::addColumn<QString>("printed"); // other actions: a part of what is printed
        // Compared only for the Run and CheckDatabase rows.
        QTest::addColumn<bool>("checkStart");
        // An empty expectation for the column a row does not check.
        const QString none;
        // Puts the program path in front, where argv[0] would be, so each row lists only its
        // options.
        const auto args = [](std::initializer_list<const char*> list) {
            QStringList arguments{QStringLiteral("/usr/bin/inventory-control")};
            for (const char* argument : list)
                arguments.append(QString::fromUtf8(argument));
            return arguments;
        };

        QTest::newRow("no option: the current folder")
            << args({}) << Action::Run << "@/current" << none << false;
        QTest::newRow("--folder, full path")
            << args({"--folder", "@/current/station"}) << Action::Run << "@/current/station" << none << false;
        QTest::newRow("--folder, relative to the current folder")
            << args({"--folder", "station"}) << Action::Run << "@/current/station" << none << false;
        // "./station/../station/" must come out as the tidy absolute path, so decide cleans the
        // path rather than only joining it to the current folder.
        QTest::newRow("--folder=DIR, untidy") << args({"--folder=./station/../station/"}) << Action::Run
                                              << "@/current/station" << none << false;
        // ".." from @/current is the scratch folder itself: '@' with nothing after it.
        QTest::newRow("--folder ..") << args({"--folder", ".."}) << Action::Run << "@" << none << false;
        QTest::newRow("--user-folder, created")
            << args({"--user-folder"}) << Action::Run << "@/user/inventory-control" << none << false;
        // Only checkStart differs from a plain --folder row; the action stays Run.
        QTest::newRow("--check-start") << args({"--check-start", "--folder", "station"}) << Action::Run
                                       << "@/current/station" << none << true;
        QTest::newRow("--check-database")
            << args({"--check-database"}) << Action::CheckDatabase << "@/current" << none << false;
        QTest::newRow("--check-database of a workstation folder")
            << args({"--folder", "station", "--check-database"}) << Action::CheckDatabase
            << "@/current/station" << none << false;
        // The two diagnostics exclude each other, so asking for both is refused.
        QTest::newRow("--check-database and --check-start")
            << args({"--check-start", "--check-database"}) << Action::Refuse << none
            << "give one diagnostic: --check-start or --check-database." << false;

        // The refusal quotes the resolved absolute path even though the argument was relative.
        QTest::newRow("--folder missing") << args({"--folder", "nowhere"}) << Action::Refuse << none
                                          << "the program folder @/current/nowhere does not exist." << false;
        QTest::newRow("--folder names a file") << args({"--folder", "file.txt"}) << Action::Refuse << none
                                               << "@/current/file.txt is not a folder." << false;
        // An empty value gets its own refusal; it is not taken to mean the current folder.
        QTest::newRow("--folder empty") << args({"--folder", ""}) << Action::Refuse << none
                                        << "--folder needs the name of a folder." << false;
        QTest::newRow("--folder without its value")
            << args({"--folder"}) << Action::Refuse << none << "Missing value after '--folder'." << false;
        // The same folder given twice is still refused, with the same message as --folder next to
        // --user-folder.
        QTest::newRow("--folder twice") << args({"--folder", "station", "--folder", "station"})
                                        << Action::Refuse << none << "give one program folder" << false;
        QTest::newRow("--folder and --user-folder")
            << args({"--user-folder", "--folder", "station"}) << Action::Refuse << none
            << "give one program folder" << false;
        QTest::newRow("unknown option")
            << args({"--colour"}) << Action::Refuse << none << "Unknown option 'colour'." << false;
        // An option that Qt itself would take is refused like any other unknown option.
        QTest::newRow("Qt's own option") << args({"-platform", "offscreen"}) << Action::Refuse << none
                                         << "Unknown option 'platform'." << false;
        // A bare argument is not taken as a folder.
        QTest::newRow("a folder without --folder")
            << args({"station"}) << Action::Refuse << none << "unexpected argument 'station'" << false;
        // Same arguments as "unknown option"; this row checks another part of the same refusal
        // text.
        QTest::newRow("refusal says where help is")
            << args({"--colour"}) << Action::Refuse << none
            << "Run 'inventory-control --help' for the options." << false;

        QTest::newRow("--help") << args({"--help"}) << Action::PrintHelp << none
                                << "Usage: inventory-control [options]" << false;
        // -h gives the same help, and the help names the user folder path taken from places().
        QTest::newRow("--help names --user-folder")
            << args({"-h"}) << Action::PrintHelp << none << "@/user/inventory-control" << false;
        // Help is printed even though the --folder value names no folder, so --help is honoured
        // before the folder is checked.
        QTest::newRow("--help before a missing folder")
            << args({"--folder", "nowhere", "--help"}) << Action::PrintHelp << none << "--folder <DIR>"
            << false;
        QTest::newRow("--help lists --copy-database")
            << args({"--help"}) << Action::PrintHelp << none << "--copy-database <DB>" << false;
        QTest::newRow("--help names --check-database")
            << args({"--help"}) << Action::PrintHelp << none << "--check-database" << false;
        // The whole version text, including its trailing newline.
        QTest::newRow("--version") << args({"--version"}) << Action::PrintVersion << none
                                   << "inventory-control 1.2.3\n"
                                   << false;
    }
    void decides() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, folder);
        QFETCH(QString, printed);
        QFETCH(bool, checkStart);
        // The arguments can hold '@' too, so they are expanded before deciding.
        for (QString& argument : arguments)
            argument = expand(argument);

        const StartOptions::Start start = StartOptions::decide(arguments, places());
        QCOMPARE(start.action, action);
        // A refusal exits with 2; every other action exits with 0.
        QCOMPARE(start.exitCode(), action == Action::Refuse ? 2 : 0);
        if (action == Action::Run || action == Action::CheckDatabase) {
            QCOMPARE(start.programFolder, expand(folder));
            // The folder must exist on disk; for --user-folder this means decide made it.
            QVERIFY(QFileInfo(start.programFolder).isDir());
            QCOMPARE(start.checkStart, checkStart);
        } else {
            // Qt wraps the help at 80 columns, breaking a path longer than the space beside the
            // option names (a scratch folder under a long TMPDIR): read it with the wrap undone.
            const QString unwrapped = QString(start.text).remove(QRegularExpression(QStringLiteral("\n +")));
            // On failure, the raw text goes into the test message.
            QVERIFY2(unwrapped.contains(expand(printed)), qPrintable(start.text));
            // Every printed text ends in a newline, whether it is help, version or a refusal.
            QVERIFY(start.text.endsWith(QLatin1Char('\n')));
        }
    }

    // The user folder is made on first start and kept as it is afterwards.
    void userFolderKeepsItsFiles() {
        QTemporaryDir home;
        // A home folder of its own, so the user folder is absent at the start whatever the table
        // rows made.
        const StartOptions::Places at{home.path(), home.filePath(QStringLiteral("data/inventory-control"))};
        const QStringList arguments{QStringLiteral("inventory-control"), QStringLiteral("--user-folder")};
        const StartOptions::Start first = StartOptions::decide(arguments, at);
        QCOMPARE(first.action, Action::Run);
        // Any file placed in the new folder will do; the second decide must leave it in place.
        QFile settings(QDir(first.programFolder).filePath(QStringLiteral("RURadi.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.close();
        // Deciding again with the same places must find the existing folder and keep its contents.
        const StartOptions::Start second = StartOptions::decide(arguments, at);
        QCOMPARE(second.programFolder, first.programFolder);
        QVERIFY(settings.exists());
    }

    // Without a known data folder (no home) --user-folder cannot be followed; the other ways
    // to start still can.
    void noUserFolderKnown() {
        // An empty user folder place stands for a data folder that is not known.
        const StartOptions::Places at{scratch_.filePath(QStringLiteral("current")), QString()};
        const StartOptions::Start start =
            StartOptions::decide({QStringLiteral("inventory-control"), QStringLiteral("--user-folder")}, at);
        QCOMPARE(start.action, Action::Refuse);
        QVERIFY2(start.text.contains(QStringLiteral("no data folder")), qPrintable(start.text));
        // A plain start with the same places still runs in the current folder.
        QCOMPARE(StartOptions::decide({QStringLiteral("inventory-control")}, at).action, Action::Run);
    }

    // A user folder that cannot be made (a file is in its way) is refused, not started in.
    void userFolderThatCannotBeMade() {
        // The user folder path runs through file.txt, so no folder can be made there.
        const StartOptions::Places at{
            scratch_.filePath(QStringLiteral("current")),
            scratch_.filePath(QStringLiteral("current/file.txt/inventory-control"))};
        const StartOptions::Start start =
            StartOptions::decide({QStringLiteral("inventory-control"), QStringLiteral("--user-folder")}, at);
        QCOMPARE(start.action, Action::Refuse);
        QVERIFY2(start.text.contains(QStringLiteral("could not be created")), qPrintable(start.text));
    }
};

QTEST_GUILESS_MAIN(StartOptionsTest)
#include "tst_startoptions.moc"
