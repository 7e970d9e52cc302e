#pragma once
// The colour of a colour-code list, as the mission frames show it: the list
// takes the code's colour; the property "colourShown" holds it for whoever
// reads it back.
#include "services/Mission118.h"

#include <QColor>

class QComboBox;

namespace quadrillo {

void paintColourCode(QComboBox *combo, ColourTone tone);
void unpaintColourCode(QComboBox *combo);
QColor colourCodeShown(const QComboBox *combo);

} // namespace quadrillo
