#pragma once
// Where the windows of each area plug into the main window and the dashboard
// without those knowing them: an area registers, at static
// initialisation, the handler of an action by its key. An action with no
// handler stays disabled. A long-lived window is created by its handler at
// its first opening (its class's ensureInstance) and kept until the end.
//
//   const bool registered = registerAction(MainAction::DispoMezzi, [](QWidget &origin) { ... });
//
// Each area keeps all its registrations in its ui/<Area>Actions.cpp. Keys
// are the constants of shell/ui/ActionKeys.h: "FrmAuto.<action object name>"
// for the main window's actions, "FrmMain.<entry object name>" for the
// dashboard's pop-up entries. The
// handlers are looked up when the window is created. A handler does the
// entry's whole behaviour, its questions included; the shell only adds:
//  - every handler runs guarded: an error it lets escape reaches the
//    program-wide error handler;
//  - "FrmAuto.AcnSMS" is not called while SMS handling is off ("SMS
//    Disabilitati" is shown instead);
//  - "FrmMain.mnuNuovaMissione118" is not called while the vehicle list is
//    empty (the dashboard offers to add a vehicle instead);
//  - "FrmMain.mnuModificaMissione" is called only after the "ELSERV"
//    section password was given.
// The dashboard keeps each live list's current row on the selected grid row,
// so a handler reads the selected row from the dataset. No handler re-reads
// a live list: what it stores is read again by the lists' owner
// (data/LiveLists.h) when it commits.
// The main menu's feed prints use "FrmAuto.mnuStampaOspedali",
// "FrmAuto.mnuStampaNews" and "FrmAuto.mnuStampaTraffico".
#include "shell/ui/ActionKeys.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace quadrillo {

using ActionHandler = std::function<void(QWidget &origin)>;

bool registerAction(const QString &key, ActionHandler handler);
// Empty when nothing is registered under the key.
ActionHandler actionHandler(const QString &key);

// Refills the "Trova Colonnina" and "Trova Ospedale" menus of the main window
// and of the street window from the standby points and hospitals stored now
// (the hooks Hook::RefreshMainMapMenus and Hook::RefreshStreetMapMenus);
// for a dialog that changed those tables. Does nothing for a window that does
// not exist yet.
void refreshMapMenus();

// The association's name was changed (the settings dialog): every window
// that shows it (the main window's title and status bar, the wall board)
// registers a viewer and shows the new name. The settings dialog never
// includes those windows.
using AssociationNameViewer = std::function<void(const QString &name)>;
bool registerAssociationNameViewer(AssociationNameViewer viewer);
void associationNameChanged(const QString &name);

// Starts the dashboard's feed refresh (RefreshRss, the hook
// Hook::RefreshFeeds), for a dialog that changed the feed settings.
void refreshFeeds();

// Shows a pair of coordinates on the street window's map; used by the main
// window's standby-point and hospital entries once the coordinates are known.
using CoordinatesViewer = std::function<void(QWidget &origin, const QString &latitude, const QString &longitude)>;
bool registerCoordinatesViewer(CoordinatesViewer viewer);
// Empty while no street window is registered.
CoordinatesViewer coordinatesViewer();

// Locates an address on the street window's map (IndividuaSuMappa): the
// town, its province (may be empty) and the street; used by the service
// frames' map buttons.
using AddressLocator =
    std::function<void(QWidget &origin, const QString &town, const QString &province, const QString &street)>;
bool registerAddressLocator(AddressLocator locator);
// Empty while no street window is registered.
AddressLocator addressLocator();

} // namespace quadrillo
