/*
 * Supplies the queries and small look-ups for vehicles, hospitals and standby points. The methods
 * ending in Sql return a text for the caller to run; the ones given a Connection run their query
 * and copy the rows into plain strings. Place look-ups take table and column from placeTable,
 * because identifiers cannot be bound as values.
 */
#include "data/Registries.h"

#include "data/Connection.h"

#include <QSqlQuery>

namespace quadrillo {

namespace {
// Table and name column of a place list; fixed texts, never from outside.
QPair<QString, QString> placeTable(Place place)
{
    switch (place) {
    case Place::StandbyPoint:
        return {QStringLiteral("colonnine"), QStringLiteral("colonnina")};
    // Leaves the switch for the return below it, so every path gives a pair.
    case Place::Hospital:
        break;
    }
    return {QStringLiteral("ospedali"), QStringLiteral("ospedale")};
}
} // namespace

QString Registries::vehiclesSql()
{
    return QStringLiteral("SELECT id, cod_auto AS mezzo, tipo, modello, telefono FROM park ORDER BY cod_auto");
}

QString Registries::vehiclesWithPhoneSql()
{
    return QStringLiteral("SELECT id, cod_auto AS mezzo, tipo, telefono FROM park WHERE telefono IS NOT NULL "
                          "ORDER BY id");
}

QString Registries::vehiclePickerSql()
{
    return QStringLiteral("SELECT cod_auto, tipo, modello FROM park WHERE cod_auto IS NOT NULL ORDER BY cod_auto");
}

QStringList Registries::vehiclePhones(Connection &connection, const QString &mezzo)
{
    // The phone is value 1, after the code. No match gives an empty list.
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT cod_auto, telefono FROM park WHERE cod_auto = :mezzo AND telefono IS NOT NULL"),
        {{QStringLiteral("mezzo"), mezzo}});
    QStringList phones;
    while (query.next())
        phones << query.value(1).toString();
    return phones;
}

// The reverse of placeTable, by exact comparison: ("ospedali", "ospedale") gives Hospital,
// ("ospedali", "paese") nothing. A new Place must join the loop's list to be found.
std::optional<Place> Registries::placeOf(const QString &table, const QString &column)
{
    for (const Place place : {Place::StandbyPoint, Place::Hospital})
        if (placeTable(place) == qMakePair(table, column))
            return place;
    return std::nullopt;
}

QStringList Registries::placeNames(Connection &connection, Place place)
{
    const auto [table, column] = placeTable(place);
    // No value to bind (the names come from placeTable): plain text, one round trip.
    QSqlQuery query = connection.execText(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(column, table));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

std::optional<QPair<QString, QString>> Registries::placeCoordinates(Connection &connection, Place place,
                                                                    const QString &name)
{
    const auto [table, column] = placeTable(place);
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT latitudine, longitudine FROM %1 WHERE %2 = :value").arg(table, column),
        {{QStringLiteral("value"), name}});
    // nullopt means the name is not in the table; a row with NULL coordinates gives empty strings
    // instead. If several rows match, the first one returned is used.
    if (!query.next())
        return std::nullopt;
    return qMakePair(query.value(0).toString(), query.value(1).toString());
}

QString Registries::hospitalsSql()
{
    return QStringLiteral("SELECT id, ospedale, paese, latitudine, longitudine FROM ospedali ORDER BY id");
}

} // namespace quadrillo
