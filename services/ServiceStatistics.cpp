#include "services/ServiceStatistics.h"

#include "data/Connection.h"

#include <QSqlQuery>

namespace quadrillo {

namespace {
// The conditions of the filter, service by service, without cancelled sheets.
BoundStatement countedServices(const ServiceFilter &filter)
{
    BoundStatement where = ServiceList::conditions(filter, true);
    where.sql += QStringLiteral(" AND NOT (s.deleted <=> 1)");
    return where;
}

// Minutes since midnight of a phase time "hh.mm" (any separator), NULL when
// the text is not a time of day.
QString minutesOf(const QString &column)
{
    return QStringLiteral("(CASE WHEN %1 REGEXP '^([01][0-9]|2[0-3])[^0-9][0-5][0-9]$' "
                          "THEN CAST(LEFT(%1, 2) AS SIGNED) * 60 + CAST(SUBSTRING(%1, 4, 2) AS SIGNED) END)")
        .arg(column);
}

QList<LabelCount> labelCounts(Connection &connection, const BoundStatement &statement)
{
    QSqlQuery query = connection.exec(statement.sql, statement.binds);
    QList<LabelCount> rows;
    while (query.next())
        rows << LabelCount{query.value(0).toString(), query.value(1).toLongLong()};
    return rows;
}

QString labelCsv(const QString &labelTitle, const QString &valueTitle, const QList<LabelCount> &rows)
{
    QString text = csvLine({labelTitle, valueTitle}) + u'\n';
    for (const LabelCount &row : rows)
        text += csvLine({row.label, QString::number(row.value)}) + u'\n';
    return text;
}
} // namespace

QStringList ServiceStatistics::monthsOf(const QDate &from, const QDate &to)
{
    QStringList months;
    if (!from.isValid() || !to.isValid() || from > to)
        return months;
    for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1))
        months << month.toString(QStringLiteral("yyyy-MM"));
    return months;
}

BoundStatement StatisticsReader::monthsByTypeStatement(const ServiceFilter &filter)
{
    const BoundStatement where = countedServices(filter);
    return {QStringLiteral("SELECT DATE_FORMAT(s.data_serv, '%Y-%m') AS mese, s.tipo, COUNT(*) FROM servizi s WHERE ") +
                where.sql + QStringLiteral(" GROUP BY mese, s.tipo ORDER BY mese, s.tipo"),
            where.binds};
}

BoundStatement StatisticsReader::coloursStatement(const ServiceFilter &filter)
{
    BoundStatement where = countedServices(filter);
    where.binds.insert(QStringLiteral("tipo_118"), QStringLiteral("118"));
    where.binds.insert(QStringLiteral("nessuno"), NoColourCode);
    return {QStringLiteral("SELECT COALESCE(NULLIF(s.trasp_a, ''), :nessuno) AS colore, COUNT(*) FROM servizi s "
                           "WHERE s.tipo = :tipo_118 AND ") +
                where.sql +
                QStringLiteral(" GROUP BY colore ORDER BY FIELD(colore, 'BIANCO', 'VERDE', 'GIALLO', 'ROSSO', 'NERO') = 0, "
                               "FIELD(colore, 'BIANCO', 'VERDE', 'GIALLO', 'ROSSO', 'NERO'), colore"),
            where.binds};
}

BoundStatement StatisticsReader::kmStatement(const ServiceFilter &filter)
{
    const BoundStatement where = countedServices(filter);
    return {QStringLiteral("SELECT s.mezzo, COALESCE(SUM(s.km), 0) FROM servizi s WHERE s.mezzo IS NOT NULL AND "
                           "s.mezzo <> '' AND ") +
                where.sql + QStringLiteral(" GROUP BY s.mezzo ORDER BY s.mezzo"),
            where.binds};
}

BoundStatement StatisticsReader::volunteersStatement(const ServiceFilter &filter)
{
    const BoundStatement where = countedServices(filter);
    const QString start = QStringLiteral("COALESCE(%1, %2)").arg(minutesOf(QStringLiteral("s.ora_part")),
                                                                 minutesOf(QStringLiteral("s.ora_serv")));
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

ServiceStatistics StatisticsReader::read(const ServiceFilter &filter)
{
    ServiceStatistics statistics;
    const BoundStatement months = monthsByTypeStatement(filter);
    QSqlQuery query = m_connection.exec(months.sql, months.binds);
    while (query.next())
        statistics.monthsByType << MonthTypeCount{query.value(0).toString(), query.value(1).toString(),
                                                  query.value(2).toLongLong()};
    statistics.missionsByColour = labelCounts(m_connection, coloursStatement(filter));
    statistics.kmByVehicle = labelCounts(m_connection, kmStatement(filter));
    statistics.minutesByVolunteer = labelCounts(m_connection, volunteersStatement(filter));
    return statistics;
}

QString csvLine(const QStringList &values)
{
    QStringList cells;
    for (const QString &value : values) {
        if (value.contains(u',') || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r'))
            cells << u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
        else
            cells << value;
    }
    return cells.join(u',');
}

QString monthsByTypeCsv(const QList<MonthTypeCount> &rows)
{
    QString text = csvLine({QStringLiteral("Mese"), QStringLiteral("Tipologia"), QStringLiteral("Servizi")}) + u'\n';
    for (const MonthTypeCount &row : rows)
        text += csvLine({row.month, row.type, QString::number(row.count)}) + u'\n';
    return text;
}

QString missionsByColourCsv(const QList<LabelCount> &rows)
{
    return labelCsv(QStringLiteral("Codice colore"), QStringLiteral("Missioni 118"), rows);
}

QString kmByVehicleCsv(const QList<LabelCount> &rows)
{
    return labelCsv(QStringLiteral("Mezzo"), QStringLiteral("Km"), rows);
}

QString hoursByVolunteerCsv(const QList<LabelCount> &minutes)
{
    QString text = csvLine({QStringLiteral("Volontario"), QStringLiteral("Minuti"), QStringLiteral("Ore")}) + u'\n';
    for (const LabelCount &row : minutes)
        text += csvLine({row.label, QString::number(row.value), QString::number(row.value / 60.0, 'f', 2)}) + u'\n';
    return text;
}

} // namespace quadrillo
