/*
 * Copies a row of a hospitals dataset into a plain Hospital value, which then supplies either the
 * rich-text details or the place and town fields at one end of a trip.
 */
#include "registries/Hospitals.h"

namespace quadrillo {

Hospital hospitalAt(const DataSet &hospitals, int row)
{
    Hospital h;
    h.id = hospitals.value(row, QStringLiteral("id"));
    h.ospedale = hospitals.value(row, QStringLiteral("ospedale")).toString();
    h.paese = hospitals.value(row, QStringLiteral("paese")).toString();
    h.latitudine = hospitals.value(row, QStringLiteral("latitudine")).toString();
    h.longitudine = hospitals.value(row, QStringLiteral("longitudine")).toString();
    return h;
}

// Changes only the record's current row and stores nothing. The id and the coordinates are not
// carried over.
void applyHospital(DataSet &record, HospitalEnd end, const Hospital &hospital)
{
    const bool departure = end == HospitalEnd::Departure;
    record.setValue(departure ? QStringLiteral("luogo") : QStringLiteral("destinaz"), hospital.ospedale);
    record.setValue(departure ? QStringLiteral("luogo_citta") : QStringLiteral("destinaz_citta"), hospital.paese);
}

QString hospitalDetailsHtml(const Hospital &hospital)
{
    const std::pair<const char *, QString> lines[] = {
        {"Ospedale:", hospital.ospedale},
        {"Comune:", hospital.paese},
        {"Latitudine:", hospital.latitudine},
        {"Longitudine:", hospital.longitudine},
    };
    QStringList html;
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside a hospital's
    // name is not replaced in turn.
    for (const auto &[caption, value] : lines)
        html << QStringLiteral("%1 <b>%2</b>").arg(QString::fromUtf8(caption), value.toHtmlEscaped());
    return html.join(QStringLiteral("<br>"));
}

} // namespace quadrillo
