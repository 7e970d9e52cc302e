#include "admin/OptionsRules.h"

#include "data/Connection.h"

#include <QSqlQuery>

namespace quadrillo {

ListSource listSourceOf(const QString &value)
{
    if (value == QLatin1String("FALSE"))
        return ListSource::Off;
    if (value == QLatin1String("SQL"))
        return ListSource::Sql;
    return ListSource::File;
}

QString listSourceValue(ListSource source, const QString &fileName)
{
    switch (source) {
    case ListSource::Off:
        return QStringLiteral("FALSE");
    case ListSource::Sql:
        return QStringLiteral("SQL");
    case ListSource::File:
        break;
    }
    return fileName;
}

std::optional<TownDetails> townDetails(Connection &connection, const QString &town)
{
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT citta, provincia, CAP FROM ortelio WHERE citta = :citta GROUP BY citta"),
        {{QStringLiteral("citta"), town}});
    if (!query.next())
        return std::nullopt;
    TownDetails details{query.value(1).toString(), query.value(2).toString()};
    if (query.next())
        return std::nullopt;   // only one answer is taken over
    return details;
}

QList<ServiceType> serviceTypes(Connection &connection)
{
    QList<ServiceType> types;
    QSqlQuery query = connection.exec(QStringLiteral("SELECT cod, tiposerv FROM tipo_serv ORDER BY tiposerv"));
    while (query.next())
        types.append({query.value(0).toInt(), query.value(1).toString()});
    return types;
}

} // namespace quadrillo
