// The feeds' network plugin: the downloads through Qt Network.
#include "shell/FeedNetwork.h"
#include "shell/LiveFeeds.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QUrl>
#include <utility>

namespace quadrillo {

namespace {

class NetworkTransfers : public FeedTransfers {
public:
    // The manager is a child of this object, so QObject's destructor deletes it after the members
    // declared here are gone.
    explicit NetworkTransfers(QObject *parent) : FeedTransfers(parent), m_network(new QNetworkAccessManager(this)) {}
    // Stopping here cuts the replies' connections while m_replies and m_tooLarge still exist.
    ~NetworkTransfers() override { stop(); }

    void start(const QStringList &addresses, int timeoutMs) override
    {
        // A new batch replaces the old one: addresses still loading from the previous call are
        // dropped without a report.
        stop();
        m_timeoutMs = timeoutMs;
        for (const QString &address : addresses) {
            QNetworkRequest request{QUrl(address)};
            // Qt aborts a transfer when no bytes move for this long, and the reply then ends with
            // OperationCanceledError, which finished() words as a timeout.
            request.setTransferTimeout(timeoutMs);
            QNetworkReply *reply = m_network->get(request);
            m_replies.insert(reply, address);
            connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
            // Stopped as soon as it announces or brings more than a feed may
            // hold (what is received counts once decompressed).
            connect(reply, &QNetworkReply::downloadProgress, this,
                    [this, reply](qint64, qint64 total) { checkSize(reply, total); });
            // No size is known here, so -1 leaves the decision to the bytes already buffered.
            connect(reply, &QNetworkReply::readyRead, this, [this, reply] { checkSize(reply, -1); });
        }
    }

    void stop() override
    {
        // Taken out first: an aborted reply of an earlier refresh never reports.
        const auto replies = std::exchange(m_replies, {});
        m_tooLarge.clear();
        for (auto it = replies.begin(); it != replies.end(); ++it) {
            // Disconnect before aborting: abort() emits finished() at once, which would otherwise
            // run our slot in the middle of this loop.
            it.key()->disconnect(this);
            it.key()->abort();
            it.key()->deleteLater();
        }
    }

    bool running() const override { return !m_replies.isEmpty(); }

private:
    void checkSize(QNetworkReply *reply, qint64 announced)
    {
        if (!m_replies.contains(reply) || m_tooLarge.contains(reply))
            return;
        // An unknown total arrives as -1 and passes the first test. Nothing is read before the
        // end, so bytesAvailable() counts the whole body received so far.
        if (announced <= MaxFeedBytes && reply->bytesAvailable() <= MaxFeedBytes)
            return;
        // Marked before the abort, because finished() runs inside abort() and looks for the mark.
        m_tooLarge.insert(reply);
        reply->abort();   // finished() follows and reports it
    }

    void finished(QNetworkReply *reply)
    {
        // Taken out before any signal is emitted, so running() is already false when the last
        // reply of a batch reports.
        const QString address = m_replies.take(reply);
        const bool tooLargeReply = m_tooLarge.remove(reply);
        reply->deleteLater();
        if (address.isNull())
            return;
        // Tested ahead of the error code, since our own abort also gives OperationCanceledError
        // and would read as a timeout.
        if (tooLargeReply) {
            emit tooLarge(address, QStringLiteral("%1: il file supera il limite di %2 MB; scaricamento interrotto.")
                                       .arg(address)
                                       .arg(MaxFeedBytes / (1024 * 1024)));
            return;
        }
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            emit failed(address, QStringLiteral("Nessuna risposta da %1 entro %2 secondi")
                                     .arg(reply->url().toDisplayString())
                                     .arg(m_timeoutMs / 1000.0));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            emit failed(address, reply->errorString());
            return;
        }
        emit downloaded(address, reply->readAll());
    }

    QNetworkAccessManager *m_network;
    QHash<QNetworkReply *, QString> m_replies;
    QSet<QNetworkReply *> m_tooLarge;
    int m_timeoutMs = 0;
};

} // namespace

class FeedNetworkPlugin : public QObject, public FeedNetwork {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuadrilloFeedNetwork_iid)
    Q_INTERFACES(quadrillo::FeedNetwork)
public:
    // The parent given by the caller owns the new object; with a null parent the caller has to
    // delete it.
    FeedTransfers *createTransfers(QObject *parent) override { return new NetworkTransfers(parent); }
};

} // namespace quadrillo

#include "FeedDownloads.moc"
