// A list line drawn with its text laid out once looks exactly as the style draws it; every line
// is one line of text high.

#include <QCommonStyle>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStringListModel>
#include <QtTest>

#include "shell/ListLineDelegate.h"
#include "shell/UniformListView.h"

using namespace Qt::StringLiterals;

namespace {

// The list view, with the options it gives its lines open to the test.
class OpenView : public UniformListView {
public:
    using UniformListView::initViewItemOption;
};

// The style, counting how often it is asked where a line's text goes: the style's own drawing of
// a line asks, the delegate's own does not.
class CountingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        if (element == SE_ItemViewItemText)
            ++asked;
        return QProxyStyle::subElementRect(element, option, widget);
    }
    mutable int asked = 0;
};

// A style of another kind, as a platform's own style is: Qt's common drawing under a name of its
// own.
class PlatformStyle : public QCommonStyle {
    Q_OBJECT
};

QImage drawn(const QAbstractItemDelegate& delegate, const QStyleOptionViewItem& option,
             const QModelIndex& index) {
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    painter.end();
    return image;
}

} // namespace

class ListLineDelegateTest : public QObject {
    Q_OBJECT
private slots:
    void drawsAsTheStyle_data();
    void drawsAsTheStyle();
    void otherStylesDrawTheirOwn();
    void lineBreakKeepsLinesOneHigh();
};

void ListLineDelegateTest::drawsAsTheStyle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state"); // QStyle::State flags added to the view's own
    QTest::addColumn<bool>("own");  // drawn by the delegate itself, not handed to the style

    const QString plain = u"BOLT-10    Hex bolt M10 x 40, zinc"_s;
    const QString longer = plain + u", in boxes of 100 with washers and nuts to match every size"_s;
    QTest::newRow("plain") << plain << 0 << true;
    QTest::newRow("longer than the line: elided") << longer << 0 << true;
    QTest::newRow("selected") << plain << int(QStyle::State_Selected) << true;
    QTest::newRow("selected, elided") << longer << int(QStyle::State_Selected) << true;
    QTest::newRow("Greek, Polish and signs") << u"ZÜRICH-Ø2   Ελληνικά — Zażółć gęślą × 3"_s << 0 << true;
    QTest::newRow("right-to-left text") << u"PART-7   שלום עולם مرحبا"_s << 0 << true;
    QTest::newRow("combining mark") << u"CAFE\u0301   e\u0301clair"_s << 0 << true;
    QTest::newRow("tab") << u"A\tB"_s << 0 << true;
    QTest::newRow("empty") << QString() << int(QStyle::State_Selected) << true;
    QTest::newRow("focused: the style's own") << plain << int(QStyle::State_HasFocus) << false;
}

void ListLineDelegateTest::drawsAsTheStyle() {
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(bool, own);
    QStringListModel model({text});
    CountingStyle style;
    OpenView view;
    view.setStyle(&style);
    view.setModel(&model);
    view.resize(240, 200);
    const QModelIndex index = model.index(0);

    for (const bool enabled : {true, false}) {
        view.setEnabled(enabled);
        QStyleOptionViewItem option;
        view.initViewItemOption(&option);
        option.rect = view.visualRect(index);
        option.state |= QStyle::StateFlag(state);
        const QImage expected = drawn(QStyledItemDelegate(), option, index);
        QVERIFY(!expected.isNull());
        style.asked = 0;
        QVERIFY2(drawn(ListLineDelegate(), option, index) == expected, enabled ? "enabled" : "disabled");
        QCOMPARE(style.asked == 0, own);
    }
    QVERIFY(qobject_cast<ListLineDelegate*>(view.itemDelegate()));
}

void ListLineDelegateTest::otherStylesDrawTheirOwn() {
    QStringListModel model({u"BOLT-10    Hex bolt M10 x 40, zinc"_s});
    CountingStyle style(new PlatformStyle); // the proxy owns it
    OpenView view;
    view.setStyle(&style);
    view.setModel(&model);
    view.resize(240, 200);
    const QModelIndex index = model.index(0);
    QStyleOptionViewItem option;
    view.initViewItemOption(&option);
    option.rect = view.visualRect(index);
    drawn(ListLineDelegate(), option, index);
    QVERIFY(style.asked > 0);
}

// A text with a line break (a description imported from a file) as the first line of a list made
// every line of the list two lines high.
void ListLineDelegateTest::lineBreakKeepsLinesOneHigh() {
    QStringListModel broken({u"AAA-1 | First line\nsecond line"_s, u"BBB-2 | Plain"_s});
    QStringListModel plain({u"AAA-1 | First line"_s, u"BBB-2 | Plain"_s});
    UniformListView brokenView;
    UniformListView plainView;
    brokenView.setModel(&broken);
    plainView.setModel(&plain);
    QCOMPARE(brokenView.visualRect(broken.index(1)), plainView.visualRect(plain.index(1)));
}

QTEST_MAIN(ListLineDelegateTest)
#include "tst_listlinedelegate.moc"
