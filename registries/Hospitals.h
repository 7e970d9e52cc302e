#pragma once
// Hospitals as places of departure or destination: the row of `ospedali`
// chosen in the hospital picker and its copy into a service or a template.
#include "data/DataSet.h"

#include <QString>
#include <QVariant>

namespace quadrillo {

struct Hospital {
    QVariant id;
    QString ospedale;
    QString paese;
    QString latitudine;
    QString longitudine;
};

// The hospital of a row of a hospitals dataset (all columns of `ospedali`).
Hospital hospitalAt(const DataSet &hospitals, int row);

// Which end of the trip a hospital is chosen for.
enum class HospitalEnd {
    Departure,     // `luogo` and `luogo_citta`
    Destination,   // `destinaz` and `destinaz_citta`
};

// Copies the hospital's name and town into the current row of a service
// (`servizi`) or template (`modelli`) record.
void applyHospital(DataSet &record, HospitalEnd end, const Hospital &hospital);

// The details panel of the picker: "Ospedale:", "Comune:", "Latitudine:",
// "Longitudine:" with the values in bold (rich text, values escaped).
QString hospitalDetailsHtml(const Hospital &hospital);

} // namespace quadrillo
