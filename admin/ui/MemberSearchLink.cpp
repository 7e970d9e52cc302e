// The member search of "Gestione Modelli": the members' "Ricerca Soci"; the
// member chosen fills the template's person.
#include "admin/ui/FrmModelli.h"
#include "personnel/ui/FrmShowSocio.h"

namespace quadrillo {
namespace {

// Gives a null of string type for empty text, so the field is left without a value and does not
// hold an empty string.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The initialiser does the work: it registers the search while the program's static objects are
// being set up. The constant itself is not read.
[[maybe_unused]] const bool registered = FrmModelli::setMemberSearch(
    [](QWidget &parent, const QString &searchText, DataSet &templateRecord) {
        // Without a current row there is nothing to fill, so the search window is not even opened.
        if (templateRecord.currentRow() < 0)
            return false;
        const std::optional<MemberPick> member =
            FrmShowSocio::choose(&parent, templateRecord.connection(), searchText.trimmed());
        if (!member)
            return false;
        templateRecord.setValue(QStringLiteral("nominativo"), textOrNull(member->nominativo));
        templateRecord.setValue(QStringLiteral("indirizzo"), textOrNull(member->indirizzo));
        // An invalid date is stored as a null of date type.
        templateRecord.setValue(QStringLiteral("datan"), member->dataDiNascita.isValid()
                                                             ? QVariant(member->dataDiNascita)
                                                             : QVariant(QMetaType(QMetaType::QDate)));
        templateRecord.setValue(QStringLiteral("cap"), member->cap);
        templateRecord.setValue(QStringLiteral("paese"), textOrNull(member->citta));
        return true;
    });

} // namespace
} // namespace quadrillo
