/*
 * Records the entry time of a person picked from the list of those absent. Showing the dialog
 * opens that list, gives it to the picker and starts a one-second clock; hiding it stops the clock
 * and closes the list. accept() settles the time, current or typed, and passes it to
 * TimbraturaIngresso.
 */
#include "personnel/ui/FrmTimbraturaManuale.h"

#include "ui_FrmTimbraturaManuale.h"

#include "data/DataSet.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "personnel/ui/PersonPicker.h"
#include "personnel/Attendance.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {

// A QPointer goes back to null when the dialog is destroyed, so ensureInstance() then builds a new
// one instead of returning a dead pointer.
QPointer<FrmTimbraturaManuale> FrmTimbraturaManuale::s_instance;

FrmTimbraturaManuale::FrmTimbraturaManuale(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmTimbraturaManuale>()), m_mod(mod)
{
    m_ui->setupUi(this);
    // The first dialog built claims the shared instance, however it was created; later ones leave
    // it alone.
    if (!s_instance)
        s_instance = this;
    m_attendance = new Attendance(mod, this);
    m_picker = new PersonPicker(m_ui->edtMatricola, m_ui->cmbNominativo, m_ui->btnClear, this);
    connect(m_ui->chkAutomatica, &QCheckBox::toggled, this, [this] {
        updateClockInputs();
        if (!m_ui->chkAutomatica->isChecked())
            m_ui->tmeOra->setFocus();
    });
    connect(m_ui->btnAdesso, &QToolButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        m_ui->dtpData->setDate(now.date());
        // Seconds are dropped: 08:15:42 is entered as 08:15:00.
        m_ui->tmeOra->setTime(QTime(now.time().hour(), now.time().minute()));
    });
    connect(m_ui->btnOk, &QPushButton::clicked, this, &FrmTimbraturaManuale::accept);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &FrmTimbraturaManuale::reject);
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &FrmTimbraturaManuale::tick);
    const QDateTime now = QDateTime::currentDateTime();
    m_ui->dtpData->setDate(now.date());
    m_ui->tmeOra->setTime(QTime(now.time().hour(), now.time().minute()));
    updateClockInputs();
    tick();
}

FrmTimbraturaManuale::~FrmTimbraturaManuale() = default;

FrmTimbraturaManuale *FrmTimbraturaManuale::instance()
{
    return s_instance;
}

FrmTimbraturaManuale &FrmTimbraturaManuale::ensureInstance(ModServ &mod, QWidget *parent)
{
    if (!s_instance)
        s_instance = new FrmTimbraturaManuale(mod, parent);
    return *s_instance;
}

void FrmTimbraturaManuale::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Opened at every show, so the picker starts from a newly opened list and with no person left
    // over from last time.
    m_attendance->qryPersonaleAssente()->open();
    m_picker->setList(m_attendance->qryPersonaleAssente());
    m_picker->clear();
    tick();
    m_clock.start();
    m_ui->edtMatricola->setFocus();
}

void FrmTimbraturaManuale::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_clock.stop();
    m_attendance->qryPersonaleAssente()->close();
}

void FrmTimbraturaManuale::updateClockInputs()
{
    const bool automatic = m_ui->chkAutomatica->isChecked();
    m_ui->lblOrologio->setVisible(automatic);
    m_ui->dtpData->setVisible(!automatic);
    m_ui->tmeOra->setVisible(!automatic);
    m_ui->btnAdesso->setVisible(!automatic);
}

void FrmTimbraturaManuale::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_ui->lblOrologio->setText(formatDate(now.date()) + u' ' + formatTime(now.time()));
}

// Without a person it returns before QDialog::accept(), so the window stays open for a correction.
void FrmTimbraturaManuale::accept()
{
    if (!m_picker->hasPerson()) {
        showWarning(QStringLiteral("Devi specificare un nominativo"));
        m_ui->cmbNominativo->setFocus();
        return;
    }
    // In automatic mode the time is read at confirmation, not when the window opened.
    const QDateTime time = m_ui->chkAutomatica->isChecked() ? QDateTime::currentDateTime()
                                                          : QDateTime(m_ui->dtpData->date(), m_ui->tmeOra->time());
    // Comes before the closing, so an exception here leaves the dialog open.
    TimbraturaIngresso(m_mod, m_picker->value(QStringLiteral("matricola")).toInt(), time);
    QDialog::accept();
}

} // namespace quadrillo
