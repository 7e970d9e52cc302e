#include "data/FeaturePlugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QPluginLoader>
#include <memory>

// The package's private library folder below the installation prefix, set by
// packaging/Packaging.cmake.
#ifndef QUADRILLO_LIBRARY_DIR
#define QUADRILLO_LIBRARY_DIR "lib/quadrillo-libs"
#endif

namespace quadrillo {

namespace {
QStringList s_folders;

// The loaders of the plugins loaded, by path; never unloaded, as the windows
// keep objects of theirs.
QHash<QString, QPluginLoader *> &loaded()
{
    static QHash<QString, QPluginLoader *> loaders;
    return loaders;
}
} // namespace

QStringList pluginFolders()
{
    if (!s_folders.isEmpty())
        return s_folders;
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/../") + QLatin1String(QUADRILLO_LIBRARY_DIR))};
}

void setPluginFolders(const QStringList &folders)
{
    s_folders = folders;
}

QObject *loadFeaturePlugin(const QString &fileName, const char *iid, QString &problem)
{
    // The windows load on the program's thread, the error report's mail on a worker.
    static QMutex loading;
    QMutexLocker locked(&loading);
    problem.clear();
    const QStringList folders = pluginFolders();
    QString path;
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(fileName);
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        problem = QStringLiteral("manca il file %1 (cercato in %2)")
                      .arg(fileName, folders.join(QStringLiteral(", ")));
        return nullptr;
    }

    if (QPluginLoader *loader = loaded().value(path))
        return loader->instance();

    auto loader = std::make_unique<QPluginLoader>(path);
    // The metadata is read without running any of the library's code.
    const QJsonObject metaData = loader->metaData();
    if (metaData.isEmpty()) {
        problem = QStringLiteral("il file %1 non si carica: %2").arg(path, loader->errorString());
        return nullptr;
    }
    const QString declared = metaData.value(QStringLiteral("IID")).toString();
    if (declared != QLatin1String(iid)) {
        problem = QStringLiteral("il file %1 non è il modulo atteso (%2 invece di %3)")
                      .arg(path, declared, QLatin1String(iid));
        return nullptr;
    }
    QObject *root = loader->instance();
    if (!root) {
        problem = QStringLiteral("il file %1 non si carica: %2").arg(path, loader->errorString());
        return nullptr;
    }
    // Kept for the run, so it lives on the program's thread, which outlives
    // the worker that may have loaded it.
    if (QCoreApplication::instance() && root->thread() != QCoreApplication::instance()->thread())
        root->moveToThread(QCoreApplication::instance()->thread());
    loaded().insert(path, loader.release());
    return root;
}

} // namespace quadrillo
