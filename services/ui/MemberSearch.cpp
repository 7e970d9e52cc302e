/*
 * Keeps one replaceable search function in a function-local static, so registration during static
 * initialisation finds it already built.
 */
#include "services/ui/MemberSearch.h"

namespace quadrillo {

namespace {
MemberSearch &installed()
{
    static MemberSearch search;
    return search;
}
} // namespace

bool registerMemberSearch(MemberSearch search)
{
    installed() = std::move(search);
    return true;
}

MemberSearch memberSearch()
{
    return installed();
}

} // namespace quadrillo
