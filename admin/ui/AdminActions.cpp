// The administration windows in the shell: "Gestione Clienti" (created, shown
// modally and freed on each use), the service templates (long-lived), the
// settings, the options and the database maintenance; the templates' member
// search is the members' "Ricerca Soci" (the member chosen fills the
// template's person).
#include "admin/ui/FrmCliente.h"
#include "admin/ui/FrmDBDump.h"
#include "admin/ui/FrmModelli.h"
#include "admin/ui/frmImpostazioni.h"
#include "admin/ui/frmOpzioni.h"
#include "data/ModServ.h"
#include "personnel/ui/FrmShowSocio.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {
namespace {

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

bool fillTemplateFromMember(QWidget &parent, const QString &searchText, DataSet &templateRecord)
{
    if (templateRecord.currentRow() < 0)
        return false;
    const std::optional<MemberPick> member =
        FrmShowSocio::choose(&parent, templateRecord.connection(), searchText.trimmed());
    if (!member)
        return false;
    templateRecord.setValue(QStringLiteral("nominativo"), textOrNull(member->nominativo));
    templateRecord.setValue(QStringLiteral("indirizzo"), textOrNull(member->indirizzo));
    templateRecord.setValue(QStringLiteral("datan"), member->dataDiNascita.isValid()
                                                         ? QVariant(member->dataDiNascita)
                                                         : QVariant(QMetaType(QMetaType::QDate)));
    templateRecord.setValue(QStringLiteral("cap"), member->cap);
    templateRecord.setValue(QStringLiteral("paese"), textOrNull(member->citta));
    return true;
}

const bool registered =
    FrmModelli::setMemberSearch(fillTemplateFromMember) &&
    registerAction(MainAction::GestioneClienti, [](QWidget &origin) { FrmCliente::manage(ModServ::instance(), &origin); }) &&
    registerStartupWindow(StartupWindow::FrmModelli,
                          [](QWidget &mainWindow) { FrmModelli::ensureInstance(ModServ::instance(), &mainWindow); }) &&
    registerAction(MainAction::Modelli, [](QWidget &origin) { FrmModelli::showModal(ModServ::instance(), &origin); }) &&
    registerAction(MainAction::Impostazioni,
                   [](QWidget &origin) { openAdminSettings(ModServ::instance(), origin); }) &&
    registerAction(MainAction::Opzioni,
                   [](QWidget &origin) { frmOpzioni::ensureInstance(ModServ::instance(), &origin).exec(); }) &&
    registerAction(MainAction::MangeDB, [](QWidget &origin) {
        FrmDBDump window(ModServ::instance(), &origin);
        window.exec();
    });

} // namespace
} // namespace quadrillo
