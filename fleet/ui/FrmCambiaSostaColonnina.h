#pragma once
// "Cambio Sosta / Colonnina": where an operational vehicle waits, by hand.
#include "fleet/AvailabilityRow.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmCambiaSostaColonnina; }

namespace quadrillo {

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

    std::unique_ptr<Ui::FrmCambiaSostaColonnina> m_ui;
    AvailabilityRow m_row;
    bool m_opened = false;
};

} // namespace quadrillo
