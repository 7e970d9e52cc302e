// The member search of "Registro Trasportati": the members' "Ricerca Soci"
// over the record's connection; the member chosen becomes the person.
#include "personnel/ui/FrmShowSocio.h"
#include "services/ui/FrmCaricato.h"

namespace quadrillo {
namespace {

[[maybe_unused]] const bool registered = FrmCaricato::setMemberSearch(
    [](QWidget &parent, dmdServizi &dm, const QString &searchText) -> std::optional<MemberChoice> {
        const std::optional<MemberPick> member =
            FrmShowSocio::choose(&parent, dm.DataSetTrasport->connection(), searchText);
        if (!member)
            return std::nullopt;
        return MemberChoice{member->nominativo, member->indirizzo, member->dataDiNascita,
                            member->cap,        member->citta,     member->luogoDiNascita};
    });

} // namespace
} // namespace quadrillo
