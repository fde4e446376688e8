#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class Prompter;

// The check of an edit field when the focus leaves it (the numeric check, the date check).
//
// A watched field runs its rule when the focus leaves it for another control of its window
// (before that control's click is handled). A rule that corrects the text replaces it (for a
// bound field, the pending value of its column) and then shows its message, if it has one,
// with an OK button, no icon and no title of its own. A text the rule accepts is left exactly
// as typed. The check never keeps the focus in the field; a click made on a button while
// leaving the field is completed after the message.
class FieldCheck : public QObject {
    Q_OBJECT
public:
    struct Correction {
        QString text;    // what the field shows instead
        QString message; // shown after the text was replaced; empty: none
    };
    // nullopt when the text stands as it is.
    using Rule = std::function<std::optional<Correction>(const QString& text)>;

    explicit FieldCheck(Prompter& prompter, QObject* parent = nullptr);

    void watch(QLineEdit* field, Rule rule);
    // Runs the rule of `field` now (a button that acts on the fields runs it before it reads
    // them); returns false when it showed its message.
    bool check(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watched {
        QPointer<QLineEdit> field;
        Rule rule;
    };
    const Watched* find(const QLineEdit* field) const;
    static void finishClick(const QPointer<QAbstractButton>& button);

    Prompter& prompter_;
    QList<Watched> fields_;
    bool checking_ = false;
};
