#include "transfer/Transfer.h"

#include <QFileInfo>
#include <memory>
#include <optional>

#include "shell/FileResult.h"
#include "shell/OutputFile.h"
#include "shell/Prompter.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/TableReader.h"
#include "store/WholeFile.h"
#include "store/engines/Databases.h"
#include "transfer/CsvWriter.h"
#include "transfer/TransferMember.h"

namespace {

// Writes the file. Done also when the user stopped it: then the file is left as it was.
FileResult writeFile(Prompter& prompter, Database& db, const TransferMember& member, const QString& path,
                     const std::optional<QString>& year) {
    const auto failed = [&path](const QString& reason) {
        return FileResult::failed(Transfer::failureMessage(path, reason));
    };
    if (QFileInfo(path).isDir())
        return failed(QStringLiteral("it is a folder"));
    WholeFile file(path);
    if (!file.open())
        return failed(file.errorString());
    CsvWriter writer(file);
    writer.writeLine(member.titles);
    const qsizetype columns = member.titles.size();
    const std::unique_ptr<Progress> progress =
        prompter.progress(member.title, QStringLiteral("Lines written to ") + path + QLatin1Char(':'));
    qint64 lines = 0;
    bool cancelled = false;
    member.read(db, year, [&](const QStringView* texts) {
        writer.writeLine(texts, columns);
        if (writer.failed())
            return false; // the writer has the reason
        cancelled = !progress->advance(++lines);
        return !cancelled;
    });
    if (cancelled)
        return FileResult::done(); // never committed: the temporary file goes with `file`
    if (!writer.finish())
        return failed(writer.errorString());
    if (!file.commit())
        return failed(file.errorString());
    return FileResult::done();
}

} // namespace

namespace Transfer {

QString failureMessage(const QString& path, const QString& reason) {
    return QStringLiteral("The transfer file %1 could not be written: %2.").arg(path, reason);
}

void run(Workstation& ws, Database& db, const TransferMember& member,
         const std::function<void()>& beforeReading) {
    Prompter& prompter = ws.prompter();
    if (!TableReader::hasRows(db, *member.table)) {
        prompter.message(member.noRecordsMessage, Prompter::OkExclamation, member.title);
        return;
    }
    std::optional<QString> year; // nullopt: every year
    if (const auto& question = member.yearQuestion) {
        // Cancel gives an empty answer, which stops; an answer that is no year is asked again.
        QString answer = prompter.input(question->prompt, question->title, question->all);
        while (!answer.isEmpty() && !question->read(answer, year))
            answer = prompter.input(question->again, question->title, answer);
        if (answer.isEmpty())
            return;
    }
    const QString path =
        prompter.saveFileAskingToReplace(member.title, ws.filePath(member.defaultName), member.filter());
    if (path.isEmpty())
        return;
    if (!path.endsWith(member.defaultName, Qt::CaseSensitive) &&
        prompter.message(member.nameQuestion(), Prompter::YesNoCritical, member.nameQuestionTitle) !=
            Prompter::YesPressed)
        return;
    if (OutputFile::isDatabaseFile(path, db)) {
        prompter.message(failureMessage(path, QStringLiteral("it is the database file")),
                         Prompter::OkExclamation, member.title);
        return;
    }
    if (beforeReading)
        beforeReading();
    // A server's rows come in a stream while the progress window lets the other windows go on,
    // and they share the workstation's connection: the stream has one of its own.
    const std::shared_ptr<Database> own = db.location().isServer() ? Databases::open(db.location()) : nullptr;
    const FileResult written = writeFile(prompter, own ? *own : db, member, path, year);
    if (!written.ok())
        prompter.message(written.message(), Prompter::OkExclamation, member.title);
}

} // namespace Transfer
