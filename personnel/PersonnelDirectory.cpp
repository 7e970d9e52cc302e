/*
 * Runs the directory search and keeps its result together with the phone numbers of the person
 * selected in it. The two datasets are linked as master and detail, so a search closes the phone
 * list, reloads the people and then opens the phones again. The caption and the details are read
 * from the current state of the result, so they must be asked for again after a search, a clean or
 * a row change.
 */
#include "personnel/PersonnelDirectory.h"

#include "data/ModServ.h"
#include "personnel/Personnel.h"

namespace quadrillo {

PersonnelDirectory::PersonnelDirectory(ModServ &mod, QObject *parent) : QObject(parent)
{
    QryAvailable = new DataSet(mod.connection(), QStringLiteral("QryAvailable"), this);
    qryNumeri = new DataSet(mod.connection(), QStringLiteral("qryNumeri"), this);
    qryNumeri->setSql(Personnel::phoneNumbersSql());
    // The phone list follows the person the result grid moves to.
    qryNumeri->setMaster(QryAvailable, QStringLiteral("id_volontario"), QStringLiteral("id_volontario"), {});
}

int PersonnelDirectory::search(const DirectoryCriteria &criteria)
{
    const DirectoryQuery query = Personnel::directoryQuery(criteria);
    qryNumeri->close();
    QryAvailable->setSql(query.sql);
    // The set of parameters changes with the criteria: after a search by id_feriale, one without
    // it would otherwise keep a value its SQL no longer mentions.
    QryAvailable->clearParams();
    for (auto it = query.binds.cbegin(); it != query.binds.cend(); ++it)
        QryAvailable->setParam(it.key(), it.value());
    QryAvailable->refresh();
    qryNumeri->open();
    return QryAvailable->count();
}

void PersonnelDirectory::clean()
{
    QryAvailable->close();
    qryNumeri->close();
}

// A closed result shows no number, while a search that found nobody shows "Schede estratte: 0".
QString PersonnelDirectory::resultCaption() const
{
    if (!QryAvailable->isOpen())
        return QStringLiteral("Schede estratte");
    return QStringLiteral("Schede estratte: %1").arg(QryAvailable->count());
}

QList<QPair<QString, QString>> PersonnelDirectory::details() const
{
    // An open result can still have no current row, for example when nobody was found.
    if (!QryAvailable->isOpen() || QryAvailable->currentRow() < 0)
        return {};
    // The names passed here are the column aliases of Personnel::directoryQuery().
    auto text = [this](const char *field) { return QryAvailable->value(QLatin1String(field)).toString(); };
    return {
        {QStringLiteral("Nominativo: "), text("nominativo")},
        {QStringLiteral("Rapporto: "), text("rapporto")},
        {QStringLiteral("Qualifica soccorritore: "), text("soccorritore")},
        {QStringLiteral("Qualifica autista: "), text("autista")},
        {QStringLiteral("Turni: "), text("feriale") + QStringLiteral(" / ") + text("festivo")},
        {QStringLiteral("Sede: "), text("sede")},
        {QStringLiteral("E-Mail: "), text("email")},
    };
}

} // namespace quadrillo
