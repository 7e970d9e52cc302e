#include "shell/ui/SectionAccess.h"

namespace quadrillo {

// Until the password window exists every protected section stays closed.
bool requestSectionAccess(const QString &, QWidget *)
{
    return false;
}

} // namespace quadrillo
