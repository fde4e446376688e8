#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "shell/SuggestionSource.h"
#include "store/Suggestions.h"

class QCompleter;
class QAbstractItemView;
class QLineEdit;
class QModelIndex;
class QStandardItemModel;

// The suggestions a find field shows as the user types: once two characters are typed, a list
// under the field of the records the text finds ("ID | column | column"). Up and Down move in it;
// Enter or a click puts the chosen record's key into the field and reports it (chosen()), so the
// caller does what its button does with a typed key; Escape closes the list and leaves the text
// typed. Enter with no suggestion chosen is left to the field, as without suggestions.
//
// The query runs on the user-interface thread once the keys already waiting have been handled: a
// key typed before it starts replaces it, so a burst of typing runs one query, for the text
// finally typed (the query itself takes a few milliseconds, see the find benchmarks).
class FindSuggestions : public QObject {
    Q_OBJECT
public:
    using Source = SuggestionSource;
    static constexpr int typedBeforeSuggesting = 2;

    // Suggests under `field` (which owns it) from `source`.
    FindSuggestions(QLineEdit* field, Source source);

    // The list of suggestions (made when first asked for).
    QAbstractItemView* popup() const;
    // The suggestions now listed, as shown.
    QStringList listed() const;

signals:
    // The user chose a suggestion: the field holds its key.
    void chosen();
    // The query failed (the engine's text). No more suggestions are made until the field is
    // emptied, so a database that is gone is reported once.
    void failed(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typed();
    void suggest();
    void choose(const QModelIndex& index);
    QCompleter* completer();
    bool shown() const;
    void hidePopup();

    QLineEdit* field_;
    Source source_;
    QStandardItemModel* model_ = nullptr; // with the completer
    QCompleter* completer_ = nullptr;     // made with the first suggestions to show
    QTimer pending_;
    bool paused_ = false;
};
