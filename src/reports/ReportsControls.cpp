// The controls of the Reports window and how they are arranged.

#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "reports/ReportPreview.h"
#include "reports/ReportsWindow.h"
#include "shell/FieldCheck.h"
#include "shell/FormControls.h"
#include "shell/HelpTopic.h"
#include "shell/NumericCheck.h"
#include "shell/Prompter.h"
#include "shell/StoredListModel.h"
#include "shell/WindowNames.h"
#include "shell/Workstation.h"
#include "store/NumberText.h"

using FormControls::button;

namespace {

// A row of controls without margins of its own, for a page of the options.
QHBoxLayout* optionRow(QWidget* page) {
    // The row becomes the page's layout; without its own margins, the options line up with the
    // report combo box beside them.
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    return row;
}

} // namespace

void ReportsWindow::buildControls() {
    setObjectName(WindowNames::reports);
    setWindowTitle(QStringLiteral("Reports"));

    // chosenOptions casts the current index to ReportKind and chooseReport uses it as the page of
    // options_, so these items, the ReportKind values and the option pages added below must keep
    // the same order.
    cboReport_ = new QComboBox(this);
    cboReport_->setObjectName(QStringLiteral("cboReport"));
    cboReport_->setToolTip(QStringLiteral("The report to make"));
    cboReport_->addItems(
        {QStringLiteral("Stock value"), QStringLiteral("Low stock"), QStringLiteral("A vendor's items")});
    auto* reportCaption = new QLabel(QStringLiteral("&Report"), this);
    reportCaption->setBuddy(cboReport_);

    // The options of each report, beside the report: only those of the report chosen show.
    options_ = new QStackedWidget(this);
    auto* grouping = new QWidget(options_);
    optByVendor_ = new QRadioButton(QStringLiteral("By &vendor"), grouping);
    optByVendor_->setObjectName(QStringLiteral("optByVendor"));
    // The two buttons share an exclusive group and one is checked here, so a grouping is always
    // chosen.
    optByVendor_->setChecked(true);
    optByLocation_ = new QRadioButton(QStringLiteral("By &location"), grouping);
    optByLocation_->setObjectName(QStringLiteral("optByLocation"));
    auto* groupingButtons = new QButtonGroup(grouping);
    groupingButtons->addButton(optByVendor_);
    groupingButtons->addButton(optByLocation_);
    QHBoxLayout* groupingRow = optionRow(grouping);
    groupingRow->addWidget(optByVendor_);
    groupingRow->addWidget(optByLocation_);
    groupingRow->addStretch();
    options_->addWidget(grouping);

    auto* threshold = new QWidget(options_);
    txtThreshold_ =
        FormControls::field(threshold, QStringLiteral("txtThreshold"), 8,
                            QStringLiteral("The items whose quantity is at most this number"), 10);
    // The field starts at the default threshold, shown in the display locale.
    txtThreshold_->setText(NumberText::format(ReportOptions::defaultThreshold, NumberText::displayLocale()));
    // Fixing the width at its minimum keeps the field from stretching across the row.
    txtThreshold_->setFixedWidth(txtThreshold_->minimumWidth());
    checks_ = new FieldCheck(ws_.prompter(), this);
    // chosenOptions runs this same check before it reads the value, so a report never uses a text
    // the rule has not seen.
    checks_->watch(txtThreshold_, NumericCheck::rule());
    auto* thresholdCaption = new QLabel(QStringLiteral("&Quantity at most"), threshold);
    thresholdCaption->setBuddy(txtThreshold_);
    QHBoxLayout* thresholdRow = optionRow(threshold);
    thresholdRow->addWidget(thresholdCaption);
    thresholdRow->addWidget(txtThreshold_);
    thresholdRow->addStretch();
    options_->addWidget(threshold);

    auto* vendor = new QWidget(options_);
    // The list starts empty; showVendors fills it each time the vendor report is chosen.
    vendorModel_ = new StoredListModel(this);
    cboVendor_ = StoredListModel::comboBox(vendor, "cboVendor", "The vendor whose items the report lists",
                                           vendorModel_, 36);
    auto* vendorCaption = new QLabel(QStringLiteral("V&endor"), vendor);
    vendorCaption->setBuddy(cboVendor_);
    QHBoxLayout* vendorRow = optionRow(vendor);
    vendorRow->addWidget(vendorCaption);
    vendorRow->addWidget(cboVendor_);
    vendorRow->addStretch();
    options_->addWidget(vendor);
    // With a fixed vertical policy, the options row does not grow taller when the window does.
    options_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* cmdShow = button(this, "cmdShow", "&Show", "Make the report and show its pages below");
    auto* cmdPrint = button(this, "cmdPrint", "&Print...", "Print the report");
    auto* cmdPdf = button(this, "cmdPdf", "Save as P&DF...", "Save the report as a PDF file");

    cboZoom_ = new QComboBox(this);
    cboZoom_->setObjectName(QStringLiteral("cboZoom"));
    cboZoom_->setToolTip(QStringLiteral("The size of the pages below"));
    // The item data is the zoom passed to setZoom: fitWidth for page width and each percentage as
    // a fraction, so 150 % gives 1.5.
    cboZoom_->addItem(QStringLiteral("Page width"), ReportPreview::fitWidth);
    for (const int percent : {50, 75, 100, 150, 200})
        cboZoom_->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    // Empty until a report's page is shown.
    lblPage_ = new QLabel(this);
    lblPage_->setObjectName(QStringLiteral("lblPage"));

    preview_ = new ReportPreview(this);
    preview_->setObjectName(QStringLiteral("picPreview"));
    auto* help = new HelpLabel(ws_, QString::fromLatin1(helpMarker), this);

    // Rows from top to bottom: the report and its options; the buttons, the page on view and the
    // size of the pages; the preview; Help.
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(reportCaption);
    top->addWidget(cboReport_);
    top->addSpacing(12);
    // A stretch of 1 gives the options all of the row's spare width.
    top->addWidget(options_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdPdf);
    buttons->addStretch();
    buttons->addWidget(lblPage_);
    buttons->addSpacing(12);
    buttons->addWidget(cboZoom_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // A stretch of 1 gives the preview all of the window's spare height.
    layout->addWidget(preview_, 1);
    auto* helpRow = new QHBoxLayout;
    helpRow->addWidget(help);
    helpRow->addStretch();
    layout->addLayout(helpRow);

    FormControls::setTabOrder({cboReport_, optByVendor_, optByLocation_, txtThreshold_, cboVendor_, cmdShow,
                               cmdPrint, cmdPdf, cboZoom_, preview_, help});
    cboReport_->setFocus();

    // A size that shows a page well, within the screen.
    QSize size(980, 720);
    // At most nine tenths of the screen's available area: an available 1024 by 768 gives 921 by
    // 691, which is below 980 by 720. The size then grows back to at least the minimum size hint,
    // so the controls are not cramped.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size.expandedTo(minimumSizeHint()));

    // The constructor calls chooseReport itself, because this signal is not emitted for the item
    // that is already current.
    connect(cboReport_, &QComboBox::currentIndexChanged, this, &ReportsWindow::chooseReport);
    connect(cmdShow, &QPushButton::clicked, this, &ReportsWindow::showReport);
    connect(cmdPrint, &QPushButton::clicked, this, &ReportsWindow::printReport);
    connect(cmdPdf, &QPushButton::clicked, this, &ReportsWindow::savePdf);
    // Enter in the threshold field makes the report, as Show does.
    connect(txtThreshold_, &QLineEdit::returnPressed, this, &ReportsWindow::showReport);
    connect(cboZoom_, &QComboBox::currentIndexChanged, this,
            [this] { preview_->setZoom(cboZoom_->currentData().toDouble()); });
    // The preview's page signal keeps the page label current.
    connect(preview_, &ReportPreview::pageChanged, this, &ReportsWindow::showPage);
    connect(vendorModel_, &StoredListModel::readFailed, this,
            [this](const QString& message) { ws_.prompter().message(message, Prompter::OkExclamation); });
    // A page that cannot be read back is reported here, in a message box, once per report.
    connect(preview_, &ReportPreview::readFailed, this,
            [this](const QString& message) { ws_.prompter().message(message, Prompter::OkExclamation); });
}
