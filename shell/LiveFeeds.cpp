/*
 * Names the configured feeds, reads their RSS into items, keeps the items in memory and runs the
 * downloads through a plugin. The steps are not chained here: the downloader hands out raw bytes
 * with its signals, parseRss turns bytes into items without row numbers, and FeedTable numbers
 * items as they are appended. The downloader's state is a round number and a count of queued
 * failures, both renewed by stop(), which start() calls first.
 */
#include "shell/LiveFeeds.h"

#include "data/Errors.h"
#include "data/FeaturePlugins.h"
#include "data/HtmlText.h"
#include "data/Settings.h"
#include "data/Utils.h"
#include "shell/FeedNetwork.h"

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
    // The number is the position in feedAddresses() plus one, so the order there must not change:
    // TRAFFICO sits at index 1 and gives 2. An address configured twice gets the number of its
    // first place; one not found (-1) gives 0.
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
    // The table's number replaces whatever id the item came with.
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
    // The mail form is tried first, then ISO, such as "2025-06-10T09:30:00+02:00". Both end in
    // local time, so items from feeds with different offsets read alike.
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
        // References inside a value are not followed: such an entity is charged the full limit,
        // which errs on the high side.
        const qsizetype length = entity.value().contains(u'&') ? perEntityLimit : entity.value().size();
        lengths.insert(entity.name().toUtf8(), std::min(length, perEntityLimit));
    }
    qsizetype bound = document.size();
    if (lengths.isEmpty())
        return bound;
    // The scan runs over the raw bytes, so references in comments, CDATA and the DTD count too. A
    // 40,000-byte document using a 1,000-character entity 10,000 times comes to 40,000 +
    // 10,000,000 = 10,040,000, over the 8,388,608 allowed.
    for (qsizetype at = document.indexOf('&'); at >= 0; at = document.indexOf('&', at + 1)) {
        const qsizetype end = document.indexOf(';', at + 1);
        // With no semicolon left, no later reference can be complete either.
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
    // Holds just the elements whose end tag this loop will meet itself. Those read with
    // readElementText are not pushed, because their end tag is already consumed; pushing one would
    // leave every later parent wrong.
    QStringList open;   // names of the elements we are in
    // Points into feed.items, which may move its rows when it grows. That is sound because an item
    // is appended only directly under channel, and by then the end tag of the previous one has
    // cleared this pointer.
    FeedItem *item = nullptr;
    bool pubDateSeen = false;

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (item && xml.name() == QLatin1String("item")) {
                // A pubDate that is present but unreadable counts as seen: the item then keeps an
                // invalid date instead of taking the channel's.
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
        // Every child of an item is read whole, known or not, so elements nested deeper never
        // reach the tests below. Including child elements lets unescaped markup in a description
        // pass as text instead of stopping the reader with an error.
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
        // The parent test keeps out the title inside the channel's image element, whose parent is
        // "image".
        if (parent == QLatin1String("channel") && name == QLatin1String("title")) {
            feed.channelTitle = htmlToPlainText(xml.readElementText(QXmlStreamReader::IncludeChildElements),
                                                LineBreaks::Blank);
            // Items may come before the channel title; they were given an empty tipo and get the
            // real one here.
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
    // An error also ends the loop, including one met inside readElementText, so a single test here
    // is enough. The items read up to that point are dropped with the exception.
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

FeedDownloader::FeedDownloader(QObject *parent) : QObject(parent) {}

FeedDownloader::~FeedDownloader()
{
    stop();
}

void FeedDownloader::start(const QStringList &addresses)
{
    stop();
    // Once created, the transfers are kept for later starts. After a failed load the pointer stays
    // null, so the next start() tries the plugin again.
    if (!m_transfers) {
        QString problem;
        if (auto *network = loadFeaturePlugin<FeedNetwork>(QString::fromLatin1(FeedNetworkFile),
                                                           QuadrilloFeedNetwork_iid, problem)) {
            m_transfers = network->createTransfers(this);
            connect(m_transfers, &FeedTransfers::downloaded, this, &FeedDownloader::downloaded);
            connect(m_transfers, &FeedTransfers::failed, this, &FeedDownloader::failed);
            connect(m_transfers, &FeedTransfers::tooLarge, this, &FeedDownloader::tooLarge);
        } else {
            // Told after start() returns, as a download's end would be.
            const int round = m_round;
            m_unavailable = int(addresses.size());
            for (const QString &address : addresses)
                QMetaObject::invokeMethod(this, [this, round, address, problem] {
                    // Suppose start() runs twice with three addresses and no plugin: the three
                    // calls queued in round 1 now find round 2 and return without touching the
                    // count, which already belongs to the second start.
                    if (round != m_round)
                        return;
                    // Counted down before the signal, so that a slot handling the last failure
                    // already sees running() as false.
                    --m_unavailable;
                    emit failed(address, QStringLiteral("%1: scaricamento non disponibile: %2").arg(address, problem));
                }, Qt::QueuedConnection);
            return;
        }
    }
    m_transfers->start(addresses, m_timeoutMs);
}

void FeedDownloader::stop()
{
    // Queued failures cannot be taken back, so the new round number makes them drop themselves
    // when they arrive.
    ++m_round;
    m_unavailable = 0;
    if (m_transfers)
        m_transfers->stop();
}

bool FeedDownloader::running() const
{
    return m_unavailable > 0 || (m_transfers && m_transfers->running());
}

} // namespace quadrillo
