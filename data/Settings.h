#pragma once
// Values read from servizi.ini at start-up and held for the whole run.
#include <QList>
#include <QString>

namespace quadrillo {

class IniFile;

// The built-in defaults of keys that are addresses.
namespace defaults {
inline constexpr auto FeedServer = "http://rss.centrale118.invalid";
inline constexpr auto FeedOspedali = "http://rss.centrale118.invalid/rss/118Ospedali.xml";
inline constexpr auto FeedTraffico = "http://rss.centrale118.invalid/rss/118Traffico.xml";
inline constexpr auto FeedNews = "http://rss.centrale118.invalid/rss/118News.xml";
inline constexpr auto MapUrl = "https://maps.google.com/maps?f=q";
inline constexpr auto BaseIndirizzo = "VIA GARIBALDI 1";
inline constexpr auto MailTo = "assistenza@quadrillo.invalid";
inline constexpr auto SmtpHost = "smtp.quadrillo.invalid";
} // namespace defaults

// One database server: a host name (or address) and its port.
struct ServerAddress {
    QString host;
    int port = 3306;
    // "host:port" ("[address]:port" for an IPv6 address).
    QString text() const;
    bool operator==(const ServerAddress &other) const { return host == other.host && port == other.port; }
};

struct ConnectionSettings {
    // The first server listed.
    QString host = QStringLiteral("localhost");
    int port = 3306;
    // The other servers of a cluster, tried in turn after the first.
    QList<ServerAddress> otherServers;
    QString user;
    QString password;
    QString catalog = QStringLiteral("quadrillo_5");

    // Every server listed, the first one first.
    QList<ServerAddress> servers() const;
};

// The servers of a HOSTNAME value: names separated by commas, each with an
// optional ":port" ("[address]:port" for an IPv6 address); a server without
// one takes `defaultPort`. Blanks around names are not part of them; empty
// names are skipped. Throws ConfigError on a port that is not a number.
QList<ServerAddress> parseServerList(const QString &text, int defaultPort);

struct HeldSettings {
    // FEED
    bool feedRss = false;
    QString feedOspedali, feedTraffico, feedNews;
    // OPTIONS
    bool autoComplete = false;
    QString motivi, ospedali, comuni, trasportati;
    QString siglaAssociazione;
    bool smsd = false;
    QString numeroSms;
    // MAPPE
    QString baseComune, baseIndirizzo, baseProvincia;
    QString mappaCoor, mappaPartenza, mappaDestinazione, mappaIndividua, mappaUrl;
    // DEBUG
    bool useClient = false;
    QString mailTo, smtpHost;
    int smtpPort = 0;
};

// Converts a configuration boolean: "True"/"False" in any case, or a number
// (0 false, any other true). Throws ConfigError otherwise.
bool parseIniBool(const QString &section, const QString &key, const QString &text);
int parseIniInt(const QString &section, const QString &key, const QString &text);

// The start-up read, in the file's documented key order. A missing file reads
// nothing. A value that cannot be converted throws ConfigError; the keys read
// before it keep their values, the later ones stay unread.
void readStartupSettings(const IniFile &ini, HeldSettings &held, ConnectionSettings &connection);

} // namespace quadrillo
