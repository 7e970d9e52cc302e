#pragma once
// "Cambio Sosta / Colonnina": where an operational vehicle waits, by hand.
#include "fleet/ui/PeriodDialog.h"

#include <memory>

namespace Ui { class FrmCambiaSostaColonnina; }

namespace quadrillo {

class FrmCambiaSostaColonnina : public PeriodDialog {
    Q_OBJECT
public:
    // On the period listed as current in the availability window.
    FrmCambiaSostaColonnina(ModServ &mod, QWidget *owner);
    // On the dashboard's selected period.
    FrmCambiaSostaColonnina(ModServ &mod, QWidget *owner, const QVariant &idOrari);
    ~FrmCambiaSostaColonnina() override;

public slots:
    void accept() override;

private:
    void setup();
    void showPeriod() override;
    void chooseSede();
    void chooseColonnina();
    void chooseAltro();

    std::unique_ptr<Ui::FrmCambiaSostaColonnina> m_ui;
};

} // namespace quadrillo
