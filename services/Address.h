#pragma once
// The place of a service written as one text, and back. (Private to the
// service records until the shared routines take the splitting over.)
#include <QString>

namespace quadrillo {

struct AddressParts {
    QString street;
    QString number;
    QString crossing;
};

// "VIA ROMA INCROCIO CON VIA MILANO", "VIA ROMA N. 5", "VIA ROMA, 5" or a
// bare street: the first marker found decides; the blanks after a marker
// are skipped, the text before it is kept as it is.
AddressParts splitAddress(const QString &text);

// How a frame writes `luogo` from its street, number and crossing edits;
// a null QString when the place stays as it is.
enum class PlaceRule {
    Mission118,   // crossing, else number, else the street alone
    DoctorCar,    // crossing or number; neither leaves the place as it is
    NumberOnly,   // street + number, only when a number is given
};
QString buildPlace(PlaceRule rule, const QString &street, const QString &number, bool crossingTicked,
                   const QString &crossing);

} // namespace quadrillo
