/*
 * Queues an SMS for the vehicle of the current record. Choosing a row of the list puts its text in
 * the box, locked unless the choice is editable, and each change of the text updates the counts.
 * MissionSmsText supplies the texts, counts the pieces and sends; the window holds the data module
 * by reference, so the module must outlive it.
 */
#include "services/ui/FrmSmsMissione.h"

#include "ui_FrmSmsMissione.h"

#include "data/ErrorHandler.h"
#include "data/Prompt.h"
#include "services/MissionSmsText.h"
#include "data/ModServ.h"
#include "services/dmdServizi.h"

namespace quadrillo {

void FrmSmsMissione::open(QWidget &owner, dmdServizi &dm)
{
    if (!dm.mod().settings.smsd) {
        showError(QStringLiteral("SMS Disabilitati"));
        return;
    }
    FrmSmsMissione window(&owner, dm, true);
    window.exec();
}

FrmSmsMissione::FrmSmsMissione(QWidget *owner, dmdServizi &dm, bool smsEnabled)
    : QDialog(owner), m_ui(std::make_unique<Ui::FrmSmsMissione>()), m_dm(dm),
      m_smsEnabled(smsEnabled)
{
    m_ui->setupUi(this);
    // open() keeps the window on the stack, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_ui->lblMezzo->setText(QStringLiteral("Il messaggio sarà inviato al mezzo \"%1\"")
                                .arg(m_dm.value(QStringLiteral("mezzo")).toString()));
    m_ui->lstMessaggi->addItems(MissionSmsText::items());
    connect(m_ui->lstMessaggi, &QListWidget::currentRowChanged, this, &FrmSmsMissione::choose);
    connect(m_ui->txtMessaggio, &QPlainTextEdit::textChanged, this, &FrmSmsMissione::updateCounters);
    connect(m_ui->btnInvia, &QPushButton::clicked, this, [this] { guarded([this] { btnInviaClick(); }); });
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    updateCounters();
    m_ui->lstMessaggi->setFocus();
}

FrmSmsMissione::~FrmSmsMissione() = default;

void FrmSmsMissione::choose(int index)
{
    // When called with a row that is not current, selecting it emits currentRowChanged and a
    // nested call does the work; returning here keeps a notice from being shown twice.
    if (m_ui->lstMessaggi->currentRow() != index) {
        m_ui->lstMessaggi->setCurrentRow(index);   // comes back here
        return;
    }
    // Emptied and locked before the new choice is asked for, so the previous text is not left to
    // be sent while a notice is open.
    m_ui->txtMessaggio->clear();
    m_ui->txtMessaggio->setReadOnly(true);
    const MissionSmsChoice choice = MissionSmsText::choose(index, m_dm);
    if (!choice.notice.isEmpty())
        showInformation(choice.notice);
    m_ui->txtMessaggio->setPlainText(choice.text);
    if (choice.editable) {
        m_ui->txtMessaggio->setReadOnly(false);
        m_ui->txtMessaggio->setFocus();
    }
    updateCounters();
}

void FrmSmsMissione::updateCounters()
{
    const QString text = m_ui->txtMessaggio->toPlainText();
    m_ui->lblTotCaratteri->setText(QString::number(text.size()));
    m_ui->lblTotSms->setText(QString::number(MissionSmsText::pieces(text)));
}

void FrmSmsMissione::btnInviaClick()
{
    // A false result leaves the window open with the text intact, ready for another try.
    if (MissionSmsText::send(m_dm.mod(), m_smsEnabled, m_dm.value(QStringLiteral("mezzo")).toString(),
                             m_ui->txtMessaggio->toPlainText()))
        accept();
}

} // namespace quadrillo
