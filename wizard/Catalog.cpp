/*
 * Turns typed catalog names and host fields into values fit for a statement or a connection, and
 * manages one named Qt MySQL connection. Names are checked against a pattern before quoting, since
 * an identifier cannot be bound as a parameter. The connection object keeps the connection's name
 * rather than a handle: construction registers it with Qt, open() configures and connects it, and
 * destruction removes it.
 */
#include "wizard/Catalog.h"

#include "data/InstalledFiles.h"

#include "data/Errors.h"
#include "data/ScriptRunner.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace quadrillo::wizard {

bool isValidCatalogName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return pattern.match(name).hasMatch();
}

QString quotedCatalogName(const QString &name)
{
    if (!isValidCatalogName(name))
        throw Error(QStringLiteral("Invalid database name \"%1\": use only letters, digits and _ (at most 64).")
                        .arg(name));
    return u'`' + name + u'`';
}

QString catalogCreationScript(const QString &name, const QString &fileText)
{
    return creationScript(quotedCatalogName(name), fileText);
}

void splitHostField(const QString &field, QString &host, int &port)
{
    const QString text = field.trimmed();
    const int colon = text.lastIndexOf(u':');
    bool ok = false;
    // A colon needs text before it and a port from 1 to 65535 after it: "db:3307" gives db and
    // 3307, while "db:0" keeps the whole text as host with port 3306.
    const int parsed = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
    if (ok && parsed > 0 && parsed < 65536) {
        host = text.left(colon);
        port = parsed;
    } else {
        host = text;
        port = 3306;
    }
}

CatalogConnection::CatalogConnection(const QString &connectionName) : m_name(connectionName)
{
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
}

CatalogConnection::~CatalogConnection()
{
    close();
    // Qt expects no handle or query to be left when a connection is removed, so copies of
    // database() must not outlive this object.
    QSqlDatabase::removeDatabase(m_name);
}

void CatalogConnection::open(const ConnectionSettings &settings)
{
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setDatabaseName(settings.catalog);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    if (!db.open())
        throw DbError(db.lastError().text());
    // Text of any stored character set reaches the program and the new
    // catalog as utf8mb4.
    QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
    // Set only after success: when opening fails, the former catalog name stays although the
    // connection is closed.
    m_catalog = settings.catalog;
}

void CatalogConnection::close()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
}

bool CatalogConnection::isOpen() const
{
    return database().isOpen();
}

QSqlDatabase CatalogConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QString findCreationScript(const QString &programFolder)
{
    return findProgramData(programFolder, QStringLiteral("database.sql"));
}

} // namespace quadrillo::wizard
