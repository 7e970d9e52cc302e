#pragma once
// The "Trova Colonnina" and "Trova Ospedale" menus of the main window and of
// the street window: one entry per stored standby point or hospital.
#include <QString>
#include <functional>

class QMenu;

namespace quadrillo {

class Connection;

// Refills the menu with one entry per row of the table's name column, in name
// order, captioned by CapitaliseFirst; choosing an entry calls `chosen` with
// the stored name. Only the standby-point and hospital pairs are accepted.
void fillPlaceMenu(QMenu *menu, Connection &connection, const QString &table, const QString &column,
                   const std::function<void(const QString &name)> &chosen);

} // namespace quadrillo
