#include "shell/LiveFeeds.h"

#include "data/Errors.h"
#include "data/HtmlText.h"
#include "data/Settings.h"
#include "data/Utils.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

namespace quadrillo {

// ---------------------------------------------------------------- feeds

QStringList feedAddresses(const HeldSettings &settings)
{
    return {settings.feedOspedali, settings.feedTraffico, settings.feedNews};
}

int feedIconIndex(const HeldSettings &settings, const QString &address)
{
    const QStringList addresses = feedAddresses(settings);
    const qsizetype index = addresses.indexOf(address);
    return index >= 0 ? int(index) + 1 : 0;
}

QString hospitalTitle(const QString &title)
{
    static const QRegularExpression marker(QStringLiteral("segnalazione ospedale :"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString result = title;
    return result.replace(marker, QStringLiteral("H."));
}

// ---------------------------------------------------------------- TblMemory

int FeedTable::append(FeedItem item)
{
    item.id = m_next++;
    m_rows.append(std::move(item));
    return m_rows.constLast().id;
}

QList<FeedItem> FeedTable::rows(const QString &tipourl) const
{
    QList<FeedItem> found;
    for (const FeedItem &row : m_rows)
        if (row.tipourl == tipourl)
            found.append(row);
    return found;
}

// ---------------------------------------------------------------- RSS

QDateTime parseRssDate(const QString &text)
{
    QDateTime when = QDateTime::fromString(text.trimmed(), Qt::RFC2822Date);
    if (!when.isValid())
        when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return when.isValid() ? when.toLocalTime() : QDateTime();
}

QString feedLimitStatus()
{
    return QStringLiteral("segnalazioni oltre il limite di %1 MB").arg(MaxFeedBytes / (1024 * 1024));
}

namespace {
// How long the text of a document can grow when the reader expands the
// entities it declares: every reference counted at its entity's full length
// (a value holding references of its own at the reader's limit for one
// entity). The reader expands them in one piece, so this is checked before
// any text is read.
qsizetype expandedTextBound(const QByteArray &document, const QXmlStreamEntityDeclarations &declared,
                            qsizetype perEntityLimit)
{
    QHash<QByteArray, qsizetype> lengths;
    for (const QXmlStreamEntityDeclaration &entity : declared) {
        if (!entity.systemId().isEmpty())
            continue;   // external: never read
        const qsizetype length = entity.value().contains(u'&') ? perEntityLimit : entity.value().size();
        lengths.insert(entity.name().toUtf8(), std::min(length, perEntityLimit));
    }
    qsizetype bound = document.size();
    if (lengths.isEmpty())
        return bound;
    for (qsizetype at = document.indexOf('&'); at >= 0; at = document.indexOf('&', at + 1)) {
        const qsizetype end = document.indexOf(';', at + 1);
        if (end < 0)
            break;
        if (end - at - 1 > 256)
            continue;
        const auto found = lengths.constFind(document.mid(at + 1, end - at - 1));
        if (found != lengths.cend())
            bound += *found;
    }
    return bound;
}
} // namespace

ParsedFeed parseRss(const QByteArray &document, const QString &address, int iconIndex, bool hospitalFeed)
{
    ParsedFeed feed;
    QDateTime lastBuild;
    QXmlStreamReader xml(document);
    QStringList open;   // names of the elements we are in
    FeedItem *item = nullptr;
    bool pubDateSeen = false;

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (item && xml.name() == QLatin1String("item")) {
                if (!pubDateSeen)
                    item->datetime = lastBuild;
                item = nullptr;
            }
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (token == QXmlStreamReader::DTD &&
            expandedTextBound(document, xml.entityDeclarations(), xml.entityExpansionLimit()) > MaxFeedCharacters)
            throw FeedTooLarge(QStringLiteral("%1: il testo, con le entità espanse, supera il limite di %2 "
                                              "milioni di caratteri; lettura interrotta.")
                                   .arg(address)
                                   .arg(MaxFeedCharacters / (1024 * 1024)));
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        const QString parent = open.isEmpty() ? QString() : open.constLast();
        if (name == QLatin1String("item") && parent == QLatin1String("channel")) {
            FeedItem next;
            next.tipo = feed.channelTitle;
            next.tipourl = address;
            next.indeximg = iconIndex;
            feed.items.append(next);
            item = &feed.items.last();
            pubDateSeen = false;
            open.append(name);
            continue;
        }
        if (item && parent == QLatin1String("item")) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (name == QLatin1String("title"))
                item->titolo = hospitalFeed ? hospitalTitle(htmlToPlainText(text, LineBreaks::Blank))
                                            : htmlToPlainText(text, LineBreaks::Blank);
            else if (name == QLatin1String("link"))
                item->url = text.trimmed();
            else if (name == QLatin1String("description"))
                item->corpo = FeedTextToPlain(text);
            else if (name == QLatin1String("pubDate")) {
                item->datetime = parseRssDate(text);
                pubDateSeen = true;
            }
            continue;   // readElementText consumed the end element
        }
        if (parent == QLatin1String("channel") && name == QLatin1String("title")) {
            feed.channelTitle = htmlToPlainText(xml.readElementText(QXmlStreamReader::IncludeChildElements),
                                                LineBreaks::Blank);
            for (FeedItem &earlier : feed.items)
                earlier.tipo = feed.channelTitle;
            continue;
        }
        if (parent == QLatin1String("channel") && name == QLatin1String("lastBuildDate")) {
            lastBuild = parseRssDate(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            continue;
        }
        open.append(name);
    }
    if (xml.hasError())
        throw Error(QStringLiteral("Segnalazioni %1: XML non valido alla riga %2, colonna %3: %4")
                        .arg(address)
                        .arg(xml.lineNumber())
                        .arg(xml.columnNumber())
                        .arg(xml.errorString()));
    return feed;
}

bool isBrowsableLink(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// ---------------------------------------------------------------- downloads

FeedDownloader::FeedDownloader(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
}

FeedDownloader::~FeedDownloader()
{
    stop();
}

void FeedDownloader::start(const QStringList &addresses)
{
    stop();
    for (const QString &address : addresses) {
        QNetworkRequest request{QUrl(address)};
        request.setTransferTimeout(m_timeoutMs);
        QNetworkReply *reply = m_network->get(request);
        m_replies.insert(reply, address);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
        // Stopped as soon as it announces or brings more than a feed may hold
        // (what is received counts once decompressed).
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this, reply](qint64, qint64 total) { checkSize(reply, total); });
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] { checkSize(reply, -1); });
    }
}

void FeedDownloader::stop()
{
    // Taken out first: an aborted reply of an earlier refresh never reports.
    const auto replies = std::exchange(m_replies, {});
    m_tooLarge.clear();
    for (auto it = replies.begin(); it != replies.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
    }
}

void FeedDownloader::checkSize(QNetworkReply *reply, qint64 announced)
{
    if (!m_replies.contains(reply) || m_tooLarge.contains(reply))
        return;
    if (announced <= MaxFeedBytes && reply->bytesAvailable() <= MaxFeedBytes)
        return;
    m_tooLarge.insert(reply);
    reply->abort();   // finished() follows and reports it
}

void FeedDownloader::finished(QNetworkReply *reply)
{
    const QString address = m_replies.take(reply);
    const bool tooLargeReply = m_tooLarge.remove(reply);
    reply->deleteLater();
    if (address.isNull())
        return;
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

} // namespace quadrillo
