#pragma once
// The frame of a service type, hosted by the record window (live) or by the
// correction window (not live). One class serves every code: the frame is
// composed of typed panels (services/ui/ServicePanels.h) laid out by an
// arrangement, and a description per code says which panels and rows it
// shows, their captions, its menu items, how it chooses the vehicle and when
// it recomputes the price. Frames that need more have their own creator
// (registerServiceFrame, in services/ui/ServicesActions.cpp).
#include "services/Address.h"
#include "services/dmdServizi.h"
#include "data/ui/FieldBinder.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;

namespace Ui {
class ServiceFrame;
}

namespace quadrillo {

class CrewPanel;
class PlacePanel;
class DestinationPanel;
class RequestPanel;
class DaePanel;
class OutcomePanel;
class FreePanel;
class SheetPanel;
class PersonsPanel;
class OtherVehiclesPanel;
class EndPanel;
class PricePanel;
class SummaryPanel;
class SmsPanel;
class NotePanel;

// The panels of one frame, as its arrangement placed them.
struct FramePanels {
    CrewPanel *crew = nullptr;
    PlacePanel *place = nullptr;
    DestinationPanel *destination = nullptr;
    RequestPanel *request = nullptr;
    DaePanel *dae = nullptr;
    OutcomePanel *outcome = nullptr;
    FreePanel *free = nullptr;
    SheetPanel *sheet = nullptr;
    PersonsPanel *persons = nullptr;
    OtherVehiclesPanel *otherVehicles = nullptr;
    EndPanel *end = nullptr;
    PricePanel *price = nullptr;
    SummaryPanel *summary = nullptr;
    SmsPanel *sms = nullptr;
    NotePanel *note = nullptr;
};

// Creates the frame's panels inside `frame` (laid out as the frame shows
// them) and hands them over.
using FrameArrangement = std::function<FramePanels(QWidget &frame)>;

// What a frame needs of the window that hosts it.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    // The sub-menus of "&Missione": 0 "&Orari", 1 "&118", 2 "&Utilità".
    virtual QMenu *missionSubMenu(int index) = 0;
    // The suggestions handed to the frame's place, town and destination edits.
    virtual QStringList &AutoCompleteList() = 0;
    // A vehicle was chosen in a live frame: the record's tab is retitled.
    virtual void vehicleChosen(const QString &mezzo) = 0;
};

struct FrameDescription;
enum class Part;
enum class FrameAction;
class VehicleAfterMission;

class ServiceFrame : public QWidget {
    Q_OBJECT
public:
    ServiceFrame(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod);
    ~ServiceFrame() override;

    int cod() const { return m_cod; }
    bool IsLive() const { return m_live; }
    dmdServizi &dm() const { return m_dm; }
    const FramePanels &panels() const { return m_panels; }
    FieldBinder &binder() const { return *m_binder; }

    // Attaches the owner's suggestions to the place, town and destination
    // edits when autocompletion is on.
    virtual void ActiveAutoComplete(const QStringList &list);
    // Refills the owner's suggestions for `column` (entering its edit) and
    // hands them to `edit`.
    void SendToAutocomplete(const QString &column, QLineEdit *edit);
    // The price of this frame's code (only while live and being edited).
    virtual void CalcolaCosto();
    // Hands what is being typed to the record (before a save).
    void commitEdits();

    // The frame's actions, for the record's menu; by object name for tests.
    QAction *action(FrameAction which) const;
    QAction *action(const QString &name) const;
    // Writes the current time into a phase column (the time buttons and keys).
    void writeNow(const QString &field);
    // The transported persons dialog, then the button and the price.
    void showTrasportati();
    void updateTrasportButton();
    // The operational / whole-park vehicle lists.
    void showOperationalVehicles();
    void showParkVehicles();

    // ---- places
    // Pick-up and destination shown as a hospital (name, town, picker) or as
    // an address (street, number, town).
    void showPickUpAs(bool hospital);
    void showDestinationAs(bool hospital);
    // The hospital picker for the pick-up or the destination.
    void btnOspedaliFromClick();
    void btnOspedaliToClick();
    // Standby: "Trasportato" shows the destination and allows persons.
    void showTransported(bool shown);

    // ---- client and template
    // The client registry for a new client; the record takes the client stored.
    void SpeedButton15Click();
    // "Completa da modello :": applies the template at `row` of the list.
    void CopyFromModel(int row);

    // ---- doctor car and night doctor
    // The outcome chosen: shows or clears the transport part.
    void chooseOutcome();
    // "Disponibilità :" changed to the item at `index` (-1: none).
    void chooseAvailability(int index);
    // "Chiusura Missione": the summary of the mission, in a new window.
    void showSummary();
    // The mission SMS window; the street window locating the place.
    void btnSmsClick();
    void showMap();

protected:
    // A frame laid out by `arrange` instead of the three shared columns.
    ServiceFrame(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod, const FrameArrangement &arrange);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The controls of a row or panel.
    QList<QWidget *> widgets(Part part) const;
    // Shows or hides a row or a whole panel.
    void setShown(Part part, bool shown);
    // The transport part of a mission: loaded and destination times, the
    // transport code, the destination hospital and town.
    void setTransportPartShown(bool shown);
    void hideStandbyAndReason();

private:
    void applyDescription();
    void bindRecord();
    void copyMenus();
    void wireVehicles();
    void wireTimes();
    void wirePlace();
    void wirePrice();
    void rebuildPlace();
    void rebuildDestination();
    void loadPlace();
    QList<QWidget *> priceInputs(Part part) const;
    // The edits that take suggestions, with their columns.
    QList<std::pair<QLineEdit *, const char *>> suggestionEdits() const;
    void leftControl(QWidget *control);
    double oreFermo(bool *ok) const;
    void setTabChain();

    void wirePlaceKinds();
    void wireClientAndTemplates();
    void wireMission();
    void paintCodes();
    void chooseTransportTo();

    std::unique_ptr<Ui::ServiceFrame> m_ui;
    FramePanels m_panels;
    FrameHost &m_host;
    dmdServizi &m_dm;
    const bool m_live;
    const int m_cod;
    const FrameDescription &m_desc;
    FieldBinder *m_binder;
    FieldBinder *m_periodBinder = nullptr;   // the vehicle's period ("Motivo stacco:")
    std::unique_ptr<VehicleAfterMission> m_after;
};

using FrameCreator = std::function<ServiceFrame *(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod)>;

// A frame of its own for code `cod` in place of the shared one.
bool registerServiceFrame(int cod, FrameCreator creator);
// The frame of code `cod`; nullptr for a code without a frame.
ServiceFrame *createServiceFrame(int cod, QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm);

} // namespace quadrillo
