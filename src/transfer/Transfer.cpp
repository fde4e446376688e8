#include "transfer/Transfer.h"

#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <optional>

#include "shell/OutputFile.h"
#include "shell/Prompter.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/TableReader.h"
#include "transfer/CsvWriter.h"
#include "transfer/TransferMember.h"

namespace {

// Ends the read of the records early: the user stopped the transfer, or the file failed.
struct Stopped {};

// Writes the file; an empty text when it was written or the user stopped it, else the reason
// it could not be written.
QString writeFile(Prompter& prompter, Database& db, const TransferMember& member, const QString& path,
                  const std::optional<QString>& year) {
    if (QFileInfo(path).isDir())
        return QStringLiteral("it is a folder");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    CsvWriter writer(file);
    writer.writeLine(member.titles);
    const qsizetype columns = member.titles.size();
    const std::unique_ptr<Progress> progress =
        prompter.progress(member.title, QStringLiteral("Lines written to ") + path + QLatin1Char(':'));
    qint64 lines = 0;
    bool cancelled = false;
    try {
        member.read(db, year, [&](const QStringView* texts) {
            writer.writeLine(texts, columns);
            if (writer.failed())
                throw Stopped{};
            cancelled = !progress->advance(++lines);
            if (cancelled)
                throw Stopped{};
        });
    } catch (const Stopped&) {
        // Cancelled, or the writer has the reason.
    }
    if (cancelled)
        return {}; // never committed: the temporary file goes with `file`
    if (!writer.finish())
        return writer.errorString();
    if (!file.commit())
        return file.errorString();
    return {};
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
        // Cancel gives an empty answer.
        const QString answer = prompter.input(question->prompt, question->title, question->all);
        if (answer.isEmpty())
            return;
        if (answer != question->all)
            year = answer;
    }
    const QString path = prompter.saveFile(member.title, ws.filePath(member.defaultName), member.filter());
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
    const QString failed = writeFile(prompter, db, member, path, year);
    if (!failed.isEmpty())
        prompter.message(failureMessage(path, failed), Prompter::OkExclamation, member.title);
}

} // namespace Transfer
