#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class RecordCursor;

// Ties edit fields and labels to columns of one cursor: a move of the cursor (or a value set
// through it) sets their texts; the user's typing in an edit field, or a text a window puts
// into it, becomes the pending value of its column. Windows never copy rows by hand.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(RecordCursor& cursor, QObject* parent = nullptr);

    void bind(QLineEdit* field, const QString& column);
    void bind(QLabel* label, const QString& column);
    // Shows the cursor's values now (also called on every change of the cursor).
    void show();

private:
    struct Binding {
        QPointer<QLineEdit> field;
        QPointer<QLabel> label;
        QString column;
    };
    RecordCursor& cursor_;
    QList<Binding> bindings_;
    bool showing_ = false; // the binder itself is setting texts
};
