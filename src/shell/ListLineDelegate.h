#pragma once

#include <QStyledItemDelegate>

// How a list of plain text lines draws a line: exactly as Qt's common styles (Fusion, Windows)
// draw an item view's line, with its text laid out once. (Those styles lay out a line's text four
// or five times to place it, elide it and draw it, which is most of a list's paint.) A line with
// more than plain text (an icon, a check box, wrapping, the focus frame, text set right to left),
// and every line under another style, is drawn by the style as it is.
class ListLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // One line of text high, whatever the line's text holds: a text with line breaks (a
    // description imported from a file) is shown on one line like any other, as far as it goes.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
