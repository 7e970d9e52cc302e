#include "personnel/PersonnelDirectory.h"

#include "data/ModServ.h"
#include "personnel/TextSearch.h"

namespace quadrillo {

namespace {
bool chosen(const QVariant &key)
{
    return key.isValid() && !key.isNull();
}
} // namespace

PersonnelDirectory::PersonnelDirectory(ModServ &mod, QObject *parent) : QObject(parent)
{
    QryAvailable = new DataSet(mod.connection(), QStringLiteral("QryAvailable"), this);
    qryNumeri = new DataSet(mod.connection(), QStringLiteral("qryNumeri"), this);
    qryNumeri->setSql(QStringLiteral("SELECT * FROM rubrica WHERE id_volontario = :id_volontario ORDER BY id_rubrica"));
    // The phone list follows the person the result grid moves to.
    qryNumeri->setMaster(QryAvailable, QStringLiteral("id_volontario"), QStringLiteral("id_volontario"), {});
}

DirectoryQuery PersonnelDirectory::buildQuery(const DirectoryCriteria &criteria)
{
    DirectoryQuery query;
    QStringList where;

    const QString text = criteria.text.trimmed();
    if (!text.isEmpty()) {
        const TextCondition condition =
            numberOrNameCondition(text, QStringLiteral("p.matricola"), QStringLiteral("p.nominativo"));
        where << condition.sql;
        query.binds.insert(condition.binds);
    }

    const std::pair<const char *, const QVariant *> lookups[] = {
        {"id_qualifica", &criteria.idQualifica}, {"id_autista", &criteria.idAutista},
        {"id_feriale", &criteria.idFeriale},     {"id_festivo", &criteria.idFestivo},
        {"id_posizione", &criteria.idPosizione},
    };
    for (const auto &[column, key] : lookups) {
        if (!chosen(*key))
            continue;
        const QString name = QLatin1String(column);
        where << QStringLiteral("p.%1 = :%1").arg(name);
        query.binds.insert(name, *key);
    }

    where << QStringLiteral("p.indisposto = :indisposto");
    query.binds.insert(QStringLiteral("indisposto"), criteria.nonDisponibile ? 1 : 0);

    // The number is text: "0", empty or missing mean none.
    if (criteria.daeOperator)
        where << QStringLiteral("(p.dae IS NOT NULL AND p.dae <> '' AND p.dae <> '0')");
    if (criteria.ecgOperator)
        where << QStringLiteral("p.ecg <> 0");

    const QString inService = criteria.excludeInService ? QStringLiteral("p.servizio = 0")
                                                        : QStringLiteral("p.servizio = 1");
    if (criteria.excludeOnLeave)
        where << QStringLiteral("(%1 AND p.dimiss = 0 AND p.aspett = 0)").arg(inService);
    else
        where << QStringLiteral("(%1 AND p.dimiss = 0 OR p.aspett = 1)").arg(inService);

    query.sql = QStringLiteral(
                    "SELECT p.id_volontario, p.matricola, p.nominativo, p.email, p.sede AS sede, "
                    "a.grado AS autista, s.grado AS soccorritore, c.posizione AS rapporto, "
                    "f.squadra AS feriale, d.squadra AS festivo, p.dae, p.ecg "
                    "FROM personale p "
                    "JOIN qualifiche_autisti a ON p.id_autista = a.id_autista "
                    "JOIN qualifiche_soccorritori s ON p.id_qualifica = s.id_qualifica "
                    "JOIN posizione c ON p.id_posizione = c.id_posizione "
                    "JOIN sq_feriale f ON p.id_feriale = f.id_feriale "
                    "JOIN sq_festivi d ON p.id_festivo = d.id_festivo "
                    "WHERE ") +
                where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY p.nominativo");
    return query;
}

int PersonnelDirectory::search(const DirectoryCriteria &criteria)
{
    const DirectoryQuery query = buildQuery(criteria);
    qryNumeri->close();
    QryAvailable->setSql(query.sql);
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

QString PersonnelDirectory::resultCaption() const
{
    if (!QryAvailable->isOpen())
        return QStringLiteral("Schede estratte");
    return QStringLiteral("Schede estratte: %1").arg(QryAvailable->count());
}

QList<QPair<QString, QString>> PersonnelDirectory::details() const
{
    if (!QryAvailable->isOpen() || QryAvailable->currentRow() < 0)
        return {};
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
