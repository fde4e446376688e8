#include "shell/ListLineDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QTextLayout>
#include <algorithm>
#include <cstring>

namespace {

// Whether `style` draws an item view's line as Qt's common style does (Fusion, the plain Windows
// style): those lines this delegate can draw the same. A platform's own style may place or draw
// the text otherwise, and then draws its lines itself.
bool commonLines(const QStyle* style) {
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    const char* name = style->metaObject()->className();
    return std::strcmp(name, "QFusionStyle") == 0 || std::strcmp(name, "QWindowsStyle") == 0 ||
           std::strcmp(name, "QCommonStyle") == 0;
}

bool isLineBreak(QChar c) {
    return c == u'\n' || c == QChar::LineSeparator;
}

// `text` up to its first line break.
QString firstLine(const QString& text) {
    return text.left(std::find_if(text.cbegin(), text.cend(), isLineBreak) - text.cbegin());
}

// Whether the line is plain text, left to right, as a list shows it by default.
bool plainLine(const QStyleOptionViewItem& option) {
    using Item = QStyleOptionViewItem;
    const Item::ViewItemFeatures beyondText =
        Item::HasDecoration | Item::HasCheckIndicator | Item::WrapText | Item::HasDisplay;
    return (option.features & beyondText) == Item::HasDisplay &&
           !(option.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
           option.direction == Qt::LeftToRight && option.textElideMode == Qt::ElideRight &&
           option.displayAlignment == (Qt::AlignLeft | Qt::AlignVCenter) &&
           std::none_of(option.text.cbegin(), option.text.cend(), isLineBreak);
}

// `text` laid out as one line `width` wide, as the style lays out a line of an item view.
void layOut(QTextLayout& layout, const QString& text, int width) {
    layout.setText(text);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

// The style that draws a line: its view's, or the application's.
const QStyle* styleOf(const QStyleOptionViewItem& line) {
    return line.widget ? line.widget->style() : QApplication::style();
}

} // namespace

void ListLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem line = option;
    initStyleOption(&line, index);
    const QWidget* widget = line.widget;
    const QStyle* style = styleOf(line);
    if (!plainLine(line) || !commonLines(style)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    painter->save();
    painter->setClipRect(line.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &line, painter, widget);

    QPalette::ColorGroup group = (line.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(line.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(line.palette.color(
        group, (line.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));

    // The text's room: the line less the margins the style keeps at both ends.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = line.rect.adjusted(margin, 0, -margin, 0);
    QTextLayout layout(QString(), line.font);
    layOut(layout, line.text, room.width());
    if (layout.lineAt(0).naturalTextWidth() > room.width())
        layOut(layout, QFontMetrics(line.font).elidedText(line.text, Qt::ElideRight, room.width()),
               room.width());
    // Centred in height as the style centres it: in whole pixels, each half rounded down.
    const int height = qRound(layout.lineAt(0).height());
    const int top = room.y() + room.height() / 2 - height / 2;
    layout.draw(painter, QPointF(room.x(), top));
    painter->restore();
}

QSize ListLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (const QVariant asked = index.data(Qt::SizeHintRole); asked.isValid())
        return asked.toSize();
    QStyleOptionViewItem line = option;
    initStyleOption(&line, index);
    line.text = firstLine(line.text);
    return styleOf(line)->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), line.widget);
}
