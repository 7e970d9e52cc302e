#pragma once
// The "Trova Colonnina" and "Trova Ospedale" menus of the main window and of
// the street window: one entry per stored standby point or hospital.
#include "data/Utils.h"

#include <QString>
#include <functional>

class QMenu;

namespace quadrillo {

class Connection;

// Refills the menu with one entry per row of the table's name column, in name
// order, captioned by CapitaliseFirst. Choosing an entry looks up the stored
// name's coordinates (FindCoordinates) and hands them to `show`, or shows the
// warning when the latitude or the longitude is missing. Only the
// standby-point and hospital pairs are accepted.
void fillPlaceMenu(QMenu *menu, Connection &connection, const QString &table, const QString &column,
                   const QString &missingWarning, const std::function<void(const Coordinates &)> &show);

} // namespace quadrillo
