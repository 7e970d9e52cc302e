#pragma once
// Cancelling the service being recorded ("Annullare il servizio?"): the
// reason takes the place of the type, the record is marked deleted and its
// empty columns get placeholders so that it can be saved.
#include "services/dmdServizi.h"

namespace quadrillo {

class Cancellation {
public:
    // Remembers the record's type and empties it, so that a reason is chosen.
    explicit Cancellation(dmdServizi &dm);

    // "Si": false while no reason is chosen (after the warning) or when the
    // record is not being edited; otherwise prepares the record and answers true.
    bool confirm();
    // "No": the type comes back.
    void reject();

    QString rememberedType() const { return m_tipo.toString(); }

    // The record of `dm` as cancelled: false (after "Specificare il motivo.")
    // while no reason is in `tipo`; otherwise deleted := 1 and the empty
    // columns get their placeholders.
    static bool prepare(dmdServizi &dm);

private:
    dmdServizi &m_dm;
    QVariant m_tipo;
};

} // namespace quadrillo
