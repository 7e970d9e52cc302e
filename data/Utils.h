#pragma once
// Shared routines used by every window. The ones that need no widget live
// here; those that work on text boxes, buttons or the main window's tab strip
// are in data/ui/Utils.h. The section passwords are in data/SectionPasswords.h
// and the Yes/No question (AskYesNo) in data/Prompt.h.
#include "data/Prompt.h"

#include <QString>
#include <QStringList>
#include <QTime>

namespace quadrillo {

class Connection;
class ModServ;

// ---- configuration file
// Reads one key of the module's servizi.ini now: empty when the file or the key is missing.
QString ReadSetting(const ModServ &mod, const QString &section, const QString &key);
// Writes one key of servizi.ini when the file exists; otherwise does nothing.
// Throws Error with the system's message when the file cannot be written.
void WriteSetting(ModServ &mod, const QString &section, const QString &key, const QString &value);

// ---- times of day
// Seconds from start to end going forward on the clock: an end earlier than
// the start runs past midnight (23:50 -> 00:10 is 20 minutes); equal times
// give 0. An invalid time gives 0.
int ElapsedTime(const QTime &start, const QTime &end);
// Whole minutes of a span in seconds (seconds dropped).
int TimeToMinutes(int seconds);

// ---- suggestions
// The distinct values of a column, in the order the server groups them.
// Only the column/table pairs the program uses are accepted (Error
// otherwise); the list is emptied first. Throws DbError.
void DistinctValues(Connection &connection, const QString &column, const QString &table, QStringList &list);
// Fills the suggestions of a service column ("motivo", "luogo_citta",
// "destinaz_citta", "destinaz") from its configured source: nothing when
// autocompletion is off; empty for "FALSE"; for "SQL" the values already in
// servizi as last read in the background (ModServ::suggestions(): empty until
// the first read arrives, which its `updated` signal tells); otherwise the lines of the file the setting names (a relative path is
// taken from the program's folder). Throws Error when the file cannot be read.
void FillAutoCompleteList(ModServ &mod, const QString &column, QStringList &list);

// ---- addresses and places
struct AddressParts {
    enum class Marker { None, Crossing, Number, Comma };
    Marker marker = Marker::None;   // the rule that decided
    QString street;
    QString number;
    QString crossing;
};
// Splits a stored address: "... INCROCIO CON x" gives the crossing, "... N. x"
// or "..., x" the number; the street is the text before the marker, blanks
// included. The blanks after a marker are skipped.
AddressParts SplitAddress(const QString &text);

struct Coordinates {
    QString value;
    QString latitude;
    QString longitude;
    bool valid() const { return !latitude.isEmpty() && !longitude.isEmpty(); }
};
// Latitude and longitude of the first standby point ("colonnine",
// "colonnina") or hospital ("ospedali", "ospedale") whose name equals the
// value as the database compares texts; empty texts when none matches.
// Other tables or columns are refused (Error). Throws DbError.
Coordinates FindCoordinates(Connection &connection, const QString &table, const QString &column,
                            const QString &value);

// "PIAZZA MERCATO" -> "Piazza mercato".
QString CapitaliseFirst(const QString &text);

// ---- dashboard pictures
// "BIANCO" 0, "VERDE" 1, "GIALLO" 2, "ROSSO" 3, "NERO" 4, anything else 5.
int ColourCodeIndex(const QString &value);
// For "True": msa 1, msaonb 2, eli 3, vvf 4, poliz 5, msb 6, vnote 7, dae 8;
// otherwise 0 (the empty picture).
int FlagIconIndex(const QString &column, const QString &value);

// ---- feeds
// A feed item's text made plain: line feeds go, "<br>" (and the end of a
// paragraph) becomes a line break, the other tags of HTML go, character
// references are decoded ("&amp;" "&"), curly quotes become straight ones.
QString FeedTextToPlain(const QString &text);

// ---- notices and folders
// "Spiacente! Funzionalità ancora non implementata." (warning).
void ShowNotImplemented();

enum class SpecialFolder { Desktop };
// The user's folder of that kind (the desktop by the XDG user folders, or
// ~/Desktop); empty when it does not exist.
QString SpecialFolderPath(SpecialFolder folder = SpecialFolder::Desktop);

} // namespace quadrillo
