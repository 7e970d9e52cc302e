#pragma once
// How every window speaks to the keyboard and to assistive technology. The
// conventions are installed once for the whole program (and by the tests
// that walk the windows), so no window repeats them:
// - a drop-down is announced by its label ("Stato" + its value), not by its
//   value alone: it takes the text of the label whose buddy it is as its
//   accessible name, again each time it is shown;
// - a status bar's message is exposed as the bar's name and announced;
// - Shift+F10 opens the context menu of the focused control, as the Menu
//   key does; in a grid the menu opens at the current row, never where the
//   mouse pointer happens to be;
// - Tab and Shift+Tab leave every grid and tree (the arrow keys move inside);
// - in a notes box (multi-line text) Tab moves on and Ctrl+Tab types a tab;
// - a date box takes a typed date whole (DateBox.h);
// - a window shows inside the available screen (ScreenFit.h).
// The text the program writes into a label or button is what is exposed:
// windows leave the accessible name of those empty.
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QAction;
class QComboBox;
class QToolButton;
class QWidget;

namespace quadrillo {

class DataSet;

void installAccessibilityConventions();

// Tool buttons that show actions keep the actions' Alt letters ("&Modifica":
// Alt+M presses it): a tool button shows an action's icon text, which drops
// the '&' of its text.
void showActionsOnButtons(std::initializer_list<std::pair<QToolButton *, QAction *>> buttons);

// A caption as it is spoken: without mnemonic '&', trailing colon and blanks.
QString spokenCaption(const QString &caption);

// Gives every drop-down under `root` that has a buddy label that label's
// words as accessible name (the conventions do this when a drop-down shows).
void nameDropDownsByLabels(QWidget *root);

// Sends `text` to assistive technology as the status of `widget`.
void announce(QWidget *widget, const QString &text);

// A drop-down over the rows of `list` that shows and announces only the
// given fields (no hidden code or key column): the box shows the first, and
// with more than one field the open list is a grid of them (bindTableDropDown). Typing a first
// letter selects the first entry whose word begins with it. The entry at
// index i is row i of `list`.
void showWordsOnly(QComboBox *combo, DataSet *list, const QStringList &fields);

// Runs `commit` when the operator commits a choice: he picks it in the open
// list, presses Enter, or leaves the drop-down after walking through it
// with the arrow keys or first letters. Walking alone commits nothing.
void onChoiceCommitted(QComboBox *combo, std::function<void()> commit);

} // namespace quadrillo
