#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <memory>
#include <utility>

#include "reports/ReportLine.h"

class MadeReport;

// The pages of a made report one under the other, as they will be printed, scrolled through
// like a document. Only the pages in view are read and painted, so a report of any length shows
// at once. Without a report it says how to make one.
class ReportPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    // setZoom(): the pages as wide as the view.
    static constexpr double fitWidth = 0;

    explicit ReportPreview(QWidget* parent = nullptr);

    void setReport(std::shared_ptr<const MadeReport> report);
    const std::shared_ptr<const MadeReport>& report() const { return report_; }
    // `zoom` 1 shows a page at its size on paper; fitWidth as wide as the view.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

    // The page at the top of the view (0-based); -1 without a report.
    int currentPage() const;
    // Scrolls to the top of page `index`.
    void showPage(int index);

signals:
    // The page at the top of the view, or the report, changed.
    void pageChanged(int index, int count);
    // A page could not be read back from its file.
    void readFailed(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A page's size in the view, in pixels.
    QSizeF pageSize() const;
    qreal pageStep() const { return pageSize().height() + gap; }
    void updateScrollBars();
    const ReportPage* pageAt(int index);

    static constexpr int gap = 12;
    static constexpr int keptPages = 6;

    std::shared_ptr<const MadeReport> report_;
    double zoom_ = fitWidth;
    QList<std::pair<int, ReportPage>> kept_; // the pages read last, newest first
    bool failed_ = false;
    int shownPage_ = -1;
};
