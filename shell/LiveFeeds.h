#pragma once
// The emergency centre's live feeds: which feeds there are, the in-memory
// table of their items (TblMemory), the RSS reading and the background
// downloads. No widgets: the dashboard's band shows what this produces.
#include "data/Errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quadrillo {

struct HeldSettings;
class FeedTransfers;

// ---- the configured feeds

// The addresses to download, in the order OSPEDALI, TRAFFICO, NEWS.
QStringList feedAddresses(const HeldSettings &settings);
// 1 for the OSPEDALI address, 2 for TRAFFICO, 3 for NEWS, 0 for any other.
int feedIconIndex(const HeldSettings &settings, const QString &address);
// Every "segnalazione ospedale :" (any letter case) becomes "H.".
QString hospitalTitle(const QString &title);

// ---- TblMemory

struct FeedItem {
    int id = 0;           // row number, given by the table
    QString tipo;         // the channel title
    QString tipourl;      // the feed's configured address
    QString titolo;
    QString corpo;        // the item text made plain (FeedTextToPlain)
    QString url;
    int indeximg = 0;
    QDateTime datetime;
};

class FeedTable {
public:
    void clear() { m_rows.clear(); m_next = 1; }
    // Appends the row with the next row number and answers that number.
    int append(FeedItem item);
    // The rows of one feed, in the order they were added (the filter on
    // `tipourl`, compared exactly).
    QList<FeedItem> rows(const QString &tipourl) const;
    const QList<FeedItem> &all() const { return m_rows; }

private:
    QList<FeedItem> m_rows;
    int m_next = 1;
};

// ---- RSS

struct ParsedFeed {
    QString channelTitle;
    QList<FeedItem> items;   // without row numbers
};

// What a feed may take: the download is stopped past MaxFeedBytes, and the
// reading past MaxFeedCharacters of text (entities expanded), so that a feed
// whose few kilobytes declare an entity used thousands of times cannot fill
// the memory. A real feed is a few hundred kilobytes.
constexpr qint64 MaxFeedBytes = 4 * 1024 * 1024;
constexpr qsizetype MaxFeedCharacters = 2 * MaxFeedBytes;
// The status line's words for a feed refused by those limits.
QString feedLimitStatus();

// A feed over one of the limits: the download or the reading was stopped.
class FeedTooLarge : public Error {
public:
    using Error::Error;
};

// Reads an RSS 2.0 document: the channel title and, per item, title, link,
// description (made plain) and publication date (the channel's last-build
// date when the item has none). Titles are plain text on one line (tags
// removed, references decoded); the hospital feed's titles get "H.".
// Throws Error with the reader's message when the document is not well
// formed, and FeedTooLarge when its text, entities expanded, passes
// MaxFeedCharacters.
ParsedFeed parseRss(const QByteArray &document, const QString &address, int iconIndex, bool hospitalFeed);
// RFC 822 dates as feeds write them ("Tue, 10 Jun 2025 09:30:00 +0200");
// an invalid QDateTime when the text is not one. The result is local time.
QDateTime parseRssDate(const QString &text);

// Only http and https links are handed to the desktop browser.
bool isBrowsableLink(const QString &link);

// ---- downloads

// Downloads a list of feeds at once, in the background, each into memory.
// Every download reports once, on the thread of this object, in the order the
// downloads end: downloaded, failed, or tooLarge for one stopped past
// MaxFeedBytes (announced or received). A new start() or stop() drops every
// reply of the downloads before it: those never report. The network work is
// the plugin libquadrillo_feeds.so (shell/FeedNetwork.h), loaded at the first
// start(); without it every address fails, saying so.
class FeedDownloader : public QObject {
    Q_OBJECT
public:
    explicit FeedDownloader(QObject *parent = nullptr);
    ~FeedDownloader() override;

    static constexpr int DefaultTimeoutMs = 30000;
    // A download that receives nothing for this long fails.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    void start(const QStringList &addresses);
    void stop();
    bool running() const;

signals:
    void downloaded(const QString &address, const QByteArray &content);
    void failed(const QString &address, const QString &errorText);
    void tooLarge(const QString &address, const QString &errorText);

private:
    FeedTransfers *m_transfers = nullptr;
    // Failures told without the plugin, queued; a start() or stop() drops
    // those of the start before it.
    int m_unavailable = 0;
    int m_round = 0;
    int m_timeoutMs = DefaultTimeoutMs;
};

} // namespace quadrillo
