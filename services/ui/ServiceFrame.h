#pragma once
// The frame of a service type, hosted by the record window (live) or by the
// correction window (not live). One class serves every code: a description
// per code says which controls it shows, their captions, its menu items,
// how it chooses the vehicle and when it recomputes the price. Frames that
// need more register their own creator (registerServiceFrame).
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
class FrameExtras;
}

namespace quadrillo {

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
class VehicleAfterMission;

class ServiceFrame : public QWidget {
    Q_OBJECT
public:
    ServiceFrame(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod);
    ~ServiceFrame() override;

    int cod() const { return m_cod; }
    bool IsLive() const { return m_live; }
    dmdServizi &dm() const { return m_dm; }
    Ui::ServiceFrame &ui() const { return *m_ui; }
    // The map, hospital, vehicle-availability, summary and SMS controls, laid
    // into the frame for the codes that have any of them; nullptr otherwise.
    Ui::FrameExtras *extras() const { return m_extras.get(); }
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

    // The frame's actions, for tests and the record's menu.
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
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    void leftControl(QWidget *control);
    double oreFermo(bool *ok) const;
    // Shows or hides a control, or a whole row ("@ROW").
    void setShown(const char *nameOrRow, bool shown);

    void placeExtras();
    void wirePlaceKinds();
    void wireClientAndTemplates();
    void wireMission();
    void hideTransportPart();
    void paintCodes();
    void chooseTransportTo();
    void hideStandbyAndReason();

    std::unique_ptr<Ui::ServiceFrame> m_ui;
    FrameHost &m_host;
    dmdServizi &m_dm;
    const bool m_live;
    const int m_cod;
    const FrameDescription &m_desc;
    FieldBinder *m_binder;
    std::unique_ptr<Ui::FrameExtras> m_extras;
    FieldBinder *m_periodBinder = nullptr;   // the vehicle's period ("Motivo stacco:")
    std::unique_ptr<VehicleAfterMission> m_after;
};

using FrameCreator = std::function<ServiceFrame *(QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod)>;

// A frame of its own for code `cod` in place of the shared one.
bool registerServiceFrame(int cod, FrameCreator creator);
// The frame of code `cod`; nullptr for a code without a frame.
ServiceFrame *createServiceFrame(int cod, QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm);

} // namespace quadrillo
