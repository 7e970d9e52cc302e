#include "fleet/ui/FrmModificaStato.h"

#include "ui_FrmModificaStato.h"

#include "data/ModServ.h"
#include "fleet/StatiMezzo.h"
#include "fleet/ui/FleetIcons.h"

namespace quadrillo::fleet {

FrmModificaStato::FrmModificaStato(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::FrmModificaStato>()), m_periodo(ModServ::instance())
{
    setup();
    m_opened = m_periodo.openFromList(PeriodoMezzo::RefusalStato);
    if (m_opened)
        showPeriod();
}

FrmModificaStato::FrmModificaStato(QWidget *owner, const QVariant &idOrari)
    : QDialog(owner), ui(std::make_unique<Ui::FrmModificaStato>()), m_periodo(ModServ::instance())
{
    setup();
    m_opened = m_periodo.openFromDashboard(idOrari, PeriodoMezzo::RefusalStato);
    if (m_opened)
        showPeriod();
}

FrmModificaStato::~FrmModificaStato() = default;

void FrmModificaStato::setup()
{
    ui->setupUi(this);
    // The state list: the nine words in their order, id 0 to 8.
    const QStringList &words = StateWords();
    for (int id = 0; id < words.size(); ++id)
        ui->cmbNuovo->addItem(StatoIconAt(id), words[id], id);
    connect(ui->cmbNuovo, &QComboBox::currentIndexChanged, this, &FrmModificaStato::previewNew);
    connect(ui->btnOk, &QPushButton::clicked, this, &FrmModificaStato::accept);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, &FrmModificaStato::reject);
}

void FrmModificaStato::showPeriod()
{
    const QString stato = m_periodo.stato();
    ui->lblMezzo->setText(QStringLiteral("Mezzo selezionato \"") + m_periodo.mezzo() + u'"');
    ui->lblAttuale->setText(stato);
    const QIcon icon = StatoIcon(stato);
    ui->lblAttualeIcona->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
    ui->cmbNuovo->setCurrentIndex(StateIndex(stato));
    previewNew();
}

void FrmModificaStato::previewNew()
{
    const QIcon icon = StatoIconAt(ui->cmbNuovo->currentIndex());
    ui->lblNuovoIcona->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
}

void FrmModificaStato::accept()
{
    if (ui->cmbNuovo->currentIndex() < 0) {
        QDialog::accept();   // no word chosen: the state stays as it is
        return;
    }
    if (m_periodo.ModificaStato(ui->cmbNuovo->currentText())) {
        QDialog::accept();
        return;
    }
    if (!m_periodo.found() || m_periodo.isEnded()) {
        reject();
        return;
    }
    const int chosen = ui->cmbNuovo->currentIndex();   // the operator's choice stays
    showPeriod();
    ui->cmbNuovo->setCurrentIndex(chosen);
}

} // namespace quadrillo::fleet
