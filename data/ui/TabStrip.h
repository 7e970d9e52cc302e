#pragma once
// The main window's tab strip as the areas see it: the window that owns the
// records, the tabs they open in and the menu bar a record merges its menu
// into. The shell registers them when the main window is built and clears
// them when it goes; before that (and in tests without a main window) every
// part is null and callers do nothing.
#include <QPointer>

class QMenuBar;
class QTabWidget;
class QWidget;

namespace quadrillo {

struct TabStrip {
    QPointer<QWidget> window;
    QPointer<QTabWidget> tabs;
    QPointer<QMenuBar> menuBar;
};

void registerTabStrip(QWidget *window, QTabWidget *tabs, QMenuBar *menuBar);
void clearTabStrip(const QWidget *window);
TabStrip tabStrip();

} // namespace quadrillo
