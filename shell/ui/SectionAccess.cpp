#include "shell/ui/SectionAccess.h"

#include "data/ModServ.h"
#include "data/Prompt.h"
#include "shell/ui/FrmPassword.h"

#include <QPointer>

namespace quadrillo {

bool requestSectionAccess(ModServ &mod, const QString &section, QWidget *parent)
{
    QWidget *owner = parent ? parent->window() : nullptr;
    QPointer<FrmPassword> window = &FrmPassword::ensureInstance(mod, owner);
    // Shown over the window that asks (it may itself be a modal window above
    // the main one), then handed back to its usual owner.
    QPointer<QWidget> usualOwner = window->parentWidget();
    const bool borrowed = owner && owner != usualOwner;
    if (borrowed)
        window->setParent(owner, window->windowFlags());

    mod.RequestedSection = section;
    mod.AccessGranted = false;
    const int result = window->exec();
    const bool granted = result == QDialog::Accepted && mod.AccessGranted;
    mod.RequestedSection.clear();
    mod.AccessGranted = false;

    if (window && borrowed)
        window->setParent(usualOwner, window->windowFlags());
    return granted;
}

QString passwordRefusedText()
{
    return QStringLiteral("\nPassword non valida!\n\n");
}

void showPasswordRefused()
{
    showInformation(passwordRefusedText());
}

} // namespace quadrillo
