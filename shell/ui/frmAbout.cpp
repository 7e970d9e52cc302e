/*
 * Fills a dialog with the window icon, a line on version and platform, and the licence text. A
 * static pointer, set by the constructor and cleared by the destructor, records the current box,
 * so ensureInstance() builds one only when none is recorded. A box already there keeps the version
 * text it was built with.
 */
#include "shell/ui/frmAbout.h"

#include "ui_frmAbout.h"

#include "data/ModServ.h"

#include <QSysInfo>

namespace quadrillo {

frmAbout *frmAbout::s_instance = nullptr;

namespace {
const char *const LicenceTerms =
    "Quadrillo è software libero: è possibile ridistribuirlo e/o modificarlo secondo i termini della GNU "
    "General Public License pubblicata dalla Free Software Foundation, versione 3 della licenza o (a scelta) "
    "qualsiasi versione successiva.\n\n"
    "Quadrillo è distribuito nella speranza che sia utile, ma SENZA ALCUNA GARANZIA, nemmeno la garanzia "
    "implicita di COMMERCIABILITÀ o di IDONEITÀ A UNO SCOPO PARTICOLARE. Per i dettagli si veda la GNU "
    "General Public License.\n\n"
    "Una copia della licenza è disponibile all'indirizzo https://www.gnu.org/licenses/gpl-3.0.html.\n";
} // namespace

QString frmAbout::versionText(const QString &version)
{
    // qVersion() names the Qt library in use at run time, which may differ from the one the
    // program was built with.
    return QStringLiteral("\"Quadrillo\" Version ") + version + QStringLiteral(" for ")
           + QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::currentCpuArchitecture()
           + QStringLiteral(", Qt ") + QLatin1String(qVersion()) + QStringLiteral(").");
}

frmAbout::frmAbout(const QString &version, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_ui(std::make_unique<Ui::frmAbout>())
{
    m_ui->setupUi(this);
    s_instance = this;
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_ui->lblLogo->setPixmap(windowIcon().pixmap(64, 64));
    m_ui->lblNome->setText(versionText(version));
    m_ui->memLicenza->setPlainText(QString::fromUtf8(LicenceTerms));
    // Must follow setPlainText(), which replaces the whole text.
    m_ui->memLicenza->appendPlainText(QStringLiteral("\tQuadrillo - Version ") + version);
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

frmAbout::~frmAbout()
{
    // Only the recorded box clears the pointer; deleting another one leaves it as it is.
    if (s_instance == this)
        s_instance = nullptr;
}

frmAbout *frmAbout::instance()
{
    return s_instance;
}

frmAbout &frmAbout::ensureInstance(const QString &version, QWidget *parent)
{
    // The constructor stores the new box in s_instance, so the result of new is not needed here.
    if (!s_instance)
        new frmAbout(version, parent);
    return *s_instance;
}

} // namespace quadrillo
