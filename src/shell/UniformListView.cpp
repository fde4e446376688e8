/*
 * Implements a list view whose lines all share one measured height, so each line's place is its
 * row times that height minus the scroll value, and no per-line layout is kept. The height is
 * measured on first use and cached in lineHeight_; reset and font or style changes clear the
 * cache. updateGeometries derives the scroll range from the height and the row count. Model
 * insertions and removals above the top line shift the scroll value by the same number of lines,
 * so the shown lines stay put. Geometry updates, scrolls and showing all call announce, which
 * emits rowsShown for the lines in view.
 */
#include "shell/UniformListView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "shell/ListLineDelegate.h"

// Whole-line selection, no horizontal bar since each line is as wide as the viewport, and
// per-pixel scrolling because verticalOffset is the bar's value in pixels and one step is one line
// height.
UniformListView::UniformListView(QWidget* parent) : QAbstractItemView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new ListLineDelegate(this));
}

// Drops every connection to the previous model first, so its row signals can no longer move this
// view's scroll bar.
void UniformListView::setModel(QAbstractItemModel* model) {
    if (this->model() != nullptr)
        disconnect(this->model(), nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    if (model == nullptr)
        return;
    // Rows in or out change only the scroll range: no other line moves but by its row. Rows that
    // come or go above the lines shown (a long list learning how many lines a part of it holds)
    // move the scroll position with them, so the lines shown stay where they are.
    const auto changed = [this] {
        updateGeometries();
        viewport()->update();
    };
    // top is the line at the viewport's top before the insert. Example: height 20, value 400, so
    // top is 20; inserting rows 5 to 7 at the root sets 460, keeping the same line at the top.
    // updateGeometries runs first so the range has grown before setValue, which clamps to the
    // range. At top 0 nothing moves, so rows inserted at row 0 appear in view.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                const int value = verticalOffset();
                const int top = value / lineHeight();
                updateGeometries();
                if (!parent.isValid() && first <= top && top > 0)
                    verticalScrollBar()->setValue(value + (last - first + 1) * lineHeight());
                viewport()->update();
            });
    // above counts removed rows that lay above the top line. Example: height 20, value 400 (top
    // 20); removing rows 15 to 24 gives min(25, 20) - 15 = 5, so the value becomes 300; removing
    // rows 30 to 40 gives a negative count, floored at 0, so nothing moves. The value is read
    // before updateGeometries shrinks the range and clamps it.
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                const int value = verticalOffset();
                const int above =
                    parent.isValid() ? 0 : std::max(0, std::min(last + 1, value / lineHeight()) - first);
                updateGeometries();
                if (above > 0)
                    verticalScrollBar()->setValue(value - above * lineHeight());
                viewport()->update();
            });
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
}

// Clears the cached height so the next lineHeight call measures with the new model's first line.
void UniformListView::reset() {
    QAbstractItemView::reset();
    lineHeight_ = 0;
    updateGeometries();
    viewport()->update();
}

int UniformListView::rows() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// The height of one line of text as the style draws a list line, or as the delegate draws the
// first line when it asks for more (a combo's popup); every line has it.
int UniformListView::lineHeight() const {
    // Measured once: the style's size for an item showing sample text, at least one font line,
    // then the delegate's hint for row 0 if taller; row 0 stands for every row. With no rows the
    // delegate is not asked, and the cached height stays until reset or a font or style change.
    if (lineHeight_ == 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("Xy");
        const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
        lineHeight_ = std::max(size.height(), fontMetrics().height());
        if (rows() > 0) {
            const QModelIndex first = model()->index(0, 0, rootIndex());
            QStyleOptionViewItem itemOption;
            initViewItemOption(&itemOption);
            lineHeight_ =
                std::max(lineHeight_, itemDelegateForIndex(first)->sizeHint(itemOption, first).height());
        }
    }
    return lineHeight_;
}

// -1 for any row outside the model, the height of a line otherwise.
int UniformListView::sizeHintForRow(int row) const {
    return row >= 0 && row < rows() ? lineHeight() : -1;
}

// Viewport y plus the scroll value, divided by the height. Example: height 20, value 400, y 35
// gives 435 / 20 = 21. Division truncates toward zero, so small negative y reads as row 0; indexAt
// rejects negative y beforehand.
int UniformListView::rowAtY(int y) const {
    return (y + verticalOffset()) / lineHeight();
}

// Only children of the root index have a rect; each spans the whole viewport width.
QRect UniformListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex())
        return {};
    return {0, index.row() * lineHeight() - verticalOffset(), viewport()->width(), lineHeight()};
}

QModelIndex UniformListView::indexAt(const QPoint& point) const {
    if (!model() || point.y() < 0)
        return {};
    const int row = rowAtY(point.y());
    return row < rows() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

// Example: height 20, viewport 100, row 10 so top 200; EnsureVisible with value 50 finds 220 > 150
// and sets 120, putting the line at the bottom edge. setValue clamps any result to the bar's
// range.
void UniformListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid())
        return;
    const int h = lineHeight();
    const int top = index.row() * h;
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    int value = bar->value();
    switch (hint) {
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = top + h - height;
        break;
    case PositionAtCenter:
        value = top - (height - h) / 2;
        break;
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (top + h > value + height)
            value = top + h - height;
        break;
    }
    bar->setValue(value);
}

// page is the number of whole lines that fit, less one, at least 1: viewport 210 and height 20
// give 9. With no current row, Up and Down both land on row 0 and PageDown on row page. Left and
// Right keep the current index. Every other target is clamped to the rows.
QModelIndex UniformListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int count = rows();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const int page = std::max(1, viewport()->height() / lineHeight() - 1);
    int target = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        target = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        target = row + 1;
        break;
    case MovePageUp:
        target = row - page;
        break;
    case MovePageDown:
        target = row < 0 ? page : row + page;
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        return current;
    }
    return model()->index(std::clamp(target, 0, count - 1), 0, rootIndex());
}

int UniformListView::horizontalOffset() const {
    return 0;
}

int UniformListView::verticalOffset() const {
    return verticalScrollBar()->value();
}

bool UniformListView::isIndexHidden(const QModelIndex&) const {
    return false;
}

// Selects the contiguous rows from the rect's top to its bottom, clamped, so a rect below the last
// line selects the last line.
void UniformListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int count = rows();
    if (count == 0 || !selectionModel())
        return;
    const QRect area = rect.normalized();
    const int first = std::clamp(rowAtY(area.top()), 0, count - 1);
    const int last = std::clamp(rowAtY(area.bottom()), 0, count - 1);
    const QItemSelection selection(model()->index(first, 0, rootIndex()),
                                   model()->index(last, 0, rootIndex()));
    selectionModel()->select(selection, command);
}

// Each range gives the rect from its top line to its bottom line, clipped to the viewport; ranges
// under another parent are skipped.
QRegion UniformListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const QRect top = visualRect(model()->index(range.top(), 0, rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), 0, rootIndex()));
        region += (top | bottom) & viewport()->rect();
    }
    return region;
}

void UniformListView::updateGeometries() {
    const int h = lineHeight();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(h);
    bar->setPageStep(viewport()->height());
    // Content height is computed in 64 bits and capped at INT_MAX so a huge rows × height cannot
    // overflow int; the range is that height less one viewport, never below 0.
    bar->setRange(0, std::max(0, int(std::min<qint64>(qint64(rows()) * h, INT_MAX)) - viewport()->height()));
    QAbstractItemView::updateGeometries();
    announce();
}

void UniformListView::scrollContentsBy(int dx, int dy) {
    // Scrolling changes which lines are in view, so they are announced again.
    QAbstractItemView::scrollContentsBy(dx, dy);
    announce();
}

void UniformListView::showEvent(QShowEvent* event) {
    // announce does nothing while the view is hidden, so the lines in view are first announced
    // here.
    QAbstractItemView::showEvent(event);
    announce();
}

void UniformListView::changeEvent(QEvent* event) {
    // Both change the measured height: the cache is cleared and the scroll range rebuilt before
    // the base class handles the event.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        lineHeight_ = 0;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

void UniformListView::announce() {
    const int count = rows();
    if (count == 0 || !isVisible())
        return;
    const int first = std::clamp(rowAtY(0), 0, count - 1);
    // last is the line at the viewport's bottom edge, clamped to the last row, so a partly shown
    // line is included.
    const int last = std::clamp(rowAtY(viewport()->height()), 0, count - 1);
    emit rowsShown(first, last);
}

void UniformListView::paintEvent(QPaintEvent* event) {
    const int count = rows();
    if (count == 0)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    // Only the lines crossing the damaged rect are drawn.
    const int first = std::clamp(rowAtY(area.top()), 0, count - 1);
    const int last = std::clamp(rowAtY(area.bottom()), 0, count - 1);
    const QModelIndex current = currentIndex();
    const QItemSelectionModel* selection = selectionModel();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(index);
        if (selection && selection->isSelected(index))
            option.state |= QStyle::State_Selected;
        // Focus is cleared from the default option and given only to the current index while the
        // view has focus; items without ItemIsEnabled are drawn disabled.
        option.state &= ~QStyle::State_HasFocus;
        if (index == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        if (!(model()->flags(index) & Qt::ItemIsEnabled))
            option.state &= ~QStyle::State_Enabled;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}
