/*
 * Supplies the SQL text for the code tables and runs part of it into plain lists. The ...Sql()
 * functions touch no database; the readers execute a statement on the caller's Connection and copy
 * the rows in the order the server returns them, giving an empty list for no rows. Columns are
 * read by position, so a SELECT and the value() indexes that read it must change together.
 */
#include "data/CodeTables.h"

#include "data/Connection.h"

#include <QSqlQuery>

namespace quadrillo {

QString CodeTables::serviceTypesByNameSql()
{
    return QStringLiteral("SELECT id, tiposerv, cod FROM tipo_serv ORDER BY tiposerv");
}

QString CodeTables::serviceTypesByIdSql()
{
    return QStringLiteral("SELECT id, tiposerv, cod FROM tipo_serv ORDER BY id");
}

QString CodeTables::availabilityTypesSql()
{
    // The filter is on id, not on cod, which is a separate column of the same table.
    return QStringLiteral("SELECT id, tiposerv FROM tipo_serv WHERE id IN (1, 5, 8) ORDER BY id");
}

QString CodeTables::outcomesSql()
{
    return QStringLiteral("SELECT id, cod, statobolla FROM stato ORDER BY id");
}

QString CodeTables::colourCodesSql()
{
    return QStringLiteral("SELECT id, modo FROM codici_colore ORDER BY id");
}

QString CodeTables::cancellationReasonsSql()
{
    return QStringLiteral("SELECT id, motivo FROM mod_error ORDER BY id");
}

QString CodeTables::endReasonsSql()
{
    return QStringLiteral("SELECT id, motivo FROM motivi_stacco ORDER BY id");
}

QList<ServiceType> CodeTables::serviceTypes(Connection &connection)
{
    QList<ServiceType> types;
    // Column 0 is cod here, whereas the two serviceTypes...Sql() statements begin with id.
    QSqlQuery query = connection.exec(QStringLiteral("SELECT cod, tiposerv FROM tipo_serv ORDER BY tiposerv"));
    while (query.next())
        types.append({query.value(0).toInt(), query.value(1).toString()});
    return types;
}

QStringList CodeTables::serviceTypeNames(Connection &connection)
{
    QStringList names;
    // Ordered by id while serviceTypes() is ordered by name, so the two lists cannot be matched by
    // position.
    QSqlQuery query =
        connection.exec(QStringLiteral("SELECT tiposerv FROM tipo_serv WHERE tiposerv IS NOT NULL ORDER BY id"));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QList<EndReason> CodeTables::endReasons(Connection &connection)
{
    QList<EndReason> reasons;
    QSqlQuery query = connection.exec(endReasonsSql());
    while (query.next())
        reasons.append({query.value(0).toInt(), query.value(1).toString()});
    return reasons;
}

} // namespace quadrillo
