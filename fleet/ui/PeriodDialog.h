#pragma once
// What "Modifica Stato", "Cambio Sosta / Colonnina" and "Fine Disponibilità
// Mezzo?" share: one vehicle availability, opened either as the period listed
// as current in the availability window or as the dashboard's selected period,
// refused with the dialog's own words when it is no longer operational.
#include "fleet/AvailabilityRow.h"

#include <QDialog>
#include <QVariant>

namespace quadrillo {

class ModServ;

class PeriodDialog : public QDialog {
    Q_OBJECT
public:
    // False when the period could not be opened (message shown): the dialog
    // is not to be shown.
    bool opened() const { return m_opened; }

protected:
    PeriodDialog(ModServ &mod, QWidget *owner) : QDialog(owner), m_mod(mod), m_row(mod) {}

    // Opens the listed period (no id) or the dashboard's (its id_orari, which
    // may be null when nothing is selected) and shows it.
    void openListed(const QString &refusal)
    {
        m_opened = m_row.openFromList(refusal);
        if (m_opened)
            showPeriod();
    }
    void openSelected(const QVariant &idOrari, const QString &refusal)
    {
        m_opened = m_row.openFromDashboard(idOrari, refusal);
        if (m_opened)
            showPeriod();
    }
    virtual void showPeriod() = 0;

    ModServ &m_mod;
    AvailabilityRow m_row;

private:
    bool m_opened = false;
};

} // namespace quadrillo
