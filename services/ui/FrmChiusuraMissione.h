#pragma once
// "Chiusura Missione": the times and data of a 118 mission as the operator
// reports them to the emergency centre, with a box to tick beside each time
// once it has been reported ("Comunicato"). It changes nothing in the record.
#include "services/Mission118.h"

#include <QColor>
#include <QDialog>
#include <memory>

namespace Ui { class FrmChiusuraMissione; }

namespace quadrillo {

class FrmChiusuraMissione : public QDialog {
    Q_OBJECT
public:
    explicit FrmChiusuraMissione(QWidget *owner);
    ~FrmChiusuraMissione() override;

    // Clears every value and shows the summary. `availability` is the text of
    // "Disponibilità :"; `transportColour` the background of the transport
    // code (invalid: the button face).
    void fill(const MissionSummary &summary, const QString &availability, const QColor &transportColour);

    Ui::FrmChiusuraMissione &ui() const { return *m_ui; }

private:
    std::unique_ptr<Ui::FrmChiusuraMissione> m_ui;
};

} // namespace quadrillo
