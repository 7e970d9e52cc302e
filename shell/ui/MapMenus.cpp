#include "shell/ui/MapMenus.h"

#include "data/Connection.h"
#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "data/Prompt.h"

#include <QMenu>
#include <QSqlQuery>

namespace quadrillo {

void fillPlaceMenu(QMenu *menu, Connection &connection, const QString &table, const QString &column,
                   const QString &missingWarning, const std::function<void(const Coordinates &)> &show)
{
    const bool allowed = (table == QLatin1String("colonnine") && column == QLatin1String("colonnina")) ||
                         (table == QLatin1String("ospedali") && column == QLatin1String("ospedale"));
    if (!allowed)
        throw Error(QStringLiteral("Menu di luoghi non previsto: %1.%2").arg(table, column));
    menu->clear();
    QSqlQuery query = connection.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(column, table));
    while (query.next()) {
        const QString name = query.value(0).toString();
        QString caption = CapitaliseFirst(name);
        caption.replace(u'&', QStringLiteral("&&"));   // a name's "&" is no shortcut
        QAction *entry = menu->addAction(caption);
        entry->setData(name);   // the look-up uses the stored name, not the caption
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
