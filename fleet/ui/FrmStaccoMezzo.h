#pragma once
// "Fine Disponibilità Mezzo?": ends an availability and its active crew.
#include "fleet/AvailabilityRow.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmStaccoMezzo; }

namespace quadrillo {

class FrmStaccoMezzo : public QDialog {
    Q_OBJECT
public:
    explicit FrmStaccoMezzo(QWidget *owner);
    FrmStaccoMezzo(QWidget *owner, const QVariant &idOrari);
    ~FrmStaccoMezzo() override;

    bool opened() const { return m_opened; }

public slots:
    void accept() override;
    void setNow();

private:
    void setup();
    void showPeriod();
    void chooseReason();

    std::unique_ptr<Ui::FrmStaccoMezzo> m_ui;
    AvailabilityRow m_row;
    bool m_opened = false;
};

} // namespace quadrillo
