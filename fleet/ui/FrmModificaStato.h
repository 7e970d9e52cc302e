#pragma once
// "Modifica Stato": the state word of an operational availability, by hand.
#include "fleet/AvailabilityRow.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmModificaStato; }

namespace quadrillo {

class FrmModificaStato : public QDialog {
    Q_OBJECT
public:
    // On the period listed as current in the availability window.
    explicit FrmModificaStato(QWidget *owner);
    // On the dashboard's selected period.
    FrmModificaStato(QWidget *owner, const QVariant &idOrari);
    ~FrmModificaStato() override;

    // False when the period could not be opened (message shown): the dialog
    // is not to be shown.
    bool opened() const { return m_opened; }

public slots:
    void accept() override;

private:
    void setup();
    void showPeriod();
    void previewNew();

    std::unique_ptr<Ui::FrmModificaStato> m_ui;
    AvailabilityRow m_row;
    bool m_opened = false;
};

} // namespace quadrillo
