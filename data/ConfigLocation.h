#pragma once
// Where the workstation's servizi.ini lives. It is looked for beside the
// program first (existing set-ups keep working), then in the user's
// configuration folder, then in the system's. A change is written back to the
// file that was read; when that file cannot be written (a system file, a
// program folder owned by root), the change goes into a copy of it in the
// user's folder, which is the file read from then on (also at the next start:
// the user's file comes before the system's, and a file beside the program
// that cannot be written gives way to it).
#include <QString>
#include <QStringList>
#include <functional>

namespace quadrillo {

inline constexpr auto ConfigFileName = "servizi.ini";

struct ConfigPlaces {
    QString programFolder;   // beside the program
    QString userFolder;      // $XDG_CONFIG_HOME/quadrillo
    QString systemFolder;    // /etc/quadrillo

    // The places of a program started from `programFolder`.
    static ConfigPlaces standard(const QString &programFolder);

    // The three files in the order they are looked for.
    QStringList candidates() const;
    QString userFile() const;
};

// Whether the file can be replaced by the program's safe write (a new file in
// the same folder, renamed over the old one).
bool canReplaceFile(const QString &path);

// The first of the candidates that exists; empty when there is none. A file
// beside the program that cannot be written gives way to the user's file,
// which holds the changes saved since (see writeConfigValue).
QString findConfigFile(const ConfigPlaces &places,
                       const std::function<bool(const QString &)> &writable = canReplaceFile);

// Writes one key. `readPath` is the file read; a missing file is not created
// and nothing is written (an empty result). Returns the file written, which
// is `readPath` or, when `writable` says it cannot be replaced, the user's
// file (a copy of the file read with the change, folder 0700, file 0600).
// Throws Error with the system's message when the write fails.
QString writeConfigValue(const ConfigPlaces &places, const QString &readPath, const QString &section,
                         const QString &key, const QString &value,
                         const std::function<bool(const QString &)> &writable = canReplaceFile);

// What `--version` says about the configuration: the file in use, or the
// places looked at when there is none.
QString describeConfigFile(const ConfigPlaces &places, const QString &readPath);

} // namespace quadrillo
