#pragma once
// The complete 118 mission the benchmarks save, filled as an operator fills
// it (the live record stores each field as it is given), with one transported
// person not yet stored.
#include "services/ServiceRecord.h"
#include "services/dmdServizi.h"

#include <QVariantMap>

namespace quadrillo::bench {

inline const QVariantMap kMission{
    {"mezzo", "A1"}, {"cliente", "118 H24"}, {"cs", "ROSSI MARIO"}, {"autista", "BIANCHI LUCA"},
    {"milite", "VERDI ANNA"}, {"centralino", "RICCI PAOLO"}, {"num118", "1209876"}, {"luogo", "VIA ROMA 12"},
    {"luogo_citta", "TRADATE (VA)"}, {"motivo", "MALORE"}, {"trasp_a", "GIALLO"}, {"trasp_r", "VERDE"},
    {"stato", "REGOLARE"}, {"destinaz", "H. CIVILE"}, {"destinaz_citta", "VARESE (VA)"}, {"ora_part", "10.02"},
    {"ora_posto", "10.11"}, {"ora_caric", "10.25"}, {"ora_dest", "10.41"}, {"ora_lib", "10.58"},
    {"ora_rientro", "11.00"}, {"ora_fine", "11.20"}, {"km", 23}};

inline void fillMission(ServiceRecord &record)
{
    dmdServizi &dm = record.dm();
    dm.setValue(QStringLiteral("tipo"), QStringLiteral("118"));
    for (auto it = kMission.cbegin(); it != kMission.cend(); ++it)
        dm.setValue(it.key(), it.value());
    const int person = dm.addTrasportato();
    dm.DataSetTrasport->setValue(person, QStringLiteral("nominativo"), QStringLiteral("FERRARI GIUSEPPE"));
    dm.DataSetTrasport->setValue(person, QStringLiteral("indirizzo"), QStringLiteral("VIA ROMA 12"));
    dm.DataSetTrasport->setValue(person, QStringLiteral("paese"), QStringLiteral("TRADATE"));
}

} // namespace quadrillo::bench
