#pragma once
// The web-map addresses of the street window, built from the MAPPE settings:
// the configured base and fragments as they are, every value that goes into
// them percent-encoded (blanks, "&", "#", apostrophes and accented letters
// cannot break the address or add parameters to it).
#include <QString>

namespace quadrillo {

struct HeldSettings;

// A value placed into a map address.
QString mapValue(const QString &text);

// MAPPA_URL + MAPPA_INDIVIDUA + street "+" town "+" province.
QString placeAddress(const HeldSettings &settings, const QString &town, const QString &province,
                     const QString &street);

struct Place {
    QString street, town, province;
};
// MAPPA_URL + MAPPA_PARTENZA + start + MAPPA_DESTINAZIONE + destination,
// each place as street "+" town "+" province.
QString routeAddress(const HeldSettings &settings, const Place &from, const Place &to);

// MAPPA_URL + MAPPA_COOR + latitude "," longitude.
QString coordinatesAddress(const HeldSettings &settings, const QString &latitude, const QString &longitude);

} // namespace quadrillo
