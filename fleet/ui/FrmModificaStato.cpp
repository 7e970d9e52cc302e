/*
 * Lets the operator replace the state word of one vehicle availability. Both constructors build
 * the widgets first, then have the base class open the period, which calls showPeriod to fill
 * them. The choice stays in the combo box until accept passes it to the row object.
 */
#include "fleet/ui/FrmModificaStato.h"

#include "ui_FrmModificaStato.h"

#include "data/ModServ.h"
#include "fleet/VehicleStates.h"
#include "fleet/ui/FleetIcons.h"

namespace quadrillo {

FrmModificaStato::FrmModificaStato(ModServ &mod, QWidget *owner)
    : PeriodDialog(mod, owner), m_ui(std::make_unique<Ui::FrmModificaStato>())
{
    // setup must come first: opening the period calls showPeriod, which writes to the widgets that
    // setup creates.
    setup();
    openListed(AvailabilityRow::RefusalStato);
}

FrmModificaStato::FrmModificaStato(ModServ &mod, QWidget *owner, const QVariant &idOrari)
    : PeriodDialog(mod, owner), m_ui(std::make_unique<Ui::FrmModificaStato>())
{
    setup();
    openSelected(idOrari, AvailabilityRow::RefusalStato);
}

FrmModificaStato::~FrmModificaStato() = default;

void FrmModificaStato::setup()
{
    m_ui->setupUi(this);
    // The state list: the nine words in their order, id 0 to 8.
    const QStringList &words = StateWords();
    // Each item sits at the position equal to its id, which showPeriod and previewNew rely on when
    // they use an index as a state.
    for (int id = 0; id < words.size(); ++id)
        m_ui->cmbNuovo->addItem(StatoIconAt(id), words[id], id);
    connect(m_ui->cmbNuovo, &QComboBox::currentIndexChanged, this, &FrmModificaStato::previewNew);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &FrmModificaStato::accept);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &FrmModificaStato::reject);
}

void FrmModificaStato::showPeriod()
{
    const QString stato = m_row.stato();
    m_ui->lblMezzo->setText(QStringLiteral("Mezzo selezionato \"") + m_row.mezzo() + u'"');
    m_ui->lblAttuale->setText(stato);
    const QIcon icon = StatoIcon(stato);
    m_ui->lblAttualeIcona->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
    m_ui->cmbNuovo->setCurrentIndex(StateIndex(stato));
    // Called directly because currentIndexChanged stays silent when the index was already the
    // right one.
    previewNew();
}

void FrmModificaStato::previewNew()
{
    const QIcon icon = StatoIconAt(m_ui->cmbNuovo->currentIndex());
    m_ui->lblNuovoIcona->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
}

void FrmModificaStato::accept()
{
    if (m_ui->cmbNuovo->currentIndex() < 0) {
        QDialog::accept();   // no word chosen: the state stays as it is
        return;
    }
    if (m_row.ModificaStato(m_ui->cmbNuovo->currentText())) {
        QDialog::accept();
        return;
    }
    // After a failed change, a period that is gone or ended leaves nothing to edit, so the dialog
    // closes as cancelled.
    if (!m_row.found() || m_row.isEnded()) {
        reject();
        return;
    }
    // showPeriod resets the combo to the row's own state, so the choice is kept aside and put
    // back.
    const int chosen = m_ui->cmbNuovo->currentIndex();   // the operator's choice stays
    showPeriod();
    m_ui->cmbNuovo->setCurrentIndex(chosen);
}

} // namespace quadrillo
