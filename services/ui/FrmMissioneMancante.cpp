/*
 * Asks for a sheet number, with an optional type and dispatcher, and passes them to
 * MissingNumber::insert to create the row. The two combos read straight from datasets that are
 * open only while the window is shown: showEvent opens them and hideEvent closes them. OK is
 * available once a number is typed and the confirmation is ticked.
 */
#include "services/ui/FrmMissioneMancante.h"

#include "ui_FrmMissioneMancante.h"

#include "data/ErrorHandler.h"
#include "personnel/Personnel.h"

#include <QEvent>
#include <QShowEvent>

namespace quadrillo {

FrmMissioneMancante::FrmMissioneMancante(QWidget *owner, Connection &connection)
    : QDialog(owner), m_ui(std::make_unique<Ui::FrmMissioneMancante>()), m_missing(connection),
      m_types(connection, QStringLiteral("qryTipoServ")), m_dispatchers(connection, QStringLiteral("qryCentralino"))
{
    m_ui->setupUi(this);
    m_types.setSql(MissingNumber::typesSql());
    m_dispatchers.setSql(Personnel::activeVolunteersSql());
    m_ui->TIPO->setModel(&m_types);
    m_ui->CENTRALINO->setModel(&m_dispatchers);
    connect(m_ui->edtNumero, &QLineEdit::textChanged, this, &FrmMissioneMancante::updateOk);
    connect(m_ui->chkConferma, &QCheckBox::toggled, this, &FrmMissioneMancante::updateOk);
    connect(m_ui->btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    updateOk();
}

// Members are destroyed before the QDialog base deletes its child widgets, so without this body
// the combos would outlive the datasets they use as models.
FrmMissioneMancante::~FrmMissioneMancante()
{
    // The lists go after the controls that show them.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void FrmMissioneMancante::showEvent(QShowEvent *event)
{
    guarded([this] {
        m_types.open();
        m_dispatchers.open();
        // The column can be looked up only after opening, when the fields are known. Index -1 then
        // leaves both combos without a choice, so nothing is stored that the user did not pick.
        m_ui->TIPO->setModelColumn(m_types.fieldIndex(QStringLiteral("tiposerv")));
        m_ui->CENTRALINO->setModelColumn(m_dispatchers.fieldIndex(QStringLiteral("nominativo")));
        m_ui->TIPO->setCurrentIndex(-1);
        m_ui->CENTRALINO->setCurrentIndex(-1);
    });
    m_ui->edtNumero->setFocus();
    QDialog::showEvent(event);
}

void FrmMissioneMancante::hideEvent(QHideEvent *event)
{
    m_types.close();
    m_dispatchers.close();
    QDialog::hideEvent(event);
}

void FrmMissioneMancante::updateOk()
{
    m_ui->btnOK->setEnabled(!m_ui->edtNumero->text().isEmpty() && m_ui->chkConferma->isChecked());
}

// Checks the conditions again, as it can be called without the button. A combo with no choice
// gives a null QVariant. The values are read before accept, because hiding the window closes the
// datasets. When insert returns false the dialog stays open with its input.
void FrmMissioneMancante::btnOKClick()
{
    updateOk();
    if (!m_ui->btnOK->isEnabled())
        return;
    const int type = m_ui->TIPO->currentIndex();
    const int dispatcher = m_ui->CENTRALINO->currentIndex();
    const QVariant tipo = type >= 0 ? m_types.value(type, QStringLiteral("tiposerv")) : QVariant();
    const QVariant centralino =
        dispatcher >= 0 ? m_dispatchers.value(dispatcher, QStringLiteral("nominativo")) : QVariant();
    if (m_missing.insert(m_ui->edtNumero->text(), tipo, centralino))
        accept();
}

} // namespace quadrillo
