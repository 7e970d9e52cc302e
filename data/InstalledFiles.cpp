/*
 * Looks for a shipped file along an ordered list of absolute paths and returns the first that
 * exists, tidied by cleanPath(), or an empty text.
 */
#include "data/InstalledFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quadrillo {

namespace {
QString firstExisting(const QStringList &candidates)
{
    for (const QString &path : candidates)
        if (QFileInfo(path).isAbsolute() && QFileInfo::exists(path))
            return QDir::cleanPath(path);
    return {};
}
} // namespace

QString findProgramData(const QString &programFolder, const QString &name)
{
    // A relative folder would make the candidates depend on the current directory, so it ends the
    // search before the system folders are tried.
    if (programFolder.isEmpty() || !QFileInfo(programFolder).isAbsolute())
        return {};
    // From /usr/bin the second candidate becomes /usr/share/quadrillo/name.
    QStringList candidates{programFolder + u'/' + name, programFolder + QStringLiteral("/../share/quadrillo/") + name};
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        candidates << folder + QStringLiteral("/quadrillo/") + name;
    return firstExisting(candidates);
}

QString findProgramHelper(const QString &programFolder, const QString &name)
{
    if (programFolder.isEmpty() || !QFileInfo(programFolder).isAbsolute())
        return {};
    return firstExisting({programFolder + u'/' + name, programFolder + QStringLiteral("/../lib/quadrillo/") + name});
}

} // namespace quadrillo
