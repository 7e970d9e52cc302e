#pragma once
// The year-end statistics over a period of the register (and the other
// filters of the service list): services per month by type, 118 missions per
// dispatch colour code, km per vehicle and hours of service per volunteer.
// Every number is counted by the server; cancelled sheets are never counted.
// Each table can be written as CSV (comma-separated, RFC 4180 quoting, UTF-8;
// a name that starts like a spreadsheet formula goes behind an apostrophe).
#include "services/ServiceList.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quadrillo {

class Connection;

struct MonthTypeCount {
    QString month;   // "yyyy-MM"
    QString type;    // servizi.tipo
    qint64 count = 0;
    bool operator==(const MonthTypeCount &) const = default;
};

struct LabelCount {
    QString label;
    qint64 value = 0;
    bool operator==(const LabelCount &) const = default;
};

struct ServiceStatistics {
    QList<MonthTypeCount> monthsByType;     // by month, then type
    QList<LabelCount> missionsByColour;     // "trasp_a" of type "118", white to black, then others
    QList<LabelCount> kmByVehicle;          // by vehicle code
    // Minutes from departure (or call, when no departure) to the end of the
    // service, for each volunteer in the crew (cs, autista, milite, milite2),
    // a service counted once per person; services without valid times count
    // nothing. Most minutes first.
    QList<LabelCount> minutesByVolunteer;

    // The months of the period, "yyyy-MM", first to last.
    static QStringList monthsOf(const QDate &from, const QDate &to);
};

// The name under which a service with no colour code is counted.
inline const QString NoColourCode = QStringLiteral("(nessuno)");

class StatisticsReader {
public:
    explicit StatisticsReader(Connection &connection) : m_connection(connection) {}
    // Throws DbError.
    ServiceStatistics read(const ServiceFilter &filter);
    // (The statements are ServiceRecords' *Statement functions.)

private:
    Connection &m_connection;
};

// The CSV text of each table, a header line first.
QString monthsByTypeCsv(const QList<MonthTypeCount> &rows);
QString missionsByColourCsv(const QList<LabelCount> &rows);
QString kmByVehicleCsv(const QList<LabelCount> &rows);
QString hoursByVolunteerCsv(const QList<LabelCount> &minutes);
// One CSV line of the values (no line break).
QString csvLine(const QStringList &values);

} // namespace quadrillo
