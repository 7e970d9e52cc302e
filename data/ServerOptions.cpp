/*
 * Turns a tool's command line into the settings of a database server and opens a MySQL connection
 * from them. process() registers the options, parses the command line and reads the values, in
 * that order, and its result is what open() takes.
 */
#include "data/ServerOptions.h"

#include "data/Errors.h"

#include <QSqlError>

namespace quadrillo {

ConnectionSettings ServerOptions::settings(const QCommandLineParser &parser) const
{
    ConnectionSettings s;
    s.host = parser.value(m_host);
    s.port = parser.value(m_port).toInt();
    s.user = parser.value(m_user);
    s.password = qEnvironmentVariable("QUADRILLO_DB_PASSWORD");
    return s;
}

ConnectionSettings ServerOptions::process(QCommandLineParser &parser, const QList<QCommandLineOption> &extra,
                                          const QCoreApplication &app) const
{
    parser.addHelpOption();
    addTo(parser);
    parser.addOptions(extra);
    parser.process(app);
    return settings(parser);
}

QSqlDatabase ServerOptions::open(const ConnectionSettings &server, const QString &connectionName)
{
    // Registers the connection under its name; an existing connection of that name is replaced.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.user);
    db.setPassword(server.password);
    if (!db.open())
        throw DbError(QStringLiteral("Connessione non riuscita: ") + db.lastError().text());
    return db;
}

} // namespace quadrillo
