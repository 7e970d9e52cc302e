/*
 * Finds the configuration file among three folders and writes single values back to it.
 * ConfigPlaces holds the folders and turns them into ordered paths; findConfigFile() picks the one
 * to read, and the caller passes that path on to writeConfigValue() and describeConfigFile().
 * Writing may move to the user's file, so the returned path replaces the one read before.
 */
#include "data/ConfigLocation.h"

#include "data/Errors.h"
#include "data/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quadrillo {

ConfigPlaces ConfigPlaces::standard(const QString &programFolder)
{
    const QString userBase = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty base stays empty instead of becoming "/quadrillo", so candidates() and userFile()
    // treat the user folder as absent.
    return {programFolder, userBase.isEmpty() ? QString() : userBase + QStringLiteral("/quadrillo"),
            QStringLiteral("/etc/quadrillo")};
}

QStringList ConfigPlaces::candidates() const
{
    QStringList files;
    for (const QString &folder : {programFolder, userFolder, systemFolder})
        if (!folder.isEmpty())
            files << QDir(folder).filePath(QLatin1String(ConfigFileName));
    return files;
}

QString ConfigPlaces::userFile() const
{
    return userFolder.isEmpty() ? QString() : QDir(userFolder).filePath(QLatin1String(ConfigFileName));
}

QString findConfigFile(const ConfigPlaces &places, const std::function<bool(const QString &)> &writable)
{
    const QString user = places.userFile();
    for (const QString &file : places.candidates()) {
        if (!QFileInfo(file).isFile())
            continue;
        // The first candidate is the program's file only when programFolder is set; otherwise the
        // list starts with the user's or the system's file, hence the first test.
        const bool beside = !places.programFolder.isEmpty() && file == places.candidates().constFirst();
        // Passed over only if the user's file really exists. With a read-only file beside the
        // program and no user file, the read-only one is still returned.
        if (beside && !user.isEmpty() && QFileInfo(user).isFile() && !writable(file))
            continue;
        return file;
    }
    return {};
}

bool canReplaceFile(const QString &path)
{
    // Both checks are needed: replacing by rename creates an entry in the folder, so a writable
    // file in a read-only folder gives false.
    const QFileInfo file(path);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

QString writeConfigValue(const ConfigPlaces &places, const QString &readPath, const QString &section,
                         const QString &key, const QString &value,
                         const std::function<bool(const QString &)> &writable)
{
    if (readPath.isEmpty())
        return {};
    IniFile ini = IniFile::load(readPath);
    if (!ini.exists())
        return {};
    ini.setValue(section, key, value);
    QString target = readPath;
    if (!writable(readPath)) {
        target = places.userFile();
        // No fallback is left when there is no user folder, or when the file that cannot be
        // replaced is the user's own.
        if (target.isEmpty() || QFileInfo(target) == QFileInfo(readPath))
            throw Error(QStringLiteral("%1: scrittura non permessa").arg(QDir::toNativeSeparators(readPath)));
        if (!QDir().mkpath(places.userFolder))
            throw Error(QStringLiteral("%1: impossibile creare la cartella").arg(QDir::toNativeSeparators(places.userFolder)));
        QFile::setPermissions(places.userFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The values loaded from readPath stay in `ini`; only the destination changes, so save()
        // writes a full copy with the new value and leaves the file read as it was.
        ini.setPath(target);
    }
    ini.save();
    return target;
}

QString describeConfigFile(const ConfigPlaces &places, const QString &readPath)
{
    // Checks existence again, so a path that has since disappeared is reported as no file, with
    // the places searched.
    if (!readPath.isEmpty() && QFileInfo::exists(readPath))
        return QStringLiteral("Configurazione: %1").arg(QDir::toNativeSeparators(readPath));
    QStringList looked;
    for (const QString &file : places.candidates())
        looked << QDir::toNativeSeparators(file);
    return QStringLiteral("Configurazione: nessun file (cercato in %1)").arg(looked.join(QStringLiteral(", ")));
}

} // namespace quadrillo
