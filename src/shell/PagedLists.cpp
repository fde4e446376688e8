/*
 * Builds the controls of the selection lists that can hold any number of lines: a UniformListView,
 * or a QComboBox whose popup is a UniformListView. Each view's rowsShown signal is connected to
 * its model's prefetch, so the rows a view is about to paint are read from the store before data()
 * is asked for them.
 */
#include "shell/PagedLists.h"

#include <QComboBox>

#include "shell/PagedListModel.h"
#include "shell/UniformListView.h"

namespace {

// Because the model is the receiver, Qt drops the connection when either the view or the model is
// destroyed.
void readBeforePainting(UniformListView* view, PagedListModel* model) {
    QObject::connect(view, &UniformListView::rowsShown, model, &PagedListModel::prefetch);
}

} // namespace

namespace PagedLists {

UniformListView* listView(QWidget* parent, QAnyStringView name, QAnyStringView toolTip,
                          PagedListModel* model) {
    auto* view = new UniformListView(parent);
    view->setObjectName(name.toString());
    view->setToolTip(toolTip.toString());
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    readBeforePainting(view, model);
    return view;
}

QComboBox* comboBox(QWidget* parent, QAnyStringView name, QAnyStringView toolTip, PagedListModel* model,
                    int minimumChars) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name.toString());
    combo->setToolTip(toolTip.toString());
    auto* popup = new UniformListView(combo);
    combo->setView(popup);
    combo->setModel(model);
    readBeforePainting(popup, model);
    // The width comes from minimumContentsLength alone; measuring the items would call data() on
    // every row and so read every page.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(minimumChars);
    combo->setMaxVisibleItems(20);
    // Without this the combo would show its first line as already chosen.
    combo->setCurrentIndex(-1);
    return combo;
}

} // namespace PagedLists
