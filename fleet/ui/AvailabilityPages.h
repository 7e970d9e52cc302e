#pragma once
// The two pages of "Disponibilità mezzi e equipaggi" (fleet/ui/frmDispoMezzi.h),
// each a widget with its own form whose controls are typed members (the form
// is a base class): VehiclesPage is page "Mezzi" (the periods of the week or
// the operational ones, and the details of the period chosen or started),
// CrewsPage is page "Equipaggi" (the operational vehicles, the crew of the
// selected one by group, the people present and the manual clocking). The
// window's form places them as its tabs and drives them.
#include "ui_CrewsPage.h"
#include "ui_VehiclesPage.h"

#include <QString>
#include <QWidget>

class QComboBox;

namespace quadrillo {

class DataSet;

class VehiclesPage : public QWidget, public Ui::VehiclesPage {
public:
    explicit VehiclesPage(QWidget *parent = nullptr);
};

class CrewsPage : public QWidget, public Ui::CrewsPage {
public:
    explicit CrewsPage(QWidget *parent = nullptr);
};

// Shows a lookup's value: the matching item, or the value as placeholder
// when it is not among the items.
void showLookupValue(QComboBox *combo, const QString &value, bool byData = false);
// The field of a dataset's current row as shown in a label (dates and
// times formatted); empty without a current row or field.
QString fieldText(const DataSet *ds, const QString &field);

} // namespace quadrillo
