#pragma once
// "Annullare il servizio?": the reason for cancelling the record being
// recorded, shown modally by the record window with its data module.
// Accepted means the record is ready to be saved as cancelled.
#include "services/Cancellation.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmAnnulla; }

namespace quadrillo {

class FieldBinder;

class FrmAnnulla : public QDialog {
    Q_OBJECT
public:
    FrmAnnulla(QWidget *owner, dmdServizi &dm);
    ~FrmAnnulla() override;

    Ui::FrmAnnulla &ui() const { return *m_ui; }
    // "Si" and "No" (also Esc).
    void yes();
    void reject() override;

private:
    std::unique_ptr<Ui::FrmAnnulla> m_ui;
    Cancellation m_cancellation;
    FieldBinder *m_binder;
};

} // namespace quadrillo
