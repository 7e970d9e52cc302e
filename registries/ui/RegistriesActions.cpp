// The registries' windows in the shell: "Gestione Clienti" (created, shown
// modally and freed on each use) and the service templates (created at their first opening and kept); the
// templates' member search is the members' "Ricerca Soci" (the member chosen
// fills the template's person).
#include "data/ModServ.h"
#include "personnel/ui/FrmShowSocio.h"
#include "registries/ui/FrmCliente.h"
#include "registries/ui/FrmModelli.h"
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
    registerAction(MainAction::Modelli, [](QWidget &origin) { FrmModelli::showModal(ModServ::instance(), &origin); });

} // namespace
} // namespace quadrillo
