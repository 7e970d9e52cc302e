#pragma once
// Input suggestions on a text box: a drop-down of the matching entries while
// typing, the first match completed in place, and the up/down keys opening
// the whole list. (Private to the service records until the shared routines
// take it over.)
#include <QStringListModel>

class QLineEdit;

namespace quadrillo {

void attachSuggestions(QLineEdit *edit, QStringListModel *list);

} // namespace quadrillo
