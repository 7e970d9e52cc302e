/*
 * Collects a reason, a switchboard operator and a note on the current services row; confirming
 * commits the fields and accepts only if Cancellation agrees.
 */
#include "services/ui/FrmAnnulla.h"

#include "ui_FrmAnnulla.h"

#include "data/ui/FieldBinder.h"

namespace quadrillo {

FrmAnnulla::FrmAnnulla(QWidget *owner, dmdServizi &dm)
    : QDialog(owner), m_ui(std::make_unique<Ui::FrmAnnulla>()), m_cancellation(dm),
      m_binder(new FieldBinder(dm.DataSetServizi, this))
{
    m_ui->setupUi(this);
    m_ui->lblNum->setText(dm.sheetNumber());
    m_binder->lookup(m_ui->MOTIVO, QStringLiteral("tipo"), dm.TblMod_error, QStringLiteral("motivo"));
    m_binder->lookup(m_ui->CENTRALINO, QStringLiteral("centralino"), dm.qryVolActive, QStringLiteral("nominativo"));
    m_binder->memo(m_ui->Note, QStringLiteral("note"));
    connect(m_ui->btnSi, &QPushButton::clicked, this, &FrmAnnulla::yes);
    connect(m_ui->btnNo, &QPushButton::clicked, this, &FrmAnnulla::reject);
    m_ui->MOTIVO->setFocus();
}

FrmAnnulla::~FrmAnnulla() = default;

void FrmAnnulla::yes()
{
    // Has to precede confirm(), which would otherwise run with field contents not yet committed.
    m_binder->commit();
    if (m_cancellation.confirm())
        accept();
}

void FrmAnnulla::reject()
{
    // The window's close button lands here too, because QDialog's close event calls the virtual
    // reject().
    m_cancellation.reject();
    QDialog::reject();
}

} // namespace quadrillo
