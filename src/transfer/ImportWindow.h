#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "transfer/Import.h"
#include "transfer/RejectedLines.h"

class Database;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class Workstation;

// "Import Transfer Files" (ImportTransferFiles): reads a transfer file back into the database.
// Choose File checks the file and shows what an import would do; Import asks once, checks again
// inside one transaction and writes; Save Rejected Lines writes the lines it refused.
class ImportWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto helpMarker = "** Import Transfer Files **";
    // The most rejected lines the report lists; Save Rejected Lines writes all of them.
    static constexpr qsizetype listedLimit = 1000;

    ImportWindow(Workstation& ws, std::shared_ptr<Database> db, QWidget* parent = nullptr);
    ~ImportWindow() override;

    // Opens the workstation's database (asking to create it when there is none); nullptr after a
    // message when it cannot be opened.
    static ImportWindow* open(Workstation& ws);

    void chooseFile();
    void importFile();
    void saveRejectedLines();

private:
    class ReportSink;
    Import::Mode mode() const;
    // Shows a check's or an import's outcome; `sink` holds its rejected and held lines.
    void showReport(const Import::Result& result, bool imported);
    // Starts the file of rejected lines of a check or an import of `path`. Throws when it cannot.
    void keepRejectedLines(const QString& path);
    void updateButtons();
    // Runs `work`, showing a failure of the database in one message; false when it failed.
    bool guarded(const std::function<void()>& work);

    Workstation& ws_;
    std::shared_ptr<Database> db_;
    QPushButton* cmdChooseFile_;
    QLabel* lblFile_;
    QLabel* lblKind_;
    QListWidget* lstReport_;
    QRadioButton* optAddOnly_;
    QRadioButton* optAddAndUpdate_;
    QPushButton* cmdImport_;
    QPushButton* cmdSaveRejected_;
    QString path_;
    std::optional<Import::Result> checked_; // the last check, while nothing was imported since
    QStringList rejections_;                // the rejected lines the report lists
    QStringList helds_;                     // the held records it lists after an import
    RejectedLines rejected_;
    qint64 rejectedCount_ = 0;
};
