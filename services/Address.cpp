/*
 * Builds the place text by trying the crossing first, then the number: street "VIA ROMA" and
 * number "5" give "VIA ROMA N. 5".
 */
#include "services/Address.h"

namespace quadrillo {

QString buildPlace(PlaceRule rule, const QString &street, const QString &number, bool crossingTicked,
                   const QString &crossing)
{
    if (rule != PlaceRule::NumberOnly && crossingTicked && !crossing.isEmpty())
        return street + QStringLiteral(" INCROCIO CON ") + crossing;
    // NumberOnly ignores the crossing tick altogether.
    if ((rule == PlaceRule::NumberOnly || !crossingTicked) && !number.isEmpty())
        return street + QStringLiteral(" N. ") + number;
    if (rule == PlaceRule::Mission118)
        return street;
    return {};
}

} // namespace quadrillo
