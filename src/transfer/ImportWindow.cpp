/*
 * Lets the user check a chosen transfer file and then import it. Choosing a file runs
 * Import::check on the window's own connection and keeps the Result. The report and the Import
 * button follow from that kept check and the chosen mode. Import asks once, runs Import::run and
 * then drops the kept check, so a further import needs the file chosen again. A ReportSink passed
 * to both feeds the progress dialog, the first listed rejections and held lines, and the
 * RejectedLines store that Save Rejected Lines writes out.
 */
#include "transfer/ImportWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

#include "shell/DatabaseOpener.h"
#include "shell/Prompter.h"
#include "shell/UtilityWindow.h"
#include "shell/WindowNames.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "transfer/ImportReport.h"
#include "transfer/TransferMember.h"

namespace {

QString title() {
    return QStringLiteral("Import Transfer Files");
}

} // namespace

// Gathers what the report lists: the first rejected and held lines, and every rejected line in
// the file Save Rejected Lines writes.
class ImportWindow::ReportSink : public Import::Sink {
public:
    // Both references must outlive the sink; each use builds it on the stack beside the progress
    // it wraps.
    ReportSink(RejectedLines& rejected, Progress& progress) : rejected_(rejected), progress_(progress) {}

    // Called before any line, so RejectedLines learns the member before its first add.
    void started(const TransferMember& member) override { rejected_.begin(member); }
    void rejected(const Rejection& rejection, const QStringList& values) override {
        rejected_.add(rejection, values);
        // Every rejection goes to RejectedLines, but only the first listedLimit are formatted for
        // the list; the Result holds the full count.
        if (rejections.size() < listedLimit)
            rejections.append(ImportReport::rejection(rejection));
    }
    void held(qint64 line, const QString& column, const QString& key, const QString& lock) override {
        if (helds.size() < listedLimit)
            helds.append(ImportReport::held(line, column, key, lock));
    }
    bool progress(qint64 lines) override { return progress_.advance(lines); }

    QStringList rejections;
    QStringList helds;

private:
    RejectedLines& rejected_;
    Progress& progress_;
};

// Add Only starts checked, and the Import button stays off until a check finds something to write.
ImportWindow::ImportWindow(Workstation& ws, std::shared_ptr<Database> db, QWidget* parent)
    : QWidget(parent), ws_(ws), db_(std::move(db)),
      cmdChooseFile_(new QPushButton(QStringLiteral("Choose File..."), this)), lblFile_(new QLabel(this)),
      lblKind_(new QLabel(this)), lstReport_(new QListWidget(this)),
      optAddOnly_(new QRadioButton(QStringLiteral("Add new records only"), this)),
      optAddAndUpdate_(new QRadioButton(QStringLiteral("Add new records and update existing ones"), this)),
      cmdImport_(new QPushButton(QStringLiteral("Import"), this)),
      cmdSaveRejected_(new QPushButton(QStringLiteral("Save Rejected Lines..."), this)) {
    UtilityWindow::setUp(*this, WindowNames::importTransferFiles, title());

    cmdChooseFile_->setObjectName(QStringLiteral("cmdChooseFile"));
    lblFile_->setObjectName(QStringLiteral("lblFile"));
    lblKind_->setObjectName(QStringLiteral("lblKind"));
    lstReport_->setObjectName(QStringLiteral("lstReport"));
    optAddOnly_->setObjectName(QStringLiteral("optAddOnly"));
    optAddAndUpdate_->setObjectName(QStringLiteral("optAddAndUpdate"));
    cmdImport_->setObjectName(QStringLiteral("cmdImport"));
    cmdSaveRejected_->setObjectName(QStringLiteral("cmdSaveRejected"));
    auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    for (QLabel* label : {lblFile_, lblKind_}) {
        UtilityWindow::makeDisplayLabel(*label);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // a long path never widens it
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    const int charWidth = fontMetrics().averageCharWidth();
    lstReport_->setMinimumSize(charWidth * 120, fontMetrics().height() * 16);
    lstReport_->setUniformItemSizes(true);
    lstReport_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    optAddOnly_->setChecked(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(cmdChooseFile_, 0, 0);
    grid->addWidget(lblFile_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("The file holds"), this), 1, 0, Qt::AlignRight);
    grid->addWidget(lblKind_, 1, 1);
    grid->setColumnStretch(1, 1);

    auto* options = new QHBoxLayout;
    options->addWidget(optAddOnly_);
    options->addSpacing(16);
    options->addWidget(optAddAndUpdate_);
    options->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdImport_);
    buttons->addWidget(cmdSaveRejected_);
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lstReport_, 1);
    layout->addLayout(options);
    layout->addLayout(buttons);
    UtilityWindow::addHelpRow(*layout, ws_, QString::fromLatin1(helpMarker), *this);

    connect(cmdChooseFile_, &QPushButton::clicked, this, &ImportWindow::chooseFile);
    connect(cmdImport_, &QPushButton::clicked, this, &ImportWindow::importFile);
    connect(cmdSaveRejected_, &QPushButton::clicked, this, &ImportWindow::saveRejectedLines);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Choosing either option toggles optAddOnly_, so this one connection redraws the plan and the
    // Import button for both options, but only while a check is kept.
    connect(optAddOnly_, &QRadioButton::toggled, this, [this] {
        if (checked_)
            showReport(*checked_, false);
    });
    updateButtons();
    cmdChooseFile_->setFocus();
}

ImportWindow::~ImportWindow() = default;

ImportWindow* ImportWindow::open(Workstation& ws) {
    // The import writes in one long transaction while the other windows go on reading.
    std::shared_ptr<Database> db = openDatabase(ws, Connection::Own);
    if (!db)
        return nullptr;
    return new ImportWindow(ws, std::move(db));
}

Import::Mode ImportWindow::mode() const {
    return optAddAndUpdate_->isChecked() ? Import::Mode::AddAndUpdate : Import::Mode::AddOnly;
}

// Runs work and turns a StoreError or any other exception into a message; false tells the caller
// that the work did not finish.
bool ImportWindow::guarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const StoreError& e) {
        ws_.prompter().message(e.message(), Prompter::OkExclamation, title());
    } catch (const std::exception& e) {
        ws_.prompter().message(QStringLiteral("The import failed: %1").arg(QString::fromUtf8(e.what())),
                               Prompter::OkExclamation, title());
    }
    return false;
}

void ImportWindow::chooseFile() {
    const QString path = ws_.prompter().openFile(title(), ws_.programFolder(),
                                                 QStringLiteral("Transfer files (*.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    // The old check, report and rejected count are cleared before the new check, so a failed or
    // stopped check leaves Import and Save Rejected Lines disabled.
    path_ = path;
    checked_.reset();
    lblFile_->setText(QDir::toNativeSeparators(path));
    lblFile_->setToolTip(lblFile_->text());
    lblKind_->clear();
    lstReport_->clear();
    rejectedCount_ = 0;
    updateButtons();

    const std::unique_ptr<Progress> progress =
        ws_.prompter().progress(title(), QStringLiteral("Lines checked in %1:").arg(lblFile_->text()));
    ReportSink sink(rejected_, *progress);
    Import::Result result;
    const bool done = guarded([&] {
        // Starts a fresh temporary store before each check; if that fails, guarded shows the
        // message and the check never runs.
        keepRejectedLines(path);
        const UtilityWindow::WaitCursor wait;
        result = Import::check(*db_, path, sink);
    });
    if (!done)
        return;
    // An unreadable file or an unknown header is both shown in a message and left as a line in the
    // list.
    if (!result.error.isEmpty()) {
        ws_.prompter().message(result.error, Prompter::OkExclamation, title());
        lstReport_->addItem(result.error);
        return;
    }
    // A stopped check is not kept: checked_ stays empty and rejectedCount_ stays 0, so both
    // buttons stay disabled.
    if (result.stopped) {
        lstReport_->addItem(
            QStringLiteral("The check was stopped: choose the file again to check it whole."));
        return;
    }
    rejectedCount_ = result.counts.rejected;
    checked_ = result;
    rejections_ = sink.rejections;
    helds_.clear();
    showReport(result, false);
}

void ImportWindow::showReport(const Import::Result& result, bool imported) {
    lblKind_->setText(ImportReport::kind(result));
    // Only a file of the transactions member counts as goods received, and only it adds the
    // missing-item line to the counts.
    const bool goods = result.member == &TransferMembers::transactions();
    const bool onServer = db_->location().isServer();
    QStringList lines = ImportReport::counts(result.counts, goods);
    // After an import the report tells what was written and lists the held lines; before one, it
    // tells what the chosen mode would write and how long others would wait.
    if (imported)
        lines << ImportReport::written(result, onServer) << helds_;
    else
        lines << ImportReport::plan(result.counts, mode()) << ImportReport::waiting(result, onServer);
    if (!rejections_.isEmpty()) {
        lines << QStringLiteral("Rejected lines:") << rejections_;
        // The list ends with the count of those not listed: 250 rejected with 100 listed gives
        // "... and 150 more".
        if (result.counts.rejected > rejections_.size())
            lines << QStringLiteral("... and %1 more: Save Rejected Lines writes all of them.")
                         .arg(result.counts.rejected - rejections_.size());
    }
    lstReport_->clear();
    lstReport_->addItems(lines);
    // A line wider than the list shows whole in its tool tip.
    for (int i = 0; i < lstReport_->count(); ++i)
        lstReport_->item(i)->setToolTip(lstReport_->item(i)->text());
    updateButtons();
}

void ImportWindow::updateButtons() {
    // Import is enabled only for a kept, successful check that would write at least one record in
    // the current mode: a file of only changed records enables it under Add and Update but not
    // under Add Only.
    const bool anything =
        checked_ && checked_->ok() &&
        checked_->counts.toAdd() + checked_->counts.toUpdate(mode() == Import::Mode::AddAndUpdate) > 0;
    cmdImport_->setEnabled(anything);
    cmdSaveRejected_->setEnabled(rejectedCount_ > 0);
}

void ImportWindow::importFile() {
    if (!checked_ || path_.isEmpty())
        return;
    // The question uses the counts of the kept check; Import::run checks again inside its
    // transaction and may write other numbers.
    const QString question = ImportReport::question(checked_->counts, mode(), db_->location().shown());
    if (ws_.prompter().message(question, Prompter::YesNoQuestion, title()) != Prompter::YesPressed)
        return;
    const std::unique_ptr<Progress> progress =
        ws_.prompter().progress(title(), QStringLiteral("Lines imported from %1:").arg(lblFile_->text()));
    ReportSink sink(rejected_, *progress);
    Import::Result result;
    const Import::Mode chosen = mode();
    const bool done = guarded([&] {
        keepRejectedLines(path_);
        const UtilityWindow::WaitCursor wait;
        result = Import::run(*db_, path_, chosen, QDateTime::currentDateTime(), sink);
    });
    // When guarded returns false, result is still a default Result and the message has been shown.
    // This branch handles that case, an error and a stop alike, and adds a single line to the
    // report.
    if (!done || !result.error.isEmpty() || result.stopped) {
        if (!result.error.isEmpty())
            ws_.prompter().message(result.error, Prompter::OkExclamation, title());
        lstReport_->addItem(
            QStringLiteral("The import was not done: nothing was written, the database is as it was."));
        // The rejected lines kept are those of the import cut short: check the file again to save them.
        rejectedCount_ = 0;
        updateButtons();
        return;
    }
    // rejectedCount_ now counts the import's own rejections, which RejectedLines holds because
    // keepRejectedLines restarted it.
    rejectedCount_ = result.counts.rejected;
    checked_.reset(); // imported: a new check would find the records as they are now
    rejections_ = sink.rejections;
    helds_ = sink.helds;
    showReport(result, true);
}

void ImportWindow::keepRejectedLines(const QString& path) {
    // Throwing lets guarded report the failure before any check or import begins.
    if (!rejected_.start())
        throw std::runtime_error(
            QStringLiteral("no temporary file can be made for the rejected lines of %1: %2")
                .arg(QDir::toNativeSeparators(path), rejected_.errorString())
                .toStdString());
}

void ImportWindow::saveRejectedLines() {
    if (rejectedCount_ == 0)
        return;
    // The proposed name is built from the checked file's base name in the program folder:
    // stock.csv gives stock-rejected.csv.
    const QFileInfo source(path_);
    const QString proposed =
        QDir(ws_.programFolder()).filePath(source.completeBaseName() + QStringLiteral("-rejected.csv"));
    const QString path =
        ws_.prompter().saveFileAskingToReplace(title(), proposed, QStringLiteral("Transfer files (*.csv)"));
    if (path.isEmpty())
        return;
    // saveAs returns an empty text on success and the reason otherwise.
    const QString failed = rejected_.saveAs(path);
    if (!failed.isEmpty())
        ws_.prompter().message(QStringLiteral("The rejected lines could not be written to %1: %2.")
                                   .arg(QDir::toNativeSeparators(path), failed),
                               Prompter::OkExclamation, title());
}
