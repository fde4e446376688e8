#pragma once

// Driving the suggestions of a find field with key events, as the user does: the keys go where
// the desktop sends them, to the list of suggestions while it is open, else to the field.

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "shell/FindBox.h"
#include "shell/FindSuggestions.h"
#include "shell/ScriptedPrompter.h"

inline FindSuggestions* suggestionsOf(QLineEdit* field) {
    auto* found = field->findChild<FindSuggestions*>();
    if (!found)
        qFatal("no suggestions under %s", qPrintable(field->objectName()));
    return found;
}

// Lets the keys typed be handled and the query that follows them run.
inline void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline void press(QLineEdit* field, Qt::Key key) {
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : field, key);
    settle();
}

inline void typeKeys(QLineEdit* field, const QString& typed) {
    for (const QChar c : typed) {
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : field, c.toLatin1());
    }
    settle();
}

// The lines of the list of suggestions now open; empty when it is closed.
inline QStringList suggested(QLineEdit* field) {
    return suggestionsOf(field)->listed();
}

// An answer for the find box of a window (ScriptedPrompter::answerFind): the box is shown, `typed`
// typed into it key by key, the list of suggestions then open kept in `seen`, the Down key pressed
// `down` times and Enter pressed, as the user does.
inline ScriptedPrompter::FindAnswer chooseSuggestion(const QString& typed, int down,
                                                     QStringList* seen = nullptr) {
    return [=](FindBox& box) {
        box.show();
        box.activateWindow();
        if (!QTest::qWaitForWindowActive(&box))
            qFatal("the find box did not become active");
        box.field()->setFocus();
        typeKeys(box.field(), typed);
        if (seen)
            *seen = suggested(box.field());
        for (int i = 0; i < down; ++i)
            press(box.field(), Qt::Key_Down);
        press(box.field(), Qt::Key_Return);
        const int result = box.isVisible() ? int(QDialog::Rejected) : box.result();
        box.hide();
        return result;
    };
}
