#pragma once
// "Modifica Stato": the state word of an operational availability, by hand.
#include "fleet/ui/PeriodDialog.h"

#include <memory>

namespace Ui { class FrmModificaStato; }

namespace quadrillo {

class FrmModificaStato : public PeriodDialog {
    Q_OBJECT
public:
    // On the period listed as current in the availability window.
    FrmModificaStato(ModServ &mod, QWidget *owner);
    // On the dashboard's selected period.
    FrmModificaStato(ModServ &mod, QWidget *owner, const QVariant &idOrari);
    ~FrmModificaStato() override;

public slots:
    void accept() override;

private:
    void setup();
    void showPeriod() override;
    void previewNew();

    std::unique_ptr<Ui::FrmModificaStato> m_ui;
};

} // namespace quadrillo
