/*
 * Paints a combo box by overriding its palette and keeps the same colour in a dynamic property, so
 * that it can be read back without asking the palette.
 */
#include "services/ui/ColourCodeCombo.h"

#include <QComboBox>
#include <QPalette>

namespace quadrillo {

namespace {
QColor colourOf(ColourTone tone)
{
    switch (tone) {
    case ColourTone::White: return QColor(Qt::white);
    case ColourTone::Lime: return QColor(0x00, 0xff, 0x00);
    case ColourTone::Yellow: return QColor(0xff, 0xff, 0x00);
    case ColourTone::Red: return QColor(0xff, 0x00, 0x00);
    case ColourTone::Unchanged: break;
    }
    return {};
}
} // namespace

void paintColourCode(QComboBox *combo, ColourTone tone)
{
    // The colour already on the list stays; colourOf would give an invalid colour for this tone.
    if (tone == ColourTone::Unchanged)
        return;
    const QColor colour = colourOf(tone);
    QPalette palette = combo->palette();
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
        palette.setColor(role, colour);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    combo->setPalette(palette);
    combo->setProperty("colourShown", colour);
}

void unpaintColourCode(QComboBox *combo)
{
    combo->setPalette(QPalette());
    // An invalid QVariant removes the property, so colourCodeShown returns an invalid QColor
    // afterwards, which is distinct from a list painted white.
    combo->setProperty("colourShown", QVariant());
}

QColor colourCodeShown(const QComboBox *combo)
{
    return combo->property("colourShown").value<QColor>();
}

} // namespace quadrillo
