#pragma once
// The program's small pictures: vehicle states, colour codes, service flags,
// certificates and the crew, as drawn by the dashboard and the windows that
// show the same words.
#include "shell/DashboardRules.h"

#include <QIcon>
#include <QString>

namespace quadrillo {

// The picture of a vehicle state word (null icon for a word outside the list).
QIcon stateIcon(const QString &word);
// Colour codes by ColourCodeIndex: 0 white ... 4 black, 5 neutral.
QIcon colourCodeIcon(int index);
// Service flags by FlagIconIndex: 0 empty, 1 msa ... 8 dae.
QIcon flagIcon(int index);
// Certificates: 0 "120", 1 "40", 2 "0".
QIcon certificateIcon(int index);
QIcon crewIcon();
// Feeds by their icon index: 0 any other feed, 1 hospitals, 2 traffic, 3 news.
QIcon feedIcon(int index);
// Pictures of the main window's actions, by file name: raw pixels drawn from
// resources/icons/actions/<name>.svg at build time (":/icons/actions/<name>.argb32",
// and the @2x picture on a screen scaled above 1); a null icon for a name
// without a picture.
QIcon actionIcon(const QString &name);
// The program's own icon (resources/icons/quadrillo.svg), drawn the same way.
QIcon programIcon();

// The picture of a dashboard cell: the set and index of its look.
QIcon dashboardIcon(IconSet set, int index);

} // namespace quadrillo
