#include "data/Connection.h"

#include "data/Errors.h"
#include "data/UnitOfWork.h"

#include <QSqlError>

namespace quadrillo {

Connection::Connection(const QString &connectionName) : m_name(connectionName)
{
    // Several data modules (two desks in one test) each keep their own session.
    for (int n = 2; QSqlDatabase::contains(m_name); ++n)
        m_name = connectionName + u'-' + QString::number(n);
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
}

Connection::~Connection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::configure(const ConnectionSettings &settings)
{
    m_settings = settings;
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    // Statements always run in quadrillo_5; the catalog name only tells metadata look-ups.
    db.setDatabaseName(QStringLiteral("quadrillo_5"));
    // Affected rows count the rows found, so that a write locating a row by its
    // old values tells a vanished row from an unchanged one.
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1;MYSQL_OPT_CONNECT_TIMEOUT=5"));
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isConnected() const
{
    return database().isOpen();
}

void Connection::ensureConnected()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        return;
    if (!db.open())
        throw DbError(db.lastError().text(), {}, db.lastError().nativeErrorCode().toInt());
    QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
    if (m_afterConnect)
        m_afterConnect();
}

void Connection::disconnect()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
}

QSqlQuery Connection::exec(const QString &sql, const QVariantMap &binds)
{
    ensureConnected();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query.lastError(), sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        query.bindValue(u':' + it.key(), it.value());
    if (!query.exec())
        fail(query.lastError(), sql);
    return query;
}

QSqlQuery Connection::execText(const QString &sql)
{
    ensureConnected();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.exec(sql))
        fail(query.lastError(), sql);
    return query;
}

QVariant Connection::scalar(const QString &sql, const QVariantMap &binds)
{
    QSqlQuery query = exec(sql, binds);
    return query.next() ? query.value(0) : QVariant();
}

void Connection::transaction(const std::function<void()> &body)
{
    UnitOfWork(*this).addStep(body).commit();
}

void Connection::reconnect()
{
    m_depth = 0;
    disconnect();
    ensureConnected();
}

void Connection::fail(const QSqlError &error, const QString &sql)
{
    const int code = error.nativeErrorCode().toInt();
    if (DbError::isConnectionLost(code)) {
        // The session is gone with its transaction: the next use connects
        // again through the after-connect steps.
        m_depth = 0;
        disconnect();
    }
    throw DbError(error.text(), sql, code);
}

} // namespace quadrillo
