/*
 * Builds the SQL for the personnel tables and runs two of the statements itself. Most functions
 * are static and return text, either a whole statement or a fragment for the caller's own
 * statement, with values left as named parameters. The directory search returns its binds along
 * with the text, because which parameters occur depends on the criteria. Only the next card number
 * and the team phone list use the connection, and the latter binds a parameter exactly when the
 * text it requests contains one.
 */
#include "personnel/Personnel.h"

#include "data/Connection.h"
#include "personnel/TextSearch.h"

#include <QSqlQuery>

namespace quadrillo {

namespace {
// Null means "any" in the lookups, while a key of 0 is a real choice and does filter.
bool chosen(const QVariant &key)
{
    return key.isValid() && !key.isNull();
}
} // namespace

// The left joins keep people without a rescuer or driver grade, with a null in that column. The
// condition is pasted after WHERE as it stands, so it must use the alias v and leave its
// parameters to the caller. No order is set here.
QString Personnel::listSql(const QString &condition)
{
    QString sql = QStringLiteral(
        "SELECT v.id_volontario, v.matricola, v.nominativo, g.grado AS qualifica, b.grado AS autista, "
        "v.dimiss, v.aspett FROM personale v "
        "LEFT JOIN qualifiche_soccorritori g ON v.id_qualifica = g.id_qualifica "
        "LEFT JOIN qualifiche_autisti b ON v.id_autista = b.id_autista");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql;
}

QString Personnel::listExclusions(bool excludeOnLeave, bool excludeResigned)
{
    if (excludeOnLeave && excludeResigned)
        return QStringLiteral("v.aspett <> 1 AND v.dimiss <> 1");
    if (excludeOnLeave)
        return QStringLiteral("v.aspett <> 1");
    if (excludeResigned)
        return QStringLiteral("v.dimiss <> 1");
    return {};
}

// Uses the alias v of listSql(), so the resulting condition fits that statement and not the
// directory search, which uses p.
TextCondition Personnel::listSearch(const QString &text)
{
    return numberOrNameCondition(text, QStringLiteral("v.matricola"), QStringLiteral("v.nominativo"));
}

QString Personnel::expiredVaccinationsSql()
{
    // Expired from the day after the expiry date; resigned people are left out.
    return QStringLiteral(
        "SELECT p.id_volontario, p.nominativo, v.tipo AS `vaccinazione scaduta`, v.data_effettuata, "
        "v.data_scadenza FROM vaccinazioni v JOIN personale p ON p.id_volontario = v.id_volontario "
        "WHERE v.data_scadenza < CURDATE() AND p.dimiss = 0 ORDER BY p.nominativo, v.data_scadenza");
}

// Collects conditions and their binds side by side, then joins the conditions with AND. A new
// criterion must add both its text and its value, or the statement and its parameters no longer
// match.
DirectoryQuery Personnel::directoryQuery(const DirectoryCriteria &criteria)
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

    // These names serve both as columns of personale and as parameter names, so they must be
    // spelled as in the table. The pointers refer to the caller's criteria and are used only
    // within this call.
    const std::pair<const char *, const QVariant *> lookups[] = {
        {"id_qualifica", &criteria.idQualifica}, {"id_autista", &criteria.idAutista},
        {"id_feriale", &criteria.idFeriale},     {"id_festivo", &criteria.idFestivo},
        {"id_posizione", &criteria.idPosizione},
    };
    for (const auto &[column, key] : lookups) {
        if (!chosen(*key))
            continue;
        // Both %1 marks take the same name: id_autista gives p.id_autista = :id_autista.
        const QString name = QLatin1String(column);
        where << QStringLiteral("p.%1 = :%1").arg(name);
        query.binds.insert(name, *key);
    }

    where << QStringLiteral("p.indisposto = :indisposto");
    // This condition is added whatever the criteria, so the list of conditions is never empty and
    // the WHERE below always has something after it.
    query.binds.insert(QStringLiteral("indisposto"), criteria.nonDisponibile ? 1 : 0);

    // The number is text: "0", empty or missing mean none.
    if (criteria.daeOperator)
        where << QStringLiteral("(p.dae IS NOT NULL AND p.dae <> '' AND p.dae <> '0')");
    if (criteria.ecgOperator)
        where << QStringLiteral("p.ecg <> 0");

    const QString inService = criteria.excludeInService ? QStringLiteral("p.servizio = 0")
                                                        : QStringLiteral("p.servizio = 1");
    // The outer parentheses are needed because the fragments are joined with AND: without them the
    // OR in the second form would let rows past all the other conditions.
    if (criteria.excludeOnLeave)
        where << QStringLiteral("(%1 AND p.dimiss = 0 AND p.aspett = 0)").arg(inService);
    else
        where << QStringLiteral("(%1 AND p.dimiss = 0 OR p.aspett = 1)").arg(inService);

    // These are inner joins, unlike those of listSql(): a person without a match in any one of the
    // five code tables does not appear. PersonnelDirectory reads the columns by the aliases given
    // here, so renaming one means changing it there too.
    query.sql = QStringLiteral("SELECT p.id_volontario, p.matricola, p.nominativo, p.email, p.sede AS sede, "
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

// PersonnelDirectory links :id_volontario to the current row of its results, so the parameter name
// must stay the same in both places.
QString Personnel::phoneNumbersSql()
{
    return QStringLiteral("SELECT * FROM rubrica WHERE id_volontario = :id_volontario ORDER BY id_rubrica");
}

QString Personnel::activeVolunteersSql()
{
    return QStringLiteral("SELECT id_volontario, nominativo, dae FROM personale "
                          "WHERE dimiss=0 AND aspett=0 ORDER BY nominativo");
}

// The left join keeps named people who have no rescuer grade, with grado null.
QString Personnel::namesWithGradeSql()
{
    return QStringLiteral("SELECT p.nominativo, q.grado FROM personale p "
                          "LEFT JOIN qualifiche_soccorritori q ON q.id_qualifica = p.id_qualifica "
                          "WHERE p.nominativo IS NOT NULL ORDER BY p.nominativo");
}

// The filter works on the free description: "CELL. CASA" is taken, "CELL BREVE" is not. The
// parameter :value exists only when a team is given; with Team::Any there is nothing to bind.
QString Personnel::mobileNumbersSql(Team team)
{
    QString sql = QStringLiteral("SELECT r.id_rubrica AS id, p.nominativo, r.descrizione, r.numero "
                                 "FROM rubrica r JOIN personale p ON p.id_volontario = r.id_volontario "
                                 "WHERE r.descrizione LIKE '%CELL%' AND r.descrizione NOT LIKE '%BREVE%'");
    if (team == Team::Weekday)
        sql += QStringLiteral(" AND p.id_feriale = :value");
    else if (team == Team::Holiday)
        sql += QStringLiteral(" AND p.id_festivo = :value");
    return sql + QStringLiteral(" ORDER BY id");
}

// Being an inner join, it drops rows of the caller's statement whose card number belongs to
// nobody.
QString Personnel::joinByMatricola(const QString &alias, const QString &matricolaColumn)
{
    return QStringLiteral("JOIN personale %1 ON %1.matricola = %2").arg(alias, matricolaColumn);
}

// The sub-query must not yield a null: in SQL, NOT IN over a set containing null is never true,
// and the list would come out empty.
QString Personnel::activeNotAmongSql(const QString &excludedMatricole)
{
    return QStringLiteral("SELECT DISTINCT matricola, nominativo FROM personale WHERE aspett = 0 AND dimiss = 0 "
                          "AND matricola NOT IN (%1) ORDER BY matricola")
        .arg(excludedMatricole);
}

// At least one column is required, since an empty list would leave IN () in the text. The columns
// belong to the caller's statement and must not be qualified with p, which inside the sub-query
// means personale.
QString Personnel::matricolaNamedIn(const QString &matricolaParam, const QStringList &nameColumns)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM personale p WHERE p.matricola = :%1 AND p.nominativo IN (%2))")
        .arg(matricolaParam, nameColumns.join(QStringLiteral(", ")));
}

// MAX over an empty table is null, and COALESCE turns it into 0, giving 1. With a highest number
// of 412 the answer is 413, even if lower numbers are free. The number is read, not reserved.
int Personnel::nextMatricola()
{
    return m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(matricola), 0) + 1 FROM personale")).toInt();
}

// For Team::Any the key is ignored. The numbers come in id order, and a person with several mobile
// entries contributes each of them.
QStringList Personnel::teamMobileNumbers(Team team, const QVariant &teamKey)
{
    QVariantMap binds;
    if (team != Team::Any)
        binds.insert(QStringLiteral("value"), teamKey);
    QSqlQuery q = m_db.exec(mobileNumbersSql(team), binds);
    QStringList numbers;
    while (q.next())
        numbers << q.value(QStringLiteral("numero")).toString();
    return numbers;
}

} // namespace quadrillo
