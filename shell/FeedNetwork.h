#pragma once
// The feeds' downloads over HTTP(S), in a plugin library (shell/plugins,
// libquadrillo_feeds.so): the only part of the desk that links Qt Network,
// whose own libraries (Kerberos, the proxy resolver and theirs) would
// otherwise be read at every start although the feeds are downloaded only
// once the main window is up, and only where [FEED] is on. FeedDownloader
// (shell/LiveFeeds.h) loads it at its first download.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtPlugin>

namespace quadrillo {

// A set of downloads as FeedDownloader describes them: a new start() or
// stop() drops every reply of the downloads before it (those never report);
// every other download reports once, on the object's thread.
class FeedTransfers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(const QStringList &addresses, int timeoutMs) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;

signals:
    void downloaded(const QString &address, const QByteArray &content);
    void failed(const QString &address, const QString &errorText);
    void tooLarge(const QString &address, const QString &errorText);
};

class FeedNetwork {
public:
    virtual ~FeedNetwork() = default;
    virtual FeedTransfers *createTransfers(QObject *parent) = 0;
};

// The plugin's file.
inline constexpr char FeedNetworkFile[] = "libquadrillo_feeds.so";

} // namespace quadrillo

#define QuadrilloFeedNetwork_iid "org.quadrillo.FeedNetwork/1"
Q_DECLARE_INTERFACE(quadrillo::FeedNetwork, QuadrilloFeedNetwork_iid)
