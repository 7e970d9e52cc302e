#pragma once
// The one rule for where a window shows: never larger than the available
// part of its screen (the screen less the desktop's panels) and never placed
// outside it, so its title bar can always be reached. A window whose
// controls need more room than the screen has gets a scroll area around
// them (its menu bar, and a row of buttons at its head or foot, stay
// outside) and is made as large as the screen allows: its controls keep
// their size and are scrolled to, never squeezed over each other.
// The accessibility conventions apply it to every window as it is shown,
// and once more right after, when the window's own showing has sized it.
class QWidget;
class QRect;
class QScreen;

namespace quadrillo {

// Moves and, when needed, shrinks `window` into the available geometry of
// its screen. Returns true when the window had to be changed.
bool fitOnScreen(QWidget *window);

// Shows `window` maximised, or full screen, on `screen` (its own screen when
// none is given). The window is first given the screen's room itself, so it
// fills the screen and stays inside it also where no window manager carries
// out the request (a wall computer's bare X session).
void showMaximizedOnScreen(QWidget *window);
void showFullScreenOn(QWidget *window, QScreen *screen = nullptr);

// The frame of `window` (its title bar included) as placed now, in screen
// coordinates; before the window system knows the frame, the window's own
// geometry.
QRect windowFrame(const QWidget *window);

} // namespace quadrillo
