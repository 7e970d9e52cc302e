#pragma once
// How a service frame writes the place (`luogo`) from its street, number and
// crossing edits.
#include <QString>

namespace quadrillo {

enum class PlaceRule {
    Mission118,   // crossing, else number, else the street alone
    DoctorCar,    // crossing or number; neither leaves the place as it is
    NumberOnly,   // street + number, only when a number is given
};

// The place, or a null QString when the place stays as it is.
QString buildPlace(PlaceRule rule, const QString &street, const QString &number, bool crossingTicked,
                   const QString &crossing);

} // namespace quadrillo
