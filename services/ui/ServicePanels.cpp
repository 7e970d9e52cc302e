/*
 * Constructs the group boxes that make up a service frame. Each constructor hands the parent to
 * QGroupBox and then runs the form's setupUi, which creates the controls behind the inherited
 * member pointers; those pointers must not be used before that call.
 */
#include "services/ui/ServicePanels.h"

namespace quadrillo {

// The controls are created as children of the box, so they are destroyed together with it.
CrewPanel::CrewPanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

PlacePanel::PlacePanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

DestinationPanel::DestinationPanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

RequestPanel::RequestPanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

DaePanel::DaePanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

OutcomePanel::OutcomePanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

FreePanel::FreePanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

SheetPanel::SheetPanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

PersonsPanel::PersonsPanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

OtherVehiclesPanel::OtherVehiclesPanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

EndPanel::EndPanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

PricePanel::PricePanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

SummaryPanel::SummaryPanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

SmsPanel::SmsPanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

NotePanel::NotePanel(QWidget *parent) : QGroupBox(parent) { setupUi(this); }

} // namespace quadrillo
