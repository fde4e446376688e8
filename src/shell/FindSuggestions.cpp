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
    : QObject(field), field_(field), source_(std::move(source)), model_(new QStandardItemModel(this)),
      completer_(new QCompleter(model_, this)) {
    // The store has chosen the records: the list shows them all, as they came.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setMaxVisibleItems(Suggestions::limit);
    completer_->setWidget(field_);
    popup()->setObjectName(field_->objectName() + QLatin1String("Suggestions"));
    popup()->setTextElideMode(Qt::ElideRight);
    // Watched after the completer, so this filter sees the list's keys first.
    popup()->installEventFilter(this);
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            &FindSuggestions::choose);

    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &FindSuggestions::suggest);
    connect(field_, &QLineEdit::textEdited, this, &FindSuggestions::typed);
}

QAbstractItemView* FindSuggestions::popup() const {
    return completer_->popup();
}

QStringList FindSuggestions::listed() const {
    QStringList texts;
    if (!popup()->isVisible())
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
            popup()->hide();
            emit failed(e.message());
            return;
        }
    }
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
    if (watched == popup() && event->type() == QEvent::KeyPress) {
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
    popup()->hide();
    field_->setText(key);
    emit chosen();
}
