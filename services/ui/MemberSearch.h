#pragma once
// Where the members' search plugs into the transported persons dialog: the
// members' window registers the search; until then the search button stays
// disabled.
#include "services/TrasportatiEditor.h"

#include <functional>
#include <optional>

class QWidget;

namespace quadrillo {

// Shows the members' search modally over `parent` with `searchText` typed in;
// the member chosen, or nullopt when the operator chose none.
using MemberSearch = std::function<std::optional<MemberChoice>(QWidget *parent, dmdServizi *dm, const QString &searchText)>;

bool registerMemberSearch(MemberSearch search);
MemberSearch memberSearch();

} // namespace quadrillo
