#pragma once

// Finding and driving a window's controls by their names.

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWidget>
#include <cmath>

template <typename T> T* control(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline QString text(QWidget* window, const char* name) {
    return control<QLineEdit>(window, name)->text();
}

inline void click(QWidget* window, const char* name) {
    control<QPushButton>(window, name)->click();
}

// Types into a field as the user does: the text becomes the pending value of its column.
inline void type(QWidget* window, const char* name, const QString& typed) {
    auto* field = control<QLineEdit>(window, name);
    field->selectAll();
    field->del();
    field->insert(typed);
}

// Shows the window and makes it the active one, so that focus and keys go as the user's do.
inline void showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The names of the controls the focus goes through when the user presses Tab, starting with the
// control that has the focus (the window must be the active one), until the focus comes back to
// it. A control without a name shows as "?".
inline QStringList tabOrder() {
    QWidget* first = QApplication::focusWidget();
    QStringList names;
    for (QWidget* now = first; now && names.size() < 50;) {
        names << (now->objectName().isEmpty() ? QStringLiteral("?") : now->objectName());
        QTest::keyClick(now, Qt::Key_Tab);
        now = QApplication::focusWidget();
        if (now == first)
            break;
    }
    return names;
}

// How far the lines of a text edit stand from being centred in it, across and down, in pixels
// (0, 0 when centred).
inline QPointF offCentre(const QTextEdit* edit) {
    QRectF lines;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines |= layout->lineAt(i).naturalTextRect().translated(layout->position());
    }
    return lines.center() - QRectF(edit->viewport()->rect()).center();
}

// Whether the window shows its no-data notice, which is made only when first shown.
inline bool noticeShown(const QWidget* window) {
    const auto* notice = window->findChild<const QWidget*>(QLatin1String("txtNoRecordsEntered"));
    return notice != nullptr && !notice->isHidden();
}

// Whether the lines of a text edit stand centred in it, as near as whole pixels and the font allow:
// within half a character across and a quarter of a line down.
inline bool centred(const QTextEdit* edit) {
    const QPointF off = offCentre(edit);
    const QFontMetricsF metrics(edit->font());
    return std::abs(off.x()) <= metrics.averageCharWidth() / 2 &&
           std::abs(off.y()) <= metrics.lineSpacing() / 4;
}

// The characters of a column layout (digits, letters, the blank, "|") whose advance in `font`
// differs from that of "0": empty when the columns of a text in it line up.
inline QString unevenCharacters(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('0'));
    QString uneven;
    for (const QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz |")) {
        if (metrics.horizontalAdvance(c) != width)
            uneven += c;
    }
    return uneven;
}
