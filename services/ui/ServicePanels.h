#pragma once
// The panels a service frame is composed of: one group box each, with its
// own form. A panel's controls are its typed members (the form is a base
// class), so the frames reach them by name at compile time. The frames'
// arrangements (FrameColumns.ui, Frame118.ui) place the panels.

#include "ui_CrewPanel.h"
#include "ui_PlacePanel.h"
#include "ui_DestinationPanel.h"
#include "ui_RequestPanel.h"
#include "ui_DaePanel.h"
#include "ui_OutcomePanel.h"
#include "ui_FreePanel.h"
#include "ui_SheetPanel.h"
#include "ui_PersonsPanel.h"
#include "ui_OtherVehiclesPanel.h"
#include "ui_EndPanel.h"
#include "ui_PricePanel.h"
#include "ui_SummaryPanel.h"
#include "ui_SmsPanel.h"
#include "ui_NotePanel.h"

#include "services/ui/ServiceFrame.h"

#include <QGroupBox>

namespace quadrillo {

// The vehicle (operational list or whole park) and its crew, each with its clear button.
class CrewPanel : public QGroupBox, public Ui::CrewPanel {
public:
    explicit CrewPanel(QWidget *parent = nullptr);
};

// Where the service starts: pick-up as address or hospital, crossing, town, event, references, the on-site time and the map button.
class PlacePanel : public QGroupBox, public Ui::PlacePanel {
public:
    explicit PlacePanel(QWidget *parent = nullptr);
};

// Where it goes: destination as address or hospital with its picker, the waiting time and the transport code.
class DestinationPanel : public QGroupBox, public Ui::DestinationPanel {
public:
    explicit DestinationPanel(QWidget *parent = nullptr);
};

// Who asks and when: mission number, client, request time, dispatch code, departure time, templates.
class RequestPanel : public QGroupBox, public Ui::RequestPanel {
public:
    explicit RequestPanel(QWidget *parent = nullptr);
};

// The defibrillator on board.
class DaePanel : public QGroupBox, public Ui::DaePanel {
public:
    explicit DaePanel(QWidget *parent = nullptr);
};

// The outcome, the loaded time, the medical team and the number of patients.
class OutcomePanel : public QGroupBox, public Ui::OutcomePanel {
public:
    explicit OutcomePanel(QWidget *parent = nullptr);
};

// The vehicle free again: free time, kilometres, way back, hours stopped, member discount.
class FreePanel : public QGroupBox, public Ui::FreePanel {
public:
    explicit FreePanel(QWidget *parent = nullptr);
};

// The register's own sheet number.
class SheetPanel : public QGroupBox, public Ui::SheetPanel {
public:
    explicit SheetPanel(QWidget *parent = nullptr);
};

// The button of the transported (registered) persons.
class PersonsPanel : public QGroupBox, public Ui::PersonsPanel {
public:
    explicit PersonsPanel(QWidget *parent = nullptr);
};

// Other vehicles on the scene.
class OtherVehiclesPanel : public QGroupBox, public Ui::OtherVehiclesPanel {
public:
    explicit OtherVehiclesPanel(QWidget *parent = nullptr);
};

// Where the vehicle goes after the mission, then the end time.
class EndPanel : public QGroupBox, public Ui::EndPanel {
public:
    explicit EndPanel(QWidget *parent = nullptr);
};

// The price and whether it is paid.
class PricePanel : public QGroupBox, public Ui::PricePanel {
public:
    explicit PricePanel(QWidget *parent = nullptr);
};

// The closing summary of the mission ("&Orari 118").
class SummaryPanel : public QGroupBox, public Ui::SummaryPanel {
public:
    explicit SummaryPanel(QWidget *parent = nullptr);
};

// The mission SMS.
class SmsPanel : public QGroupBox, public Ui::SmsPanel {
public:
    explicit SmsPanel(QWidget *parent = nullptr);
};

// The service notes.
class NotePanel : public QGroupBox, public Ui::NotePanel {
public:
    explicit NotePanel(QWidget *parent = nullptr);
};

// The panels of an arrangement's form (FrameColumns.ui, Frame118.ui), which
// names them alike.
template <class Form>
FramePanels panelsOf(const Form &form)
{
    return {form.grpEquipaggio, form.grpIntervento, form.grpDestinazione, form.grpServizio, form.grpDae,
            form.grpEsito,      form.grpLibero,     form.grpScheda,       form.grpTrasportati, form.grpAltriMezzi,
            form.grpFine,       form.grpCosto,      form.grpChiusura,     form.grpSms,       form.grpNote};
}

} // namespace quadrillo
