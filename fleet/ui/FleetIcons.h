#pragma once
// The pictures of the fleet: the nine state pictures in the order of the state
// words and the crew picture (the dashboard's own), and the pictures of the
// personnel grid.
#include <QIcon>
#include <QString>

namespace quadrillo {

// The picture of a state word; a null icon for a word outside the list.
QIcon StatoIcon(const QString &word);
QIcon StatoIconAt(int index);
QIcon CrewIcon();

// Pictures of "Personale in servizio": 0 certificate 120, 1 certificate 40,
// 2 DAE number, 3 ECG, 4 none.
QIcon PersonaleIcon(int index);
// The picture index of a cell of "Personale in servizio" ("Cert.", "DAE",
// "ECG"), or -1 when the cell shows its text (or nothing).
int PersonaleIconIndex(const QString &field, const QVariant &value);

} // namespace quadrillo
