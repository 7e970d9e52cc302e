#pragma once
// The command-line options that name a database server, shared by the tools
// (database creation, benchmarks): --host, --port, --user. The password is
// read from the environment variable QUADRILLO_DB_PASSWORD, never from the
// command line.
#include "data/Settings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>

namespace quadrillo {

class ServerOptions {
public:
    void addTo(QCommandLineParser &parser) const { parser.addOptions({m_host, m_port, m_user}); }
    ConnectionSettings settings(const QCommandLineParser &parser) const;

    // The whole command line of such a tool: --help, the server's options
    // and the tool's own `extra`, processed (--help and a wrong option end
    // the program there, as QCommandLineParser::process does); answers the
    // server named.
    ConnectionSettings process(QCommandLineParser &parser, const QList<QCommandLineOption> &extra,
                               const QCoreApplication &app) const;

    // Opens a connection with no default database; throws DbError.
    static QSqlDatabase open(const ConnectionSettings &server,
                             const QString &connectionName = QLatin1String(QSqlDatabase::defaultConnection));

private:
    QCommandLineOption m_host{QStringLiteral("host"), QStringLiteral("Server host."), QStringLiteral("host"),
                              QStringLiteral("127.0.0.1")};
    QCommandLineOption m_port{QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"),
                              QStringLiteral("3306")};
    QCommandLineOption m_user{QStringLiteral("user"), QStringLiteral("Server user."), QStringLiteral("user")};
};

} // namespace quadrillo
