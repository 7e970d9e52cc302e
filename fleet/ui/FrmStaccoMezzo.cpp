/*
 * Asks for the end time, reason and optional note that close one vehicle availability. The
 * constructors fill the reasons and the time before the base class opens the period and triggers
 * showPeriod. On OK, accept hands all three values to the row object and closes once it takes
 * them.
 */
#include "fleet/ui/FrmStaccoMezzo.h"

#include "ui_FrmStaccoMezzo.h"

#include "data/DataSet.h"
#include "data/ModServ.h"
#include "fleet/VehicleAvailability.h"

namespace quadrillo {

FrmStaccoMezzo::FrmStaccoMezzo(ModServ &mod, QWidget *owner)
    : PeriodDialog(mod, owner), m_ui(std::make_unique<Ui::FrmStaccoMezzo>())
{
    setup();
    openListed(AvailabilityRow::RefusalFine);
}

FrmStaccoMezzo::FrmStaccoMezzo(ModServ &mod, QWidget *owner, const QVariant &idOrari)
    : PeriodDialog(mod, owner), m_ui(std::make_unique<Ui::FrmStaccoMezzo>())
{
    setup();
    openSelected(idOrari, AvailabilityRow::RefusalFine);
}

FrmStaccoMezzo::~FrmStaccoMezzo() = default;

void FrmStaccoMezzo::setup()
{
    m_ui->setupUi(this);
    for (const AvailabilityRow::Reason &motivo : AvailabilityRow::reasons(m_mod))
        m_ui->cmbMotivo->addItem(motivo.motivo, motivo.id);
    // A combo box selects its first item when filled; clearing that makes the operator pick a
    // reason.
    m_ui->cmbMotivo->setCurrentIndex(-1);
    connect(m_ui->cmbMotivo, &QComboBox::activated, this, &FrmStaccoMezzo::chooseReason);
    connect(m_ui->btnAdesso, &QToolButton::clicked, this, &FrmStaccoMezzo::setNow);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &FrmStaccoMezzo::accept);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &FrmStaccoMezzo::reject);
    setNow();
}

void FrmStaccoMezzo::setNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_ui->dtpFine->setDate(now.date());
    // Seconds are dropped: at 14:35:48 the field gets 14:35:00.
    m_ui->tmeFine->setTime(QTime(now.time().hour(), now.time().minute()));
}

void FrmStaccoMezzo::showPeriod()
{
    m_ui->lblMezzo->setText(QStringLiteral("Mezzo selezionato \"") + m_row.mezzo() + u'"');
    m_ui->memNote->setPlainText(VehicleAvailability::noteText(m_row.note()));
}

void FrmStaccoMezzo::chooseReason()
{
    // The index is tested first because with no selection currentData is invalid and toInt would
    // give 0, which could pass for a reason id.
    const bool wantsNote = m_ui->cmbMotivo->currentIndex() >= 0 &&
                           AvailabilityRow::reasonWantsNote(m_ui->cmbMotivo->currentData().toInt());
    m_ui->memNote->setEnabled(wantsNote);
    if (wantsNote)
        m_ui->memNote->setFocus();
}

void FrmStaccoMezzo::accept()
{
    const QString motivo = m_ui->cmbMotivo->currentIndex() >= 0 ? m_ui->cmbMotivo->currentText() : QString();
    // Stays without a value while the note field is disabled, which differs from an enabled field
    // left blank: that one passes an empty string.
    std::optional<QString> note;
    if (m_ui->memNote->isEnabled())
        note = m_ui->memNote->toPlainText();
    const QDateTime fine(m_ui->dtpFine->date(), m_ui->tmeFine->time());
    if (m_row.FineDisponibilita(fine, motivo, note)) {
        QDialog::accept();
        return;
    }
    // The dialog stays open with the input intact, and the missing reason gets the focus.
    if (motivo.isEmpty()) {
        m_ui->cmbMotivo->setFocus();
        return;
    }
    // With a reason given, the dialog closes as cancelled if the period is gone or ended; after
    // other failures it stays open for another try.
    if (!m_row.found() || m_row.isEnded())
        reject();
}

} // namespace quadrillo
