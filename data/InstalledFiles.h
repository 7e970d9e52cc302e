#pragma once
// Files the programs ship beside them: in a build they lie next to the
// program; once installed (program in <prefix>/bin) the data is in
// <prefix>/share/quadrillo and the helper programs and scripts in
// <prefix>/lib/quadrillo. Both routines give an empty text when the file is
// nowhere; neither ever looks in the current directory.
#include <QString>

namespace quadrillo {

// Creation script, demo register, report templates: beside the program, then
// <prefix>/share/quadrillo, then the system's data folders (.../quadrillo).
QString findProgramData(const QString &programFolder, const QString &name);

// Helper programs and scripts (quadrillo-createdb, scripts/privatedb.sh):
// beside the program, then <prefix>/lib/quadrillo.
QString findProgramHelper(const QString &programFolder, const QString &name);

} // namespace quadrillo
