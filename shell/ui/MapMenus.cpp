/*
 * Builds a menu of places from one database column and ties each entry to a coordinate look-up
 * that runs only when the entry is chosen. The table and column pair is checked before the menu is
 * touched, so a refused pair throws with the old entries still in place.
 */
#include "shell/ui/MapMenus.h"

#include "data/Connection.h"
#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/Prompt.h"
#include "data/Registries.h"

#include <QMenu>

namespace quadrillo {

void fillPlaceMenu(QMenu *menu, Connection &connection, const QString &table, const QString &column,
                   const QString &missingWarning, const std::function<void(const Coordinates &)> &show)
{
    const std::optional<Place> place = Registries::placeOf(table, column);
    if (!place)
        throw Error(QStringLiteral("Menu di luoghi non previsto: %1.%2").arg(table, column));
    menu->clear();
    for (const QString &name : Registries::placeNames(connection, *place)) {
        QString caption = CapitaliseFirst(name);
        caption.replace(u'&', QStringLiteral("&&"));   // a name's "&" is no shortcut
        QAction *entry = menu->addAction(caption);
        entry->setData(name);   // the look-up uses the stored name, not the caption
        // The lambda copies what it captures, since the reference parameters may be gone when an
        // entry is chosen. A pointer avoids copying the connection itself, which must outlive the
        // entries.
        Connection *db = &connection;
        QObject::connect(entry, &QAction::triggered, menu, [=] {
            guarded([&] {
                const Coordinates found = FindCoordinates(*db, table, column, name);
                if (found.valid())
                    show(found);
                else
                    showWarning(missingWarning);
            });
        });
    }
}

} // namespace quadrillo
