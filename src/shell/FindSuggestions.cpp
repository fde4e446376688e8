#include "shell/FindSuggestions.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <algorithm>

#include "store/StoreError.h"

namespace {

constexpr int keyRole = Qt::UserRole;

} // namespace

FindSuggestions::FindSuggestions(QLineEdit* field, Source source)
    : QObject(field), field_(field), source_(std::move(source)) {
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &FindSuggestions::suggest);
    connect(field_, &QLineEdit::textEdited, this, &FindSuggestions::typed);
}

// The list is made when it is first asked for, most often when the first suggestions come: a
// window with a find field opens without it.
QCompleter* FindSuggestions::completer() {
    if (completer_)
        return completer_;
    model_ = new QStandardItemModel(this);
    completer_ = new QCompleter(model_, this);
    // The store has chosen the records: the list shows them all, as they came.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setMaxVisibleItems(Suggestions::limit);
    completer_->setWidget(field_);
    QAbstractItemView* list = completer_->popup();
    list->setObjectName(field_->objectName() + QLatin1String("Suggestions"));
    list->setTextElideMode(Qt::ElideRight);
    // Watched after the completer, so this filter sees the list's keys first.
    list->installEventFilter(this);
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            &FindSuggestions::choose);
    return completer_;
}

QAbstractItemView* FindSuggestions::popup() const {
    return const_cast<FindSuggestions*>(this)->completer()->popup();
}

bool FindSuggestions::shown() const {
    return completer_ && completer_->popup()->isVisible();
}

void FindSuggestions::hidePopup() {
    if (completer_)
        completer_->popup()->hide();
}

QStringList FindSuggestions::listed() const {
    QStringList texts;
    if (!shown())
        return texts;
    for (int row = 0; row < model_->rowCount(); ++row)
        texts << model_->item(row)->text();
    return texts;
}

void FindSuggestions::typed() {
    if (field_->text().isEmpty())
        paused_ = false;
    // A query not started yet is for a text that is gone: it waits for this one instead.
    pending_.start();
}

void FindSuggestions::suggest() {
    const QString text = field_->text();
    QList<Suggestion> found;
    if (!paused_ && text.trimmed().size() >= typedBeforeSuggesting) {
        try {
            found = source_(text);
        } catch (const StoreError& e) {
            paused_ = true;
            hidePopup();
            emit failed(e.message());
            return;
        }
    }
    if (found.isEmpty() && !completer_)
        return; // nothing was listed, and nothing is to be
    completer();
    model_->clear();
    for (const Suggestion& suggestion : found) {
        auto* item = new QStandardItem(suggestion.text());
        item->setData(suggestion.key, keyRole);
        item->setToolTip(suggestion.text());
        item->setEditable(false);
        model_->appendRow(item);
    }
    if (found.isEmpty() || !field_->hasFocus()) {
        popup()->hide();
        return;
    }
    // As wide as the field and its button row at least, never narrower than the field.
    QRect under = field_->rect();
    under.setWidth(std::max(field_->width(), popup()->sizeHintForColumn(0) + 24));
    completer_->complete(under);
    popup()->setCurrentIndex(QModelIndex());
}

// Enter on a suggestion chooses it, and only it: the field does not also take the Enter as the
// typed text's.
bool FindSuggestions::eventFilter(QObject* watched, QEvent* event) {
    if (completer_ && watched == completer_->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = popup()->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
            popup()->hide();
            choose(current);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FindSuggestions::choose(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const QString key = index.data(keyRole).toString();
    pending_.stop();
    hidePopup();
    field_->setText(key);
    emit chosen();
}
