#pragma once
// Input suggestions of the service record and of the transported persons:
// the distinct values already stored in a column, or a list file, as the
// OPTIONS keys of servizi.ini say. (Private to the service records until the
// shared routines take them over.)
#include <QString>
#include <QStringList>

namespace quadrillo {

// The distinct values of `column` of `table`, as text, in the order the
// server returns them. Only the columns the suggestions use are accepted;
// anything else throws Error.
QStringList distinctColumnValues(const QString &column, const QString &table);

// The suggestions of a record column ("motivo", "luogo_citta",
// "destinaz_citta", "destinaz") from its OPTIONS source: "FALSE" none, "SQL"
// the stored values, anything else the lines of that file. Empty when
// autocompletion is off or for any other column. A list file that cannot be
// read throws Error.
QStringList autoCompleteValues(const QString &column);

// Suggestions on the transported persons' fields (AUTOCOMPLETE on and
// TRASPORTATI "SQL").
bool transportSuggestionsOn();

} // namespace quadrillo
