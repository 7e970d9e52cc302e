/*
 * Shows the values of a MissionSummary, already turned to text, in labels. Calling fill() again
 * overwrites all the value labels and the transport code's colour but leaves the check boxes as
 * they are.
 */
#include "services/ui/FrmChiusuraMissione.h"

#include "ui_FrmChiusuraMissione.h"

#include <QCheckBox>

namespace quadrillo {

FrmChiusuraMissione::FrmChiusuraMissione(QWidget *owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::FrmChiusuraMissione>())
{
    m_ui->setupUi(this);
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    // Must follow setupUi(), which creates the boxes. Each box is also the context of its own
    // connection, so the lambda goes when the box does.
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        connect(box, &QCheckBox::toggled, box, [box](bool ticked) {
            box->setText(ticked ? QStringLiteral("Comunicato") : QString());
        });
    }
}

FrmChiusuraMissione::~FrmChiusuraMissione() = default;

void FrmChiusuraMissione::fill(const MissionSummary &s, const QString &availability, const QColor &transportColour)
{
    const std::pair<QLabel *, const QString *> values[] = {
        {m_ui->valNumero, &s.numero},
        {m_ui->valMezzo, &s.mezzo},
        {m_ui->valPartenza, &s.partenza},
        {m_ui->valEsito, &s.esito},
        {m_ui->valOraPartenza, &s.oraPartenza},
        {m_ui->valOraPosto, &s.oraPosto},
        {m_ui->valOraCaricato, &s.oraCaricato},
        {m_ui->valOraDestinazione, &s.oraDestinazione},
        {m_ui->valOraLibero, &s.oraLibero},
        {m_ui->valAttesa, &s.attesa},
        {m_ui->valOraRientro, &s.oraRientro},
        {m_ui->valDestinazione, &s.destinazione},
        {m_ui->valComune, &s.comune},
        {m_ui->valCodiceTrasporto, &s.codiceTrasporto},
    };
    for (const auto &[label, text] : values)
        label->setText(*text);
    m_ui->valDisponibilita->setText(availability);

    QPalette palette = m_ui->valCodiceTrasporto->palette();
    const QColor face = QPalette().color(QPalette::Button);
    // The given colour is used only when there is a code and the colour is valid. Otherwise the
    // default button colour goes back in, clearing what an earlier fill() left: an empty code with
    // a valid red still shows the button colour.
    palette.setColor(QPalette::Window, !s.codiceTrasporto.isEmpty() && transportColour.isValid() ? transportColour : face);
    m_ui->valCodiceTrasporto->setPalette(palette);
}

} // namespace quadrillo
