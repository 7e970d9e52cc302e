#pragma once
// Shared routines used by every window.
#include <QString>

namespace quadrillo {

// Reads one key of servizi.ini now: empty when the file or the key is missing.
QString ReadSetting(const QString &section, const QString &key);
// Writes one key of servizi.ini when the file exists; otherwise does nothing.
// Throws Error with the system's message when the file cannot be written.
void WriteSetting(const QString &section, const QString &key, const QString &value);

} // namespace quadrillo
