#pragma once
// "Fine Disponibilità Mezzo?": ends an availability and its active crew.
#include "fleet/ui/PeriodDialog.h"

#include <memory>

namespace Ui { class FrmStaccoMezzo; }

namespace quadrillo {

class FrmStaccoMezzo : public PeriodDialog {
    Q_OBJECT
public:
    // On the period listed as current in the availability window.
    FrmStaccoMezzo(ModServ &mod, QWidget *owner);
    // On the dashboard's selected period.
    FrmStaccoMezzo(ModServ &mod, QWidget *owner, const QVariant &idOrari);
    ~FrmStaccoMezzo() override;

public slots:
    void accept() override;
    void setNow();

private:
    void setup();
    void showPeriod() override;
    void chooseReason();

    std::unique_ptr<Ui::FrmStaccoMezzo> m_ui;
};

} // namespace quadrillo
