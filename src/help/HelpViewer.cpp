/*
 * Builds the help viewer. open reads the topic marker from the hand-off file, then the help text,
 * and tells the user and returns nullptr when the text cannot be read. The constructor fills a
 * list with one item per line and works out the top line with TopicScan. The first showEvent then
 * scrolls that line to the top, once only.
 */
#include "help/HelpViewer.h"

#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include "help/TopicScan.h"
#include "shell/FixedFont.h"
#include "shell/HelpTopic.h"
#include "shell/Prompter.h"
#include "shell/ShippedFiles.h"
#include "shell/TextFile.h"
#include "shell/WindowNames.h"
#include "shell/Workstation.h"

namespace {

// The topic last asked for; none when the hand-off file is missing or cannot be read.
QString handedOverMarker(const Workstation& ws) {
    return TextFile::readFirstLine(ws.filePath(QString::fromLatin1(HelpTopic::handOffFileName))).line;
}

} // namespace

HelpViewer* HelpViewer::open(Workstation& ws) {
    const QString marker = handedOverMarker(ws);
    const QString path = ws.filePath(QString::fromLatin1(HelpTopic::helpFileName));
    // The text may come from the shipped copy, but the messages name the program folder's path.
    const TextFile::ReadResult help =
        TextFile::read(ShippedFiles::locate(ws, QString::fromLatin1(HelpTopic::helpFileName)), sizeLimit);
    if (!help.exists || !help.error.isEmpty()) {
        // No error and no file means the file is missing; a file that is too large gets its own
        // message in place of either reason.
        QString why = help.error.isEmpty() ? QStringLiteral("%1 does not exist.").arg(path) : help.error;
        if (help.tooLarge)
            why = QStringLiteral("%1 is far larger than any help text (the help viewer shows files of up to "
                                 "%2 bytes), so it is not shown.")
                      .arg(path)
                      .arg(sizeLimit);
        ws.prompter().message(QStringLiteral("The help text could not be shown.\n%1").arg(why),
                              Prompter::OkExclamation);
        return nullptr;
    }
    return new HelpViewer(help.lines, marker);
}

HelpViewer::HelpViewer(const QStringList& lines, const QString& marker)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(WindowNames::helpViewer);
    setWindowTitle(QStringLiteral("Inventory Control Help"));

    lstHelp_ = new QListWidget(this);
    lstHelp_->setObjectName(QStringLiteral("lstHelp"));
    lstHelp_->setSortingEnabled(false);
    lstHelp_->setUniformItemSizes(true); // long help texts lay out at once
    lstHelp_->setFont(FixedFont::pick());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lstHelp_);

    lstHelp_->addItems(lines);
    topLine_ = static_cast<int>(TopicScan::topLine(lines, marker));

    // About 80 columns and 30 lines of help.
    const QFontMetrics metrics(lstHelp_->font());
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 84 +
               lstHelp_->verticalScrollBar()->sizeHint().width(),
           metrics.lineSpacing() * 30);
}

void HelpViewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show scrolls, so a later show keeps the position the user scrolled to.
    if (!scrolled_) {
        scrolled_ = true;
        scrollToTopLine();
    }
}

void HelpViewer::scrollToTopLine() {
    // With no item at that row, as with an empty help text, the list is left unscrolled.
    if (QListWidgetItem* item = lstHelp_->item(topLine_))
        lstHelp_->scrollToItem(item, QAbstractItemView::PositionAtTop);
}
