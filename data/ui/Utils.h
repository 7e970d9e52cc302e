#pragma once
// Shared routines that work on widgets: suggestions on a text box, address
// boxes, destination radio buttons and the caption of the main window's
// current tab. The ones that need no widget are in data/Utils.h.
#include "data/Utils.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QObject;

namespace quadrillo {

class Connection;
class SectionPasswordCheck;
class Suggestions;

// Suggestions on a text box: a drop-down of the entries that begin with the
// typed text (any letter case), the rest of the first one completed in place
// and selected, so typing goes on over it, and Up/Down opening the drop-down.
// Calling it again on the same box replaces the suggestions.
void AttachAutoComplete(QLineEdit *box, const QStringList &list);
// The suggestions attached to a box (empty when none).
QStringList attachedSuggestions(const QLineEdit *box);
// From now on, as long as `context` lives, a list of `table` read in the
// background (or grown by a save) reaches the boxes of its column that show
// suggestions.
void followSuggestions(Suggestions &lists, const QString &table, const QList<QPair<QLineEdit *, QString>> &boxes,
                       QObject *context);

// Every edit the operator makes in the box is turned to upper case at once,
// the cursor staying where it was.
void enterUpperCase(QLineEdit *box);

// A password box checked once the typing pauses (a little under half a
// second), never on each key: a half-typed password is not a wrong try (the
// server makes every try after the fifth wrong one wait). `edited` runs at
// every change of the text (the caller locks what the box guards); `settled`
// runs with the text, when it is not empty, once no key came for the pause.
// With `operatorEditsOnly` the box emptied by its window is no edit. The
// pause is the box's child timer "typingPause".
void checkWhenTypingPauses(QLineEdit *box, std::function<void()> edited,
                           std::function<void(const QString &)> settled, bool operatorEditsOnly = false);

// A section password box checked the same way, without holding up the
// window (SectionPasswordCheck, also through the server's pause after
// repeated wrong tries): `edited` at every change (a check under way is
// dropped), `checked` with whether the text in the box opens the section. A
// statement error is reported and opens nothing. The check belongs to the box.
SectionPasswordCheck *checkSectionPasswordWhenTypingPauses(QLineEdit *box, Connection &connection,
                                                           const QString &section, std::function<void()> edited,
                                                           std::function<void(bool granted)> checked);

// Puts the parts of a stored address into the boxes (SplitAddress of
// data/Utils.h); only the boxes of the part found are written. Without a
// crossing box the crossing is dropped and the street still filled.
void SplitAddress(const QString &text, QLineEdit *street, QLineEdit *number, QLineEdit *crossing = nullptr);

// A text containing "H." selects the hospital button, any other the address
// button; the selected button's clicked handler runs.
void ChooseDestinationKind(const QString &text, QAbstractButton *addressButton, QAbstractButton *hospitalButton);

// The caption of the main window's selected tab becomes " " + the
// association's short code + the vehicle + "  (" + the sheet number + ")".
void SetCurrentTabCaption(const ModServ &mod, const QString &vehicle, const QVariant &sheet);

} // namespace quadrillo
