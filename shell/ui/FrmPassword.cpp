#include "shell/ui/FrmPassword.h"

#include "ui_FrmPassword.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/SectionPasswords.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {

QPointer<FrmPassword> FrmPassword::s_instance;

namespace {
const bool registered = registerStartupWindow(QStringLiteral("FrmPassword"), [](QWidget &mainWindow) {
    FrmPassword::instance(&mainWindow);
});
} // namespace

FrmPassword::FrmPassword(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::FrmPassword>())
{
    ui->setupUi(this);
    // No system buttons: the window closes through "Ok", "Annulla" or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (!s_instance)
        s_instance = this;
}

FrmPassword::~FrmPassword() = default;

FrmPassword *FrmPassword::instance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new FrmPassword(parent);
    return s_instance;
}

QLineEdit *FrmPassword::passwordBox() const
{
    return ui->edtPassword;
}

void FrmPassword::showEvent(QShowEvent *event)
{
    if (ModServ::exists())
        ModServ::instance().AccessGranted = false;
    ui->edtPassword->clear();
    QDialog::showEvent(event);
    ui->edtPassword->setFocus();
}

void FrmPassword::done(int result)
{
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    bool granted = false;
    guarded([&] { granted = grantRequestedSection(ui->edtPassword->text()); });
    if (granted) {
        QDialog::done(result);
        return;
    }
    ui->edtPassword->clear();
    ui->edtPassword->setFocus();
}

} // namespace quadrillo
