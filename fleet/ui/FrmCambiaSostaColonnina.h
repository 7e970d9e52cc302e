#pragma once
// "Cambio Sosta / Colonnina": where an operational vehicle waits, by hand.
#include "fleet/PeriodoMezzo.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmCambiaSostaColonnina; }

namespace quadrillo::fleet {

class FrmCambiaSostaColonnina : public QDialog {
    Q_OBJECT
public:
    explicit FrmCambiaSostaColonnina(QWidget *owner);
    FrmCambiaSostaColonnina(QWidget *owner, const QVariant &idOrari);
    ~FrmCambiaSostaColonnina() override;

    bool opened() const { return m_opened; }

public slots:
    void accept() override;

private:
    void setup();
    void showPeriod();
    void chooseSede();
    void chooseColonnina();
    void chooseAltro();

    std::unique_ptr<Ui::FrmCambiaSostaColonnina> ui;
    PeriodoMezzo m_periodo;
    bool m_opened = false;
};

} // namespace quadrillo::fleet
