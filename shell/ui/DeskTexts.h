#pragma once
// What the desk shows around its own texts: Qt's dialogs and context menus in
// Italian (Qt's own translations, loaded once at start-up), and the titles the
// desktop's window list shows, which name the program and the window
// ("Quadrillo — Elenco Servizi"). A window keeps its own caption
// (windowTitle()); only the title handed to the window system is composed.
#include <QString>

class QApplication;
class QWidget;

namespace quadrillo {

// Loads Qt's Italian translations (Debian qt6-translations-l10n) into the
// application: the print, page set-up, file and colour dialogs, the context
// menus of text boxes. False when they are not installed (Qt then speaks
// English and nothing else changes).
bool loadQtTranslations(QApplication &app);

// The title the desktop shows for a window: its caption after "Quadrillo — ",
// the window's name in place of a caption that is only the program's name, a
// caption that already names the program as it is.
QString desktopWindowTitle(const QWidget &window);

// From now on every window shown gets desktopWindowTitle() as its title in
// the window system, also after its caption changes.
void installDesktopWindowTitles(QApplication &app);

} // namespace quadrillo
