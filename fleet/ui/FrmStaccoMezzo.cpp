#include "fleet/ui/FrmStaccoMezzo.h"

#include "ui_FrmStaccoMezzo.h"

#include "data/DataSet.h"
#include "data/ModServ.h"
#include "fleet/DispoMezzi.h"

namespace quadrillo::fleet {

FrmStaccoMezzo::FrmStaccoMezzo(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::FrmStaccoMezzo>()), m_periodo(ModServ::instance())
{
    setup();
    m_opened = m_periodo.openFromList(PeriodoMezzo::RefusalFine);
    if (m_opened)
        showPeriod();
}

FrmStaccoMezzo::FrmStaccoMezzo(QWidget *owner, const QVariant &idOrari)
    : QDialog(owner), ui(std::make_unique<Ui::FrmStaccoMezzo>()), m_periodo(ModServ::instance())
{
    setup();
    m_opened = m_periodo.openFromDashboard(idOrari, PeriodoMezzo::RefusalFine);
    if (m_opened)
        showPeriod();
}

FrmStaccoMezzo::~FrmStaccoMezzo() = default;

void FrmStaccoMezzo::setup()
{
    ui->setupUi(this);
    for (const PeriodoMezzo::Motivo &motivo : PeriodoMezzo::Motivi(ModServ::instance()))
        ui->cmbMotivo->addItem(motivo.motivo, motivo.id);
    ui->cmbMotivo->setCurrentIndex(-1);
    connect(ui->cmbMotivo, &QComboBox::activated, this, &FrmStaccoMezzo::chooseMotivo);
    connect(ui->btnAdesso, &QToolButton::clicked, this, &FrmStaccoMezzo::setNow);
    connect(ui->btnOk, &QPushButton::clicked, this, &FrmStaccoMezzo::accept);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, &FrmStaccoMezzo::reject);
    setNow();
}

void FrmStaccoMezzo::setNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    ui->dtpFine->setDate(now.date());
    ui->tmeFine->setTime(QTime(now.time().hour(), now.time().minute()));
}

void FrmStaccoMezzo::showPeriod()
{
    ui->lblMezzo->setText(QStringLiteral("Mezzo selezionato \"") + m_periodo.mezzo() + u'"');
    ui->memNote->setPlainText(DispoMezzi::noteText(m_periodo.note()));
}

void FrmStaccoMezzo::chooseMotivo()
{
    const bool wantsNote = ui->cmbMotivo->currentIndex() >= 0 &&
                           PeriodoMezzo::MotivoWantsNote(ui->cmbMotivo->currentData().toInt());
    ui->memNote->setEnabled(wantsNote);
    if (wantsNote)
        ui->memNote->setFocus();
}

void FrmStaccoMezzo::accept()
{
    const QString motivo = ui->cmbMotivo->currentIndex() >= 0 ? ui->cmbMotivo->currentText() : QString();
    std::optional<QString> note;
    if (ui->memNote->isEnabled())
        note = ui->memNote->toPlainText();
    const QDateTime fine(ui->dtpFine->date(), ui->tmeFine->time());
    if (m_periodo.FineDisponibilita(fine, motivo, note)) {
        QDialog::accept();
        return;
    }
    if (motivo.isEmpty()) {
        ui->cmbMotivo->setFocus();
        return;
    }
    if (!m_periodo.found() || m_periodo.isEnded())
        reject();
}

} // namespace quadrillo::fleet
