#pragma once

#include <QAnyStringView>

class PagedListModel;
class QComboBox;
class QWidget;
class UniformListView;

// The controls of the selection lists that may hold any number of lines: each reads only the
// lines it shows, through its PagedListModel.
namespace PagedLists {

// A list of single lines, one selected at a time, not editable.
UniformListView* listView(QWidget* parent, QAnyStringView name, QAnyStringView toolTip,
                          PagedListModel* model);
// A drop-down list at least `minimumChars` average characters wide (never measured against
// every entry), on no entry until one is chosen.
QComboBox* comboBox(QWidget* parent, QAnyStringView name, QAnyStringView toolTip, PagedListModel* model,
                    int minimumChars);

} // namespace PagedLists
