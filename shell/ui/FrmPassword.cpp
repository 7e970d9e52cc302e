#include "shell/ui/FrmPassword.h"

#include "ui_FrmPassword.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/SectionPasswords.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {

QPointer<FrmPassword> FrmPassword::s_instance;

FrmPassword::FrmPassword(ModServ &mod, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmPassword>()), m_mod(mod)
{
    m_ui->setupUi(this);
    // No system buttons: the window closes through "Ok", "Annulla" or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (!s_instance)
        s_instance = this;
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

void FrmPassword::showEvent(QShowEvent *event)
{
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
        QDialog::done(result);
        return;
    }
    bool granted = false;
    guarded([&] { granted = grantRequestedSection(m_mod, m_ui->edtPassword->text()); });
    if (granted) {
        QDialog::done(result);
        return;
    }
    m_ui->edtPassword->clear();
    m_ui->edtPassword->setFocus();
}

} // namespace quadrillo
