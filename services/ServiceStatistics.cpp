/*
 * Runs the statistics statements one after another, collects their rows into lists and renders
 * each list as CSV text. StatisticsReader::read() gives one filter to the statement builders of
 * ServiceRecords; the CSV functions touch no database and work on the lists handed to them. Header
 * and data lines both go through csvLine(), so quoting and the handling of formula-like names are
 * settled in one place.
 */
#include "services/ServiceStatistics.h"

#include "data/Connection.h"
#include "data/SpreadsheetText.h"
#include "services/ServiceRecords.h"

#include <QSqlQuery>

namespace quadrillo {

namespace {
// Reads by position: the statement must select the label first and the number second. A null label
// becomes an empty text.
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
    // Starts on the first of the month so that no month is skipped: 31 January to 1 March gives
    // three months, while stepping from the 31st would reach 29 March in a leap year, past the
    // end, and lose March.
    for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1))
        months << month.toString(QStringLiteral("yyyy-MM"));
    return months;
}

// A failing statement throws out of the whole read, so a caller gets all four lists or none.
ServiceStatistics StatisticsReader::read(const ServiceFilter &filter)
{
    ServiceStatistics statistics;
    const BoundStatement months = ServiceRecords::monthsByTypeStatement(filter);
    QSqlQuery query = m_connection.exec(months.sql, months.binds);
    while (query.next())
        statistics.monthsByType << MonthTypeCount{query.value(0).toString(), query.value(1).toString(),
                                                  query.value(2).toLongLong()};
    statistics.missionsByColour = labelCounts(m_connection, ServiceRecords::coloursStatement(filter, NoColourCode));
    statistics.kmByVehicle = labelCounts(m_connection, ServiceRecords::kmStatement(filter));
    statistics.minutesByVolunteer = labelCounts(m_connection, ServiceRecords::volunteersStatement(filter));
    return statistics;
}

QString csvLine(const QStringList &values)
{
    QStringList cells;
    for (const QString &text : values) {
        // The apostrophe has to go in before the quoting, so that it ends up inside the quotes as
        // part of the cell.
        const QString value = spreadsheetText(text);
        // A cell is quoted when it holds a comma, a quote or a line break, with inner quotes
        // doubled: a"b,c becomes "a""b,c". The copy is there because replace() changes the text in
        // place.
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
    // Dividing by 60.0 keeps the fraction: 90 minutes are written as 90 and 1.50.
    // QString::number() uses a decimal point whatever the locale, so the hours need no quoting.
    for (const LabelCount &row : minutes)
        text += csvLine({row.label, QString::number(row.value), QString::number(row.value / 60.0, 'f', 2)}) + u'\n';
    return text;
}

} // namespace quadrillo
