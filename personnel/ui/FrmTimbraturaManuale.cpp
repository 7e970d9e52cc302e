#include "personnel/ui/FrmTimbraturaManuale.h"

#include "ui_FrmTimbraturaManuale.h"

#include "data/DataSet.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "fleet/ui/PersonPicker.h"
#include "personnel/Attendance.h"
#include "shell/ui/Extensions.h"

namespace quadrillo::personnel {

QPointer<FrmTimbraturaManuale> FrmTimbraturaManuale::s_instance;

namespace {
const bool registered =
    registerStartupWindow(QStringLiteral("FrmTimbraturaManuale"),
                          [](QWidget &mainWindow) { FrmTimbraturaManuale::ensureInstance(&mainWindow); }) &&
    registerAction(QStringLiteral("FrmMain.mnuNuovoIngresso"), [](QWidget &origin) {
        FrmTimbraturaManuale::ensureInstance(origin.window()).exec();
    });
} // namespace

FrmTimbraturaManuale::FrmTimbraturaManuale(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmTimbraturaManuale>())
{
    ui->setupUi(this);
    if (!s_instance)
        s_instance = this;
    m_attendance = new Attendance(ModServ::instance(), this);
    m_picker = new fleet::PersonPicker(ui->edtMatricola, ui->cmbNominativo, ui->btnClear, this);
    connect(ui->chkAutomatica, &QCheckBox::toggled, this, [this] {
        updateClockInputs();
        if (!ui->chkAutomatica->isChecked())
            ui->tmeOra->setFocus();
    });
    connect(ui->btnAdesso, &QToolButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        ui->dtpData->setDate(now.date());
        ui->tmeOra->setTime(QTime(now.time().hour(), now.time().minute()));
    });
    connect(ui->btnOk, &QPushButton::clicked, this, &FrmTimbraturaManuale::accept);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, &FrmTimbraturaManuale::reject);
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &FrmTimbraturaManuale::tick);
    const QDateTime now = QDateTime::currentDateTime();
    ui->dtpData->setDate(now.date());
    ui->tmeOra->setTime(QTime(now.time().hour(), now.time().minute()));
    updateClockInputs();
    tick();
}

FrmTimbraturaManuale::~FrmTimbraturaManuale() = default;

FrmTimbraturaManuale *FrmTimbraturaManuale::instance()
{
    return s_instance;
}

FrmTimbraturaManuale &FrmTimbraturaManuale::ensureInstance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new FrmTimbraturaManuale(parent);
    return *s_instance;
}

void FrmTimbraturaManuale::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_attendance->qryPersonaleAssente()->open();
    m_picker->setList(m_attendance->qryPersonaleAssente());
    m_picker->clear();
    tick();
    m_clock.start();
    ui->edtMatricola->setFocus();
}

void FrmTimbraturaManuale::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_clock.stop();
    m_attendance->qryPersonaleAssente()->close();
}

void FrmTimbraturaManuale::updateClockInputs()
{
    const bool automatic = ui->chkAutomatica->isChecked();
    ui->lblOrologio->setVisible(automatic);
    ui->dtpData->setVisible(!automatic);
    ui->tmeOra->setVisible(!automatic);
    ui->btnAdesso->setVisible(!automatic);
}

void FrmTimbraturaManuale::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    ui->lblOrologio->setText(formatDate(now.date()) + u' ' + formatTime(now.time()));
}

void FrmTimbraturaManuale::accept()
{
    if (!m_picker->hasPerson()) {
        showWarning(QStringLiteral("Devi specificare un nominativo"));
        ui->cmbNominativo->setFocus();
        return;
    }
    const QDateTime time = ui->chkAutomatica->isChecked() ? QDateTime::currentDateTime()
                                                          : QDateTime(ui->dtpData->date(), ui->tmeOra->time());
    TimbraturaIngresso(ModServ::instance(), m_picker->value(QStringLiteral("matricola")).toInt(), time);
    QDialog::accept();
}

} // namespace quadrillo::personnel
