#include "services/Address.h"

namespace quadrillo {

namespace {
QString afterMarker(const QString &text, int at, int markerLength)
{
    return text.mid(at + markerLength).trimmed();
}
} // namespace

AddressParts splitAddress(const QString &text)
{
    AddressParts parts;
    const QString crossing = QStringLiteral("INCROCIO CON");
    if (const int at = text.indexOf(crossing); at >= 0) {
        parts.street = text.left(at);
        parts.crossing = afterMarker(text, at, crossing.size());
    } else if (const int n = text.indexOf(QLatin1String("N.")); n >= 0) {
        parts.street = text.left(n);
        parts.number = afterMarker(text, n, 2);
    } else if (const int comma = text.indexOf(u','); comma >= 0) {
        parts.street = text.left(comma);
        parts.number = afterMarker(text, comma, 1);
    } else {
        parts.street = text;
    }
    return parts;
}

QString buildPlace(PlaceRule rule, const QString &street, const QString &number, bool crossingTicked,
                   const QString &crossing)
{
    if (rule != PlaceRule::NumberOnly && crossingTicked && !crossing.isEmpty())
        return street + QStringLiteral(" INCROCIO CON ") + crossing;
    if ((rule == PlaceRule::NumberOnly || !crossingTicked) && !number.isEmpty())
        return street + QStringLiteral(" N. ") + number;
    if (rule == PlaceRule::Mission118)
        return street;
    return {};
}

} // namespace quadrillo
