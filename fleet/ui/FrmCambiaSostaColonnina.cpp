#include "fleet/ui/FrmCambiaSostaColonnina.h"

#include "ui_FrmCambiaSostaColonnina.h"

#include "data/DataSet.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "fleet/StatiMezzo.h"

namespace quadrillo::fleet {

namespace {
const QString kSpecificare = QStringLiteral("Specificare...");
}

FrmCambiaSostaColonnina::FrmCambiaSostaColonnina(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::FrmCambiaSostaColonnina>()), m_periodo(ModServ::instance())
{
    setup();
    m_opened = m_periodo.openFromList(PeriodoMezzo::RefusalSosta);
    if (m_opened)
        showPeriod();
}

FrmCambiaSostaColonnina::FrmCambiaSostaColonnina(QWidget *owner, const QVariant &idOrari)
    : QDialog(owner), ui(std::make_unique<Ui::FrmCambiaSostaColonnina>()), m_periodo(ModServ::instance())
{
    setup();
    m_opened = m_periodo.openFromDashboard(idOrari, PeriodoMezzo::RefusalSosta);
    if (m_opened)
        showPeriod();
}

FrmCambiaSostaColonnina::~FrmCambiaSostaColonnina() = default;

void FrmCambiaSostaColonnina::setup()
{
    ui->setupUi(this);
    DataSet *colonnine = ModServ::instance().TblColonnine;
    if (!colonnine->isOpen())
        colonnine->open();
    for (int row = 0; row < colonnine->count(); ++row) {
        const QString name = colonnine->value(row, QStringLiteral("colonnina")).toString();
        ui->cmbColonnina->addItem(name + QStringLiteral(" - ") + colonnine->value(row, QStringLiteral("comune")).toString(),
                                  name);
    }
    ui->cmbColonnina->setCurrentIndex(-1);
    connect(ui->rdbSede, &QRadioButton::clicked, this, &FrmCambiaSostaColonnina::chooseSede);
    connect(ui->rdbColonnina, &QRadioButton::clicked, this, &FrmCambiaSostaColonnina::chooseColonnina);
    connect(ui->rdbAltro, &QRadioButton::clicked, this, &FrmCambiaSostaColonnina::chooseAltro);
    connect(ui->btnOk, &QPushButton::clicked, this, &FrmCambiaSostaColonnina::accept);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, &FrmCambiaSostaColonnina::reject);
}

void FrmCambiaSostaColonnina::showPeriod()
{
    ui->lblMezzo->setText(QStringLiteral("Mezzo selezionato \"") + m_periodo.mezzo() + u'"');
    ui->lblPosizione->setText(QStringLiteral("Posizione attuale: ") + m_periodo.posizione());
}

void FrmCambiaSostaColonnina::chooseSede()
{
    ui->cmbColonnina->setEnabled(false);
    ui->edtAltro->setEnabled(false);
}

void FrmCambiaSostaColonnina::chooseColonnina()
{
    ui->cmbColonnina->setEnabled(true);
    ui->edtAltro->setEnabled(false);
    ui->cmbColonnina->setCurrentIndex(-1);
}

void FrmCambiaSostaColonnina::chooseAltro()
{
    ui->edtAltro->setEnabled(true);
    ui->cmbColonnina->setEnabled(false);
    ui->edtAltro->setFocus();
}

void FrmCambiaSostaColonnina::accept()
{
    QVariant posizione;
    if (ui->rdbSede->isChecked()) {
        posizione = Sede;
    } else if (ui->rdbColonnina->isChecked()) {
        posizione = ui->cmbColonnina->currentIndex() >= 0 ? ui->cmbColonnina->currentData() : QVariant();
    } else if (ui->rdbAltro->isChecked()) {
        const QString text = ui->edtAltro->text().trimmed();
        if (text.isEmpty() || text == kSpecificare) {
            showWarning(QStringLiteral("Devi specificare una partenza"));
            ui->edtAltro->setFocus();
            return;
        }
        posizione = text.left(30);
    } else {
        QDialog::accept();   // nothing chosen: the position stays as it is
        return;
    }
    if (m_periodo.CambiaSosta(posizione)) {
        QDialog::accept();
        return;
    }
    if (!m_periodo.found() || m_periodo.isEnded())
        reject();
    else
        showPeriod();
}

} // namespace quadrillo::fleet
