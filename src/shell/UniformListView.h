#pragma once

#include <QAbstractItemView>

// A list of lines of one height, for lists of any length: where a line stands follows from its
// row, so neither opening a list of a million lines nor inserting a line lays out the other
// lines, and painting reads only the lines in view. Keys, clicks, selection and typing to
// select work as in any item view. Before painting lines it announces them (rowsShown), so that
// a model that reads its lines on demand reads them first (StoredListModel::prefetch).
class UniformListView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit UniformListView(QWidget* parent = nullptr);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void setModel(QAbstractItemModel* model) override;
    void reset() override;
    int sizeHintForRow(int row) const override;

signals:
    // The lines from `first` to `last` are about to be shown.
    void rowsShown(int first, int last);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int lineHeight() const;
    int rows() const;
    int rowAtY(int y) const; // a viewport y: the row there, which may lie past the last
    void announce();

    mutable int lineHeight_ = 0; // 0: not measured yet
};
