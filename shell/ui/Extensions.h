#pragma once
// Where the windows of each area plug into the main window, the dashboard and
// start-up without those knowing them: an area registers, at static
// initialisation, the handler of an action by its key, or the creation of a
// long-lived window by its name. An action with no handler stays disabled.
//
//   static const bool registered = quadrillo::registerAction(
//       QStringLiteral("FrmAuto.acnDispoMezzi"), [](QWidget &origin) { ... });
//
// Keys: "FrmAuto.<action object name>" for the main window's actions,
// "FrmMain.<entry object name>" for the dashboard's pop-up entries.
#include <QString>
#include <QWidget>
#include <functional>

namespace quadrillo {

using ActionHandler = std::function<void(QWidget &origin)>;

bool registerAction(const QString &key, ActionHandler handler);
// Empty when nothing is registered under the key.
ActionHandler actionHandler(const QString &key);

// Re-reads the dashboard's live lists (the handler registered under
// "FrmMain.refresh"); does nothing before the dashboard exists.
void refreshDashboard();

// Long-lived windows, created once at start-up in the order the start-up
// sequence gives by name; the creator keeps the window (for example as a
// static instance of its class).
using WindowCreator = std::function<void(QWidget &mainWindow)>;

bool registerStartupWindow(const QString &windowName, WindowCreator create);
WindowCreator startupWindow(const QString &windowName);

} // namespace quadrillo
