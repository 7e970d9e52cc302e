/*
 * Loads the forms of the two pages and turns dataset values into what their combos and labels
 * show.
 */
#include "fleet/ui/AvailabilityPages.h"

#include "data/DataSet.h"
#include "data/Formats.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace quadrillo {

VehiclesPage::VehiclesPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
}

CrewsPage::CrewsPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
}

void showLookupValue(QComboBox *combo, const QString &value, bool byData)
{
    // Signals are blocked so that showing a stored value is not taken for a choice by the user.
    const QSignalBlocker block(combo);
    const int index = value.isEmpty() ? -1 : (byData ? combo->findData(value) : combo->findText(value));
    combo->setCurrentIndex(index);
    // A value missing from the items stays readable as placeholder; a match clears the previous
    // one.
    combo->setPlaceholderText(index < 0 ? value : QString());
}

QString fieldText(const DataSet *ds, const QString &field)
{
    if (!ds->isOpen() || ds->currentRow() < 0 || !ds->hasField(field))
        return {};
    const QVariant v = ds->value(field);
    if (v.typeId() == QMetaType::QDateTime)
        return formatDateTime(v.toDateTime());
    return v.toString();
}

} // namespace quadrillo
