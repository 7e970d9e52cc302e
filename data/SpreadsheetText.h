#pragma once
// Values bound for a file that spreadsheets open (the members export, the
// statistics tables): a cell that a spreadsheet would take for a formula is
// written behind an apostrophe, so it is shown as text and never run.
#include <QString>

namespace quadrillo {

// True for a text starting with =, @, tab or carriage return, or with + or -
// unless it is a plain number (a phone number "+39 333 1234567", an amount
// "-12,50").
bool startsLikeFormula(const QString &text);
// The text itself, or behind an apostrophe when it starts like a formula.
QString spreadsheetText(const QString &text);

} // namespace quadrillo
