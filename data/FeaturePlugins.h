#pragma once
// The plugin libraries of the program's heavy parts: the street window's web
// map (libquadrillo_webmap.so, Qt WebEngine), the statistics' charts
// (libquadrillo_charts.so, Qt Charts), the error reports' mail
// (libquadrillo_mail.so, libcurl) and the feeds' downloads
// (libquadrillo_feeds.so, Qt Network). The program does not link them, so
// their toolkit libraries are read only when a window first needs them. A
// plugin is looked for beside the program (the build tree) and then in the
// package's private library folder (<prefix>/lib/<multiarch>/quadrillo,
// reached from the program's folder, so an unpacked package works too), and
// loaded once; what goes wrong comes back as a text for the operator, naming
// the file, never as a crash.
#include <QObject>
#include <QString>
#include <QStringList>

namespace quadrillo {

// The folders looked in, in order.
QStringList pluginFolders();
// Tests point the look-up elsewhere; an empty list restores the default.
void setPluginFolders(const QStringList &folders);

// The root object of the plugin `fileName` (as "libquadrillo_webmap.so")
// declaring the interface `iid`, loaded on the first call and kept for the
// run, on the program's thread whichever thread loaded it. Null when the
// file is missing, does not load or is another plugin; then `problem` says
// so in Italian, with the file's name (and the folders looked in, or the
// loader's reason). A failed look-up is tried again at the next call, so a
// plugin installed meanwhile is found.
QObject *loadFeaturePlugin(const QString &fileName, const char *iid, QString &problem);

template <typename Interface>
Interface *loadFeaturePlugin(const QString &fileName, const char *iid, QString &problem)
{
    QObject *root = loadFeaturePlugin(fileName, iid, problem);
    auto *plugin = qobject_cast<Interface *>(root);
    if (root && !plugin)
        problem = QStringLiteral("il file %1 non è il modulo atteso").arg(fileName);
    return plugin;
}

} // namespace quadrillo
