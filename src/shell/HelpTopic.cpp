#include "shell/HelpTopic.h"

#include <QMouseEvent>
#include <QPalette>

#include "shell/Prompter.h"
#include "shell/TextFile.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"

namespace HelpTopic {

void show(Workstation& ws, const QString& marker) {
    const QString error = TextFile::writeLine(ws.filePath(QString::fromLatin1(handOffFileName)), marker);
    if (!error.isEmpty())
        ws.prompter().message(
            QStringLiteral("The help topic could not be handed to the help window.\n%1").arg(error),
            Prompter::OkExclamation);
    // The help text is worth showing even when its topic could not be handed over.
    ws.windows().show(WindowNames::helpViewer);
}

} // namespace HelpTopic

HelpLabel::HelpLabel(Workstation& ws, QString marker, QWidget* parent)
    : QLabel(QStringLiteral("Help"), parent), ws_(ws), marker_(std::move(marker)) {
    setObjectName(QStringLiteral("Help"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Show the help for this window"));
    setMargin(3);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    // White text on the desktop's dark selection colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
}

void HelpLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        HelpTopic::show(ws_, marker_);
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
