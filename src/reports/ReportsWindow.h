#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "reports/ReportOptions.h"

class Database;
class FieldCheck;
class MadeReport;
class StoredListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class ReportPreview;
class Workstation;

// "Reports": the stock value (by vendor or by location), the low stock and a vendor's items, each
// shown in a preview of its pages, printed, or saved as a PDF file. A report is made when it is
// shown: printing and saving write the report the preview shows, or make it first when the
// options ask for another. The window takes no lock and changes nothing in the database.
class ReportsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto helpMarker = "** Reports **";

    ReportsWindow(Workstation& ws, std::shared_ptr<Database> db, QWidget* parent = nullptr);
    ~ReportsWindow() override;

    // Opens the workstation's database; nullptr (after a message) when it cannot be opened.
    static ReportsWindow* open(Workstation& ws);

    ReportPreview* preview() const { return preview_; }

    // The buttons: Show, Print, Save as PDF.
    void showReport();
    void printReport();
    void savePdf();

private:
    void buildControls();
    void chooseReport(int index);
    void showVendors();
    void showPage(int index, int count);
    // The options as the controls set them; nullopt (after a message) when no vendor is chosen.
    std::optional<ReportOptions> chosenOptions();
    // The report the preview shows when it is the one `options` ask for, else a new one, which
    // the preview then shows; nullptr when the user stopped it or it failed (after a message).
    std::shared_ptr<const MadeReport> reportToWrite(const ReportOptions& options);
    std::shared_ptr<const MadeReport> make(const ReportOptions& options);
    QString databaseText() const;
    static QString defaultPdfName(ReportKind kind);

    Workstation& ws_;
    std::shared_ptr<Database> db_;

    QComboBox* cboReport_ = nullptr;
    QStackedWidget* options_ = nullptr;
    QRadioButton* optByVendor_ = nullptr;
    QRadioButton* optByLocation_ = nullptr;
    QLineEdit* txtThreshold_ = nullptr;
    QComboBox* cboVendor_ = nullptr;
    StoredListModel* vendorModel_ = nullptr;
    QComboBox* cboZoom_ = nullptr;
    QLabel* lblPage_ = nullptr;
    ReportPreview* preview_ = nullptr;
    FieldCheck* checks_ = nullptr;
};
