#include "shell/ui/FrmPassword.h"

#include "ui_FrmPassword.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/SectionPasswords.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {

QPointer<FrmPassword> FrmPassword::s_instance;

const QString FrmPassword::CheckingText = QStringLiteral("Verifica della password in corso...");

FrmPassword::FrmPassword(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmPassword>()), m_mod(mod),
      m_check(new SectionPasswordCheck(mod.connection(), this))
{
    m_ui->setupUi(this);
    // No system buttons: the window closes through "Ok", "Annulla" or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (!s_instance)
        s_instance = this;

    connect(m_check, &SectionPasswordCheck::waiting, this, [this](qint64 ms) {
        m_ui->lblStato->setText(QStringLiteral("Troppi tentativi errati: la password sarà verificata tra %1 secondi...")
                                    .arg((ms + 999) / 1000));
    });
    connect(m_check, &SectionPasswordCheck::finished, this, [this](SectionPasswordCheck::Outcome outcome) {
        setChecking(false);
        if (outcome == SectionPasswordCheck::Outcome::Granted) {
            m_mod.AccessGranted = true;
            QDialog::done(QDialog::Accepted);
            return;
        }
        if (outcome == SectionPasswordCheck::Outcome::Failed)
            reportUnhandled(m_check->error());
        m_ui->edtPassword->clear();
        m_ui->edtPassword->setFocus();
    });
}

FrmPassword::~FrmPassword() = default;

FrmPassword *FrmPassword::instance()
{
    return s_instance;
}

FrmPassword &FrmPassword::ensureInstance(ModServ &mod, QWidget *parent)
{
    if (!s_instance)
        s_instance = new FrmPassword(mod, parent);
    return *s_instance;
}

QLineEdit *FrmPassword::passwordBox() const
{
    return m_ui->edtPassword;
}

QString FrmPassword::sectionText(const QString &code)
{
    const int index = int(sectionCodes().indexOf(code));
    if (index < 0)
        return QStringLiteral("Password della sezione %1:").arg(code);
    return QStringLiteral("Password della sezione \"%1\" (%2):").arg(sectionTitles().at(index), code);
}

bool FrmPassword::isChecking() const
{
    return m_check->isRunning();
}

void FrmPassword::setChecking(bool checking)
{
    m_ui->lblStato->setText(checking ? CheckingText : QString());
    m_ui->edtPassword->setReadOnly(checking);
    m_ui->btnOk->setEnabled(!checking);
    if (!checking && isVisible())
        m_ui->edtPassword->setFocus();
}

void FrmPassword::showEvent(QShowEvent *event)
{
    m_check->cancel();
    setChecking(false);
    // The window says which section it opens, read out with the box.
    const QString text = sectionText(m_mod.RequestedSection);
    m_ui->lblSezione->setText(text);
    m_ui->edtPassword->setAccessibleDescription(text);
    m_ui->edtPassword->clear();
    // The window was laid out for its former (or no) text: it grows to the
    // lines this one takes, so no line is cut.
    adjustSize();
    QDialog::showEvent(event);
    m_ui->edtPassword->setFocus();
}

void FrmPassword::done(int result)
{
    if (result != QDialog::Accepted) {
        // Closing drops a check under way (its answer would open nothing).
        m_check->cancel();
        setChecking(false);
        m_mod.AccessGranted = false;
        QDialog::done(result);
        return;
    }
    // One check at a time: "Ok" again meanwhile changes nothing.
    if (m_check->isRunning())
        return;
    m_mod.AccessGranted = false;
    setChecking(true);
    m_check->start(m_ui->edtPassword->text(), m_mod.RequestedSection);
}

} // namespace quadrillo
