/*
 * Dialog that moves a vehicle's open period to another standing place: the base, a listed post or
 * free text. Both constructors build the form and then open a period, either the listed one or one
 * given by id. The radio buttons only enable the matching input; accept reads the choice and hands
 * it to the row's CambiaSosta, whose answer decides whether the dialog closes.
 */
#include "fleet/ui/FrmCambiaSostaColonnina.h"

#include "ui_FrmCambiaSostaColonnina.h"

#include "data/DataSet.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "fleet/VehicleStates.h"

namespace quadrillo {

namespace {
// accept treats this text in edtAltro as nothing typed.
const QString kSpecificare = QStringLiteral("Specificare...");
}

FrmCambiaSostaColonnina::FrmCambiaSostaColonnina(ModServ &mod, QWidget *owner)
    : PeriodDialog(mod, owner), m_ui(std::make_unique<Ui::FrmCambiaSostaColonnina>())
{
    // The form must exist before a period is opened, because showPeriod writes into its labels.
    setup();
    openListed(AvailabilityRow::RefusalSosta);
}

FrmCambiaSostaColonnina::FrmCambiaSostaColonnina(ModServ &mod, QWidget *owner, const QVariant &idOrari)
    : PeriodDialog(mod, owner), m_ui(std::make_unique<Ui::FrmCambiaSostaColonnina>())
{
    setup();
    openSelected(idOrari, AvailabilityRow::RefusalSosta);
}

// Defined here, where the Ui class is complete, as unique_ptr needs that to delete it.
FrmCambiaSostaColonnina::~FrmCambiaSostaColonnina() = default;

void FrmCambiaSostaColonnina::setup()
{
    m_ui->setupUi(this);
    DataSet *colonnine = m_mod.TblColonnine;
    // The table belongs to the data module and may already be open for others, so it is opened
    // only when needed and left open.
    if (!colonnine->isOpen())
        colonnine->open();
    for (int row = 0; row < colonnine->count(); ++row) {
        const QString name = colonnine->value(row, QStringLiteral("colonnina")).toString();
        // The list shows name and town, but the item's data is the name alone, and that is what
        // accept stores.
        m_ui->cmbColonnina->addItem(name + QStringLiteral(" - ") + colonnine->value(row, QStringLiteral("comune")).toString(),
                                  name);
    }
    // Qt selects the first item added to an empty combo box; -1 makes the user choose.
    m_ui->cmbColonnina->setCurrentIndex(-1);
    connect(m_ui->rdbSede, &QRadioButton::clicked, this, &FrmCambiaSostaColonnina::chooseSede);
    connect(m_ui->rdbColonnina, &QRadioButton::clicked, this, &FrmCambiaSostaColonnina::chooseColonnina);
    connect(m_ui->rdbAltro, &QRadioButton::clicked, this, &FrmCambiaSostaColonnina::chooseAltro);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &FrmCambiaSostaColonnina::accept);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &FrmCambiaSostaColonnina::reject);
}

void FrmCambiaSostaColonnina::showPeriod()
{
    m_ui->lblMezzo->setText(QStringLiteral("Mezzo selezionato \"") + m_row.mezzo() + u'"');
    m_ui->lblPosizione->setText(QStringLiteral("Posizione attuale: ") + m_row.posizione());
}

void FrmCambiaSostaColonnina::chooseSede()
{
    m_ui->cmbColonnina->setEnabled(false);
    m_ui->edtAltro->setEnabled(false);
}

void FrmCambiaSostaColonnina::chooseColonnina()
{
    m_ui->cmbColonnina->setEnabled(true);
    m_ui->edtAltro->setEnabled(false);
    // Returning to this option clears an earlier pick, so it has to be made again.
    m_ui->cmbColonnina->setCurrentIndex(-1);
}

void FrmCambiaSostaColonnina::chooseAltro()
{
    m_ui->edtAltro->setEnabled(true);
    m_ui->cmbColonnina->setEnabled(false);
    m_ui->edtAltro->setFocus();
}

void FrmCambiaSostaColonnina::accept()
{
    QVariant posizione;
    if (m_ui->rdbSede->isChecked()) {
        posizione = Sede;
    } else if (m_ui->rdbColonnina->isChecked()) {
        // With nothing picked, an invalid QVariant is passed on and the answer is left to
        // CambiaSosta.
        posizione = m_ui->cmbColonnina->currentIndex() >= 0 ? m_ui->cmbColonnina->currentData() : QVariant();
    } else if (m_ui->rdbAltro->isChecked()) {
        const QString text = m_ui->edtAltro->text().trimmed();
        // Blank text or the untouched prompt keeps the dialog open with the cursor in the field.
        if (text.isEmpty() || text == kSpecificare) {
            showWarning(QStringLiteral("Devi specificare una partenza"));
            m_ui->edtAltro->setFocus();
            return;
        }
        // Trimming came first, so outer spaces do not use up the limit: a text of 34 characters
        // keeps its first 30.
        posizione = text.left(30);
    } else {
        QDialog::accept();   // nothing chosen: the position stays as it is
        return;
    }
    if (m_row.CambiaSosta(posizione)) {
        QDialog::accept();
        return;
    }
    // After a refusal, a row that is gone or ended leaves nothing to change, so the dialog closes
    // as cancelled. Otherwise it stays open and shows the row's present position for another try.
    if (!m_row.found() || m_row.isEnded())
        reject();
    else
        showPeriod();
}

} // namespace quadrillo
