#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QLineEdit;
class Prompter;

// The numeric field check of the quantity and value fields.
//
// A text is numeric when it reads as a finite number in the workstation's number format:
// blanks at both ends ignored, an optional sign, digits with the decimal and grouping
// separators, an optional exponent. An empty text is not numeric.
//
// A watched field runs the check when the focus leaves it for another control of its window
// (before that control's click is handled): a text that is not numeric becomes "0" (for a
// bound field, the pending value of its column) and the message "Non Numeric data entered
// Zero Used" is shown with an OK button, no icon and no title of its own. A numeric text is
// left exactly as typed. The check never keeps the focus in the field.
class NumericCheck : public QObject {
    Q_OBJECT
public:
    static QString message() { return QStringLiteral("Non Numeric data entered Zero Used"); }
    static bool isNumeric(const QString& text, const QLocale& locale = QLocale::system());

    explicit NumericCheck(Prompter& prompter, QObject* parent = nullptr);

    void watch(QLineEdit* field);
    // Runs the check on `field` now; returns false when its text was replaced by "0".
    bool check(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void finishClick(const QPointer<QAbstractButton>& button);

    Prompter& prompter_;
    QList<QPointer<QLineEdit>> fields_;
    bool checking_ = false;
};
