/*
 * Joins configured fragments and percent-encoded values into map addresses; the separators are
 * added after the encoding, so a plus sign or comma inside a value cannot pass for one.
 */
#include "shell/MapAddress.h"

#include "data/Settings.h"

#include <QUrl>

namespace quadrillo {

QString mapValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

namespace {
QString place(const Place &p)
{
    // Via Roma, Milano, MI gives Via%20Roma+Milano+MI; an empty field still leaves its plus sign.
    return mapValue(p.street) + u'+' + mapValue(p.town) + u'+' + mapValue(p.province);
}
} // namespace

QString placeAddress(const HeldSettings &settings, const QString &town, const QString &province,
                     const QString &street)
{
    // Place takes the street first, unlike this parameter list.
    return settings.mappaUrl + settings.mappaIndividua + place({street, town, province});
}

QString routeAddress(const HeldSettings &settings, const Place &from, const Place &to)
{
    return settings.mappaUrl + settings.mappaPartenza + place(from) + settings.mappaDestinazione + place(to);
}

QString coordinatesAddress(const HeldSettings &settings, const QString &latitude, const QString &longitude)
{
    return settings.mappaUrl + settings.mappaCoor + mapValue(latitude) + u',' + mapValue(longitude);
}

} // namespace quadrillo
