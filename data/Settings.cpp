/*
 * Reads the startup configuration from an INI file into the program's held settings and the
 * database connection settings. readStartupSettings drives the rest: it fetches texts with their
 * defaults, converts flags and numbers through parseIniBool and parseIniInt, and splits the host
 * entry through parseServerList. Text that does not convert throws ConfigError with its section
 * and key, which ends the reading there, with earlier fields already set.
 */
#include "data/Settings.h"

#include "data/Errors.h"
#include "data/IniFile.h"

namespace quadrillo {

// The two words are tried first, then a whole number: "2" and "-1" are true, "0" is false, while
// "yes" or an empty text throws.
bool parseIniBool(const QString &section, const QString &key, const QString &text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (ok)
        return number != 0;
    throw ConfigError(QStringLiteral("'%1' non è un valore booleano valido (%2/%3)").arg(text, section, key));
}

int parseIniInt(const QString &section, const QString &key, const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok)
        throw ConfigError(QStringLiteral("'%1' non è un numero intero valido (%2/%3)").arg(text, section, key));
    return number;
}

QString ServerAddress::text() const
{
    // An IPv6 host is bracketed to keep its colons apart from the port's: "::1" with port 3306
    // gives "[::1]:3306".
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;
    return shown + u':' + QString::number(port);
}

QList<ServerAddress> ConnectionSettings::servers() const
{
    // The main server always comes first, so the list has at least one entry.
    QList<ServerAddress> all{{host, port}};
    all += otherServers;
    return all;
}

// With default port 3306, "db1, db2:3307, [::1]:3308, ::1" gives db1 on 3306, db2 on 3307, ::1 on
// 3308 and ::1 on 3306. Empty items are skipped, so an empty text gives an empty list.
QList<ServerAddress> parseServerList(const QString &text, int defaultPort)
{
    QList<ServerAddress> servers;
    for (const QString &item : text.split(u',')) {
        const QString entry = item.trimmed();
        if (entry.isEmpty())
            continue;
        ServerAddress server{entry, defaultPort};
        QString port;
        if (entry.startsWith(u'[')) {   // [address] or [address]:port
            const qsizetype close = entry.indexOf(u']');
            // For "[::1]:3308" the bracket closes at index 4, so mid(1, 3) is "::1" and mid(6) is
            // "3308". Without a closing bracket the whole entry stays the host.
            if (close > 0) {
                server.host = entry.mid(1, close - 1);
                if (entry.mid(close + 1).startsWith(u':'))
                    port = entry.mid(close + 2);
            }
        } else if (entry.count(u':') == 1) {   // more than one: a bare IPv6 address
            server.host = entry.section(u':', 0, 0).trimmed();
            port = entry.section(u':', 1).trimmed();
        }
        if (!port.isEmpty())
            server.port = parseIniInt(QStringLiteral("DATABASE"), QStringLiteral("HOSTNAME"), port);
        // An entry such as ":3307" leaves no host and is dropped.
        if (!server.host.isEmpty())
            servers << server;
    }
    return servers;
}

void readStartupSettings(const IniFile &ini, HeldSettings &held, ConnectionSettings &connection)
{
    // Without a file both structures keep the values they came with.
    if (!ini.exists())
        return;

    auto text = [&](const char *section, const char *key, const QString &def) {
        return ini.value(QLatin1String(section), QLatin1String(key), def);
    };
    auto flag = [&](const char *section, const char *key, const char *def) {
        return parseIniBool(QLatin1String(section), QLatin1String(key), text(section, key, QLatin1String(def)));
    };
    // A missing or empty entry keeps what `connection` already holds, whereas the `held` fields
    // below are overwritten with a default when their key is missing.
    auto keepUnlessEmpty = [&](const char *key, QString &target) {
        const QString value = text("DATABASE", key, {});
        if (!value.isEmpty())
            target = value;
    };

    keepUnlessEmpty("DATABASE NAME", connection.catalog);
    keepUnlessEmpty("USER NAME", connection.user);
    keepUnlessEmpty("PASSWORD", connection.password);
    // Extension for servers that listen elsewhere than the standard port.
    const QString port = text("DATABASE", "PORT", {});
    // Read before HOSTNAME because it is the port of entries that name none: PORT 3307 with
    // "a,b:3308" gives a on 3307 and b on 3308.
    if (!port.isEmpty())
        connection.port = parseIniInt(QStringLiteral("DATABASE"), QStringLiteral("PORT"), port);
    // Extension for a cluster: several servers, each with its own port, tried in turn.
    const QList<ServerAddress> servers = parseServerList(text("DATABASE", "HOSTNAME", {}), connection.port);
    if (!servers.isEmpty()) {
        // The first entry replaces host and port, and the rest follow in file order, so servers()
        // returns the list as written.
        connection.host = servers.first().host;
        connection.port = servers.first().port;
        connection.otherServers = servers.mid(1);
    }

    held.feedRss = flag("FEED", "FEEDRSS", "True");
    held.feedOspedali = text("FEED", "OSPEDALI", QLatin1String(defaults::FeedOspedali));
    held.feedTraffico = text("FEED", "TRAFFICO", QLatin1String(defaults::FeedTraffico));
    held.feedNews = text("FEED", "NEWS", QLatin1String(defaults::FeedNews));

    held.autoComplete = flag("OPTIONS", "AUTOCOMPLETE", "False");
    // This and the next three are kept as text, not parsed as flags, so no value of theirs throws
    // here.
    held.motivi = text("OPTIONS", "MOTIVI", QStringLiteral("FALSE"));
    held.ospedali = text("OPTIONS", "OSPEDALI", QStringLiteral("FALSE"));
    held.comuni = text("OPTIONS", "COMUNI", QStringLiteral("FALSE"));
    held.trasportati = text("OPTIONS", "TRASPORTATI", QStringLiteral("FALSE"));
    held.siglaAssociazione = text("OPTIONS", "SIGLA ASSOCIAZIONE", {});
    held.smsd = flag("OPTIONS", "SMSD", "False");
    held.numeroSms = text("OPTIONS", "NUMEROSMS", {});

    held.baseComune = text("MAPPE", "BASE_COMUNE", QStringLiteral("BORLIN"));
    held.baseIndirizzo = text("MAPPE", "BASE_INDIRIZZO", QLatin1String(defaults::BaseIndirizzo));
    held.baseProvincia = text("MAPPE", "BASE_PROVINCIA", QStringLiteral("LOMBARDIA"));
    held.mappaCoor = text("MAPPE", "MAPPA_COOR", QStringLiteral("&sll="));
    held.mappaPartenza = text("MAPPE", "MAPPA_PARTENZA", QStringLiteral("&saddr="));
    held.mappaDestinazione = text("MAPPE", "MAPPA_DESTINAZIONE", QStringLiteral("&daddr="));
    held.mappaIndividua = text("MAPPE", "MAPPA_INDIVIDUA", QStringLiteral("&q="));
    held.mappaUrl = text("MAPPE", "MAPPA_URL", QLatin1String(defaults::MapUrl));

    held.useClient = flag("DEBUG", "USECLIENT", "False");
    held.mailTo = text("DEBUG", "MAILTO", QLatin1String(defaults::MailTo));
    held.smtpHost = text("DEBUG", "SMTPHOST", QLatin1String(defaults::SmtpHost));
    // A missing key gives 25; text that is not a whole number throws.
    held.smtpPort = parseIniInt(QStringLiteral("DEBUG"), QStringLiteral("SMTPPORT"), text("DEBUG", "SMTPPORT", QStringLiteral("25")));
}

} // namespace quadrillo
