/*
 * Reads and writes the tables servizi, trasport and sequence, and composes the statements for
 * searching and statistics. The record, number and register methods act at once on m_connection,
 * while the methods returning a BoundStatement only hand back SQL text with its bound values.
 * Those statements share conditions(), which expects servizi under the alias s. A search can go
 * from the key range of a period to pages of services inside it, then to the matching persons of
 * each page, with totals computed apart.
 */
#include "services/ServiceRecords.h"

#include "data/Connection.h"
#include "data/DataSet.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quadrillo {

namespace {
// Text made only of spaces counts as not filled, so it adds no condition.
bool filled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// The query must already stand on a row. Values are keyed by column name, so of two columns with
// the same name only the later one would remain.
QVariantMap rowMap(const QSqlQuery &query)
{
    QVariantMap row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), query.value(i));
    return row;
}

// The transported person's filters: the column (alias t) and its parameter.
struct PersonFilter {
    // A pointer to member, read as filter.*p.value, lets one loop serve all the person filters.
    QString ServiceFilter::*value;
    const char *column;
    const char *param;
};
constexpr PersonFilter kPersonFilters[] = {
    {&ServiceFilter::nominativo, "t.nominativo", "t_nominativo"},
    {&ServiceFilter::indirizzo, "t.indirizzo", "t_indirizzo"},
    {&ServiceFilter::paese, "t.paese", "t_paese"},
};

// The filled transported-person filters as conditions on trasport (alias t),
// their patterns added to `binds`.
QStringList personConditions(const ServiceFilter &filter, QVariantMap &binds)
{
    // Conditions and binds grow together: a blank filter adds neither, so no placeholder is left
    // without a value.
    QStringList conditions;
    for (const PersonFilter &p : kPersonFilters) {
        const QString value = (filter.*p.value).trimmed();
        if (value.isEmpty())
            continue;
        // The escape character named here has to be the one containsPattern() writes, otherwise an
        // escaped percent sign or underscore would be searched wrongly.
        conditions << QStringLiteral("%1 LIKE :%2 ESCAPE '!'").arg(QLatin1String(p.column), QLatin1String(p.param));
        binds.insert(QLatin1String(p.param), ServiceRecords::containsPattern(value));
    }
    return conditions;
}

// The conditions of the filter, service by service, without cancelled sheets.
BoundStatement countedServices(const ServiceFilter &filter)
{
    // AnyPerson keeps one row per service, so the counts and sums built on this are not multiplied
    // by the number of matching persons. Appending with AND is possible because conditions()
    // always yields at least the period.
    BoundStatement where = ServiceRecords::conditions(filter, ServiceRecords::PersonMatch::AnyPerson);
    where.sql += QStringLiteral(" AND NOT (s.deleted <=> 1)");
    return where;
}

// Minutes since midnight of a phase time "hh.mm" (any separator), NULL when
// the text is not a time of day.
QString minutesOf(const QString &column)
{
    // "08.30" gives 8 * 60 + 30 = 510, while "8.30" and "24.00" fail the pattern and, with no
    // ELSE, give NULL. `column` goes into the SQL unquoted, so it must be a column name and never
    // a typed text.
    return QStringLiteral("(CASE WHEN %1 REGEXP '^([01][0-9]|2[0-3])[^0-9][0-5][0-9]$' "
                          "THEN CAST(LEFT(%1, 2) AS SIGNED) * 60 + CAST(SUBSTRING(%1, 4, 2) AS SIGNED) END)")
        .arg(column);
}
} // namespace

// ---------------------------------------------------------------- editors

void ServiceRecords::defineRecord(DataSet &record)
{
    record.setSql(QStringLiteral("SELECT * FROM servizi WHERE id_servizio = :id_servizio"));
    // Asks for the row to be located by all its original values instead of the key alone, so that
    // a row altered in the meantime is not taken for the one that was read.
    record.setUpdateTable(QStringLiteral("servizi"), QStringLiteral("id_servizio"), DataSet::LocateBy::AllOriginalValues);
}

void ServiceRecords::defineTransported(DataSet &persons)
{
    persons.setSql(transportedSql());
    persons.setUpdateTable(QStringLiteral("trasport"), QStringLiteral("id"), DataSet::LocateBy::AllOriginalValues);
}

QString ServiceRecords::transportedSql()
{
    // Ordering by key shows the persons in the same sequence at each opening.
    return QStringLiteral("SELECT * FROM trasport WHERE id_servizio = :id_servizio ORDER BY id");
}

// ---------------------------------------------------------------- reads

std::optional<QVariantMap> ServiceRecords::service(qint64 idServizio)
{
    QSqlQuery query = m_connection.exec(QStringLiteral("SELECT * FROM servizi WHERE id_servizio = :id"),
                                        {{QStringLiteral("id"), idServizio}});
    // An unknown key gives nullopt, which the caller can tell from a service whose fields are
    // empty.
    if (!query.next())
        return std::nullopt;
    return rowMap(query);
}

QList<QVariantMap> ServiceRecords::transported(qint64 idServizio)
{
    QSqlQuery query = m_connection.exec(QStringLiteral("SELECT * FROM trasport WHERE id_servizio = :id ORDER BY id"),
                                        {{QStringLiteral("id"), idServizio}});
    QList<QVariantMap> rows;
    while (query.next())
        rows << rowMap(query);
    return rows;
}

// ---------------------------------------------------------------- sheet numbers

bool ServiceRecords::numberUsed(int num)
{
    // Cancelled sheets and placeholders count as well, since their numbers are taken too.
    return m_connection.scalar(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE num = :num"),
                               {{QStringLiteral("num"), num}})
               .toInt() > 0;
}

int ServiceRecords::lastDrawnNumber()
{
    // Only reads the counter; it does not advance it.
    return m_connection.scalar(QStringLiteral("SELECT id FROM sequence")).toInt();
}

void ServiceRecords::insertHandNumbered(int num, const QDate &date, const QVariant &centralino, const QVariant &tipo)
{
    // The sheet and the counter change together or not at all. GREATEST only ever raises the
    // counter: with 100 drawn, hand number 120 moves it to 120, while 80 leaves it at 100. Whether
    // the number is already taken is for the caller to ask, through numberUsed().
    m_connection.transaction([&] {
        m_connection.exec(
            QStringLiteral("INSERT INTO servizi (data_serv,num, centralino, tipo) values (:data,:num, :centralino,:tipo)"),
            {{QStringLiteral("data"), date},
             {QStringLiteral("num"), num},
             {QStringLiteral("centralino"), centralino},
             {QStringLiteral("tipo"), tipo}});
        m_connection.exec(QStringLiteral("UPDATE sequence SET id = GREATEST(id, :num)"), {{QStringLiteral("num"), num}});
    });
}

// Callers ask this before naming num_repeat, because a statement that names a missing column fails
// as a whole. The schema is queried at each call; nothing is remembered.
bool ServiceRecords::keepsRepeats()
{
    // A database made before the column existed has no repeats.
    return m_connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                      "AND TABLE_NAME = 'servizi' AND COLUMN_NAME = 'num_repeat'"))
               .toInt() > 0;
}

std::vector<NumberedService> ServiceRecords::servicesByNumber()
{
    std::vector<NumberedService> services;
    // Without the column a constant 0 takes its place, so the loop below finds three values in
    // either case, in the order NumberedService is filled.
    QSqlQuery rows = m_connection.exec(keepsRepeats() ? QStringLiteral("SELECT id_servizio, num, num_repeat FROM servizi "
                                                                       "ORDER BY num ASC, num_repeat ASC")
                                                      : QStringLiteral("SELECT id_servizio, num, 0 FROM servizi ORDER BY num ASC"));
    while (rows.next())
        services.push_back({rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toInt()});
    return services;
}

std::vector<NumberedService> ServiceRecords::repeatedNumbers()
{
    std::vector<NumberedService> services;
    // With no such column there can be no repeats, and the empty list says so without running a
    // query that would fail.
    if (!keepsRepeats())
        return services;
    QSqlQuery rows = m_connection.exec(QStringLiteral(
        "SELECT id_servizio, num, num_repeat FROM servizi WHERE num_repeat > 0 ORDER BY num ASC, num_repeat ASC"));
    while (rows.next())
        services.push_back({rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toInt()});
    return services;
}

bool ServiceRecords::insertPlaceholder(int num)
{
    // A number in use is left untouched and reported as false. Otherwise the new row is stored as
    // already cancelled, which keeps it out of the statistics built on countedServices().
    if (numberUsed(num))
        return false;
    m_connection.exec(QStringLiteral("INSERT INTO servizi (num, centralino, note, tipo, deleted, vnote) "
                                     "VALUES (:num, 'SYSTEM', 'RIALLINEAMENTO NUMERO SERVIZI', "
                                     "'RIALLINEAMENTO', 1, 'True')"),
                      {{QStringLiteral("num"), num}});
    return true;
}

void ServiceRecords::emptyRegister()
{
    // Persons go before the services they refer to, so no person is left pointing at a deleted
    // service. The counter is then put back as a single row holding 0, the row that
    // lastDrawnNumber() reads and insertHandNumbered() updates.
    m_connection.exec(QStringLiteral("DELETE FROM trasport"));
    m_connection.exec(QStringLiteral("DELETE FROM servizi"));
    m_connection.exec(QStringLiteral("DELETE FROM sequence"));
    m_connection.exec(QStringLiteral("INSERT INTO sequence (id) VALUES (0)"));
}

// ---------------------------------------------------------------- search

QString ServiceRecords::containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    // The wildcards of LIKE and the escape character itself get a leading exclamation mark, so
    // they match literally: 50%_a becomes %50!%!_a%. Unescaped, the underscore would match any
    // character. The outer percent signs stay active and allow text before and after.
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped += u'!';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

// Builds the shared WHERE text and its values. Typed values travel only as binds; the text holds
// fixed SQL and column names. `persons` says how the caller's statement relates to trasport: with
// Joined the caller must itself join it as t whenever a person filter is filled, while the other
// two modes bring their own subquery.
BoundStatement ServiceRecords::conditions(const ServiceFilter &f, PersonMatch persons)
{
    QStringList where;
    QVariantMap binds;
    where << QStringLiteral("s.data_serv BETWEEN :data_da AND :data_a");
    // An invalid date is bound as a typed NULL. A BETWEEN with a NULL limit is not true for a row
    // inside the other limit either, so a missing end of the period finds nothing instead of
    // opening the search.
    binds.insert(QStringLiteral("data_da"), f.from.isValid() ? QVariant(f.from) : QVariant(QMetaType(QMetaType::QDate)));
    binds.insert(QStringLiteral("data_a"), f.to.isValid() ? QVariant(f.to) : QVariant(QMetaType(QMetaType::QDate)));

    if (filled(f.num)) {
        // num is a number: a text that is not one finds nothing (it is not
        // converted to its leading digits by the server).
        bool ok = false;
        const qint64 n = f.num.trimmed().toLongLong(&ok);
        where << QStringLiteral("s.num = :num");
        // A comparison with NULL is never true, so "12a" returns no rows while " 12 " is trimmed
        // and finds sheet 12.
        binds.insert(QStringLiteral("num"), ok ? QVariant(n) : QVariant(QMetaType(QMetaType::LongLong)));
    }
    if (filled(f.num118)) {
        where << QStringLiteral("s.num118 = :num118");
        binds.insert(QStringLiteral("num118"), f.num118.trimmed());
    }
    // The column name serves as placeholder name too, so it must be a plain identifier and must
    // differ from the other names bound in this method.
    for (const ServiceFilter::Equality &e : f.equalities()) {
        where << QStringLiteral("s.%1 = :%1").arg(e.column);
        binds.insert(e.column, e.value);
    }

    const QString milite = f.milite.trimmed(), milite2 = f.milite2.trimmed();
    // With both names given, either person may sit in either seat: for A and B, a service with B
    // as milite and anyone as milite2 matches. With one name only its own seat is searched. Each
    // name is bound twice so that every placeholder occurs once in the statement.
    if (!milite.isEmpty() && !milite2.isEmpty()) {
        where << QStringLiteral("(s.milite IN (:milite_a, :milite2_a) OR s.milite2 IN (:milite_b, :milite2_b))");
        binds.insert(QStringLiteral("milite_a"), milite);
        binds.insert(QStringLiteral("milite_b"), milite);
        binds.insert(QStringLiteral("milite2_a"), milite2);
        binds.insert(QStringLiteral("milite2_b"), milite2);
    } else if (!milite.isEmpty()) {
        where << QStringLiteral("s.milite = :milite");
        binds.insert(QStringLiteral("milite"), milite);
    } else if (!milite2.isEmpty()) {
        where << QStringLiteral("s.milite2 = :milite2");
        binds.insert(QStringLiteral("milite2"), milite2);
    }

    // An exclusion drops only the rows that hold the excluded value: a
    // service with no outcome or no colour code yet is not an interrupted
    // mission nor a white code, so NULL stays in the result.
    if (f.excludeCancelled)
        where << QStringLiteral("NOT (s.deleted <=> 1)");
    if (f.excludeInterrupted) {
        where << QStringLiteral("NOT (s.stato <=> :interrotta)");
        binds.insert(QStringLiteral("interrotta"), QStringLiteral("INTERROTTA"));
    }
    // The colour exclusions look at the transport code, trasp_r, not at the dispatch code trasp_a
    // that coloursStatement() counts.
    if (f.excludeWhite) {
        where << QStringLiteral("NOT (s.trasp_r <=> :bianco)");
        binds.insert(QStringLiteral("bianco"), QStringLiteral("BIANCO"));
    }
    if (f.excludeBlack) {
        where << QStringLiteral("NOT (s.trasp_r <=> :nero)");
        binds.insert(QStringLiteral("nero"), QStringLiteral("NERO"));
    }

    const QStringList person = personConditions(f, binds);
    if (!person.isEmpty()) {
        // Joined with AND inside one subquery or row, the filters must all be met by the same
        // person; a name from one and a town from another do not match.
        const QString onPersons = person.join(QStringLiteral(" AND "));
        switch (persons) {
        // Gives one result row per matching person, so a service with three matches appears three
        // times.
        case PersonMatch::Joined:
            where << person;
            break;
        // EXISTS keeps the service as one row however many of its persons match.
        case PersonMatch::AnyPerson:
            where << QStringLiteral("EXISTS (SELECT 1 FROM trasport t WHERE t.id_servizio = s.id_servizio AND %1)")
                         .arg(onPersons);
            break;
        case PersonMatch::FirstPerson:
            // A scalar subquery with LIMIT is not turned into a semi-join:
            // the server checks the services in key order, each on the index
            // of trasport.id_servizio, and stops with the page.
            where << QStringLiteral("(SELECT 1 FROM trasport t WHERE t.id_servizio = s.id_servizio AND %1 LIMIT 1) "
                                    "IS NOT NULL")
                         .arg(onPersons);
            break;
        }
    }
    return {where.join(QStringLiteral(" AND ")), binds};
}

BoundStatement ServiceRecords::rangeStatement(const ServiceFilter &filter)
{
    // The period alone: the index of data_serv answers it without the rows.
    ServiceFilter period;
    // Only the dates are copied, so the range can be wider than the full filter allows;
    // pageStatement() applies the remaining conditions inside it. With no service in the period
    // the statement still returns one row, holding two NULLs.
    period.from = filter.from;
    period.to = filter.to;
    const BoundStatement where = conditions(period, PersonMatch::Joined);
    // Grouped by day, the date index (whose entries end with the key) gives
    // each day's first and last service by a loose scan: one entry per day.
    return {QStringLiteral("SELECT MIN(d.primo), MAX(d.ultimo) FROM (SELECT MIN(s.id_servizio) AS primo, "
                           "MAX(s.id_servizio) AS ultimo FROM servizi s WHERE ") +
                where.sql + QStringLiteral(" GROUP BY s.data_serv) d"),
            where.binds};
}

// Pages continue from the last key seen instead of using an offset, so later pages do not reread
// earlier ones. With a range starting at 100, afterService 0 begins at 100 and afterService 250 at
// 251. Once past range.last the BETWEEN is empty and no row comes back. A size of 50 asks for 51
// rows, and a size below 1 is treated as 1.
BoundStatement ServiceRecords::pageStatement(const ServiceFilter &filter, const IdRange &range, qint64 afterService,
                                             int size)
{
    BoundStatement where = conditions(filter, PersonMatch::FirstPerson);
    QString sql = QStringLiteral("SELECT s.* FROM servizi s WHERE s.id_servizio BETWEEN :primo AND :ultimo AND ") +
                  where.sql;
    where.binds.insert(QStringLiteral("primo"), qMax(range.first, afterService + 1));
    where.binds.insert(QStringLiteral("ultimo"), range.last);
    // One row more than the page tells whether another page follows.
    sql += QStringLiteral(" ORDER BY s.id_servizio LIMIT %1").arg(qMax(1, size) + 1);
    return {sql, where.binds};
}

// Finds which persons of the given services meet the person filters; without such filters all of
// their persons are returned. The order by service key is that of pageStatement(), so both results
// can be walked side by side.
BoundStatement ServiceRecords::personsStatement(const ServiceFilter &filter, const QList<qint64> &services)
{
    QVariantMap binds;
    const QStringList conditionsOnT = personConditions(filter, binds);
    QStringList ids;
    // Each key gets its own placeholder: two services become :s0 and :s1. These names do not
    // collide with those of the person filters, which begin with t_.
    for (int i = 0; i < services.size(); ++i) {
        ids << QStringLiteral(":s%1").arg(i);
        binds.insert(QStringLiteral("s%1").arg(i), services.at(i));
    }
    // An empty IN list is a syntax error, while IN (NULL) is valid and matches no row.
    if (ids.isEmpty())
        ids << QStringLiteral("NULL");
    QString sql = QStringLiteral("SELECT t.id_servizio, t.id FROM trasport t WHERE t.id_servizio IN (%1)").arg(ids.join(u','));
    if (!conditionsOnT.isEmpty())
        sql += QStringLiteral(" AND ") + conditionsOnT.join(QStringLiteral(" AND "));
    return {sql + QStringLiteral(" ORDER BY t.id_servizio, t.id"), binds};
}

BoundStatement ServiceRecords::totalsStatement(const ServiceFilter &filter)
{
    const BoundStatement where = conditions(filter, PersonMatch::Joined);
    // Both forms return rows, services, cancelled and km in that order. Without a join the first
    // two are the same count. With it, the inner query reduces each service to one line: 3
    // matching persons and 40 km add 3 rows, 1 service and 40 km, not 120. COALESCE turns the NULL
    // sum of an empty result into 0.
    if (!filter.joinsTransported())
        return {QStringLiteral("SELECT COUNT(*), COUNT(*), COALESCE(SUM(s.deleted = 1), 0), COALESCE(SUM(s.km), 0) "
                               "FROM servizi s WHERE ") + where.sql,
                where.binds};
    // One row per matching person, but each service's km and cancellation once.
    return {QStringLiteral("SELECT COALESCE(SUM(x.n), 0), COUNT(*), COALESCE(SUM(x.deleted = 1), 0), "
                           "COALESCE(SUM(x.km), 0) FROM (SELECT s.id_servizio, COUNT(*) AS n, "
                           "MAX(s.deleted) AS deleted, MAX(s.km) AS km FROM servizi s "
                           "JOIN trasport t ON t.id_servizio = s.id_servizio WHERE ") +
                where.sql + QStringLiteral(" GROUP BY s.id_servizio) x"),
            where.binds};
}

// ---------------------------------------------------------------- statistics

BoundStatement ServiceRecords::monthsByTypeStatement(const ServiceFilter &filter)
{
    const BoundStatement where = countedServices(filter);
    // Year before month makes the text order chronological, so 2023-12 comes before 2024-01. The
    // group is the pair of month and type, and a pair without services has no row.
    return {QStringLiteral("SELECT DATE_FORMAT(s.data_serv, '%Y-%m') AS mese, s.tipo, COUNT(*) FROM servizi s WHERE ") +
                where.sql + QStringLiteral(" GROUP BY mese, s.tipo ORDER BY mese, s.tipo"),
            where.binds};
}

BoundStatement ServiceRecords::coloursStatement(const ServiceFilter &filter, const QString &noColour)
{
    // Works on a copy of the shared conditions so that two more values can be bound next to those
    // of the filter.
    BoundStatement where = countedServices(filter);
    where.binds.insert(QStringLiteral("tipo_118"), QStringLiteral("118"));
    where.binds.insert(QStringLiteral("nessuno"), noColour);
    // NULLIF makes an empty code NULL and COALESCE then names both noColour, so they fall in one
    // group. FIELD returns the position in the list, or 0 when absent. The first sort key
    // therefore puts the listed colours ahead, the second keeps their order (VERDE is 2, ROSSO is
    // 4), and the rest follow alphabetically.
    return {QStringLiteral("SELECT COALESCE(NULLIF(s.trasp_a, ''), :nessuno) AS colore, COUNT(*) FROM servizi s "
                           "WHERE s.tipo = :tipo_118 AND ") +
                where.sql +
                QStringLiteral(" GROUP BY colore ORDER BY FIELD(colore, 'BIANCO', 'VERDE', 'GIALLO', 'ROSSO', 'NERO') = 0, "
                               "FIELD(colore, 'BIANCO', 'VERDE', 'GIALLO', 'ROSSO', 'NERO'), colore"),
            where.binds};
}

BoundStatement ServiceRecords::kmStatement(const ServiceFilter &filter)
{
    const BoundStatement where = countedServices(filter);
    // Services without a vehicle are left out. A vehicle whose km are all NULL still appears, with
    // 0.
    return {QStringLiteral("SELECT s.mezzo, COALESCE(SUM(s.km), 0) FROM servizi s WHERE s.mezzo IS NOT NULL AND "
                           "s.mezzo <> '' AND ") +
                where.sql + QStringLiteral(" GROUP BY s.mezzo ORDER BY s.mezzo"),
            where.binds};
}

BoundStatement ServiceRecords::volunteersStatement(const ServiceFilter &filter)
{
    const BoundStatement where = countedServices(filter);
    // Time runs from departure; when that is missing or no valid time, the service hour takes its
    // place. If neither is valid the result is NULL.
    const QString start = QStringLiteral("COALESCE(%1, %2)").arg(minutesOf(QStringLiteral("s.ora_part")),
                                                                 minutesOf(QStringLiteral("s.ora_serv")));
    // Adding a day before the modulo carries a service over midnight: from 23.30 (1410) to 00.45
    // (45) gives 45 - 1410 + 1440 = 75 minutes. Equal times give 0, and lengths stay below 24
    // hours. A NULL at either end makes the duration NULL, and the outer query drops that row. The
    // service key inside the DISTINCT keeps two services of equal length apart, so a person is
    // credited with both.
    const QString duration =
        QStringLiteral("MOD(%1 - %2 + 1440, 1440)").arg(minutesOf(QStringLiteral("s.ora_fine")), start);
    // Each seat of the crew is one row; DISTINCT counts a person sitting in
    // two seats of the same service once.
    return {QStringLiteral("SELECT v.nome, SUM(v.minuti) FROM (SELECT DISTINCT s.id_servizio, "
                           "CASE k.posto WHEN 1 THEN s.cs WHEN 2 THEN s.autista WHEN 3 THEN s.milite ELSE s.milite2 END "
                           "AS nome, %1 AS minuti FROM servizi s JOIN (SELECT 1 AS posto UNION ALL SELECT 2 UNION ALL "
                           "SELECT 3 UNION ALL SELECT 4) k WHERE ")
                    .arg(duration) +
                where.sql +
                QStringLiteral(") v WHERE v.nome IS NOT NULL AND v.nome <> '' AND v.minuti IS NOT NULL "
                               "GROUP BY v.nome ORDER BY SUM(v.minuti) DESC, v.nome"),
            where.binds};
}

} // namespace quadrillo
