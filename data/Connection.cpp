#include "data/Connection.h"

#include <QSqlDriver>

#include "data/Errors.h"
#include "data/TcpPorts.h"
#include "data/UnitOfWork.h"

#include <QSqlError>

namespace quadrillo {

namespace {
// Client and server errors after which the session is gone: cannot connect,
// server gone away, connection lost (also during the handshake), killed,
// server shutting down, closed for inactivity.
// A cluster node cut off from the others, or not yet synced, answers 1047
// to every statement: for this desk it is as good as gone.
constexpr int kLostCodes[] = {2002, 2003, 2006, 2013, 2055, 1053, 1927, 4031, 1047};

// Reads that give the same answer on any session: run once more on a new
// one when their server went away. Not those that read the session's own
// state (the last insert id, user variables).
bool isRepeatableRead(const QString &sql)
{
    const QString head = sql.trimmed().left(6).toUpper();
    if (!head.startsWith(QLatin1String("SELECT")) && !head.startsWith(QLatin1String("SHOW")))
        return false;
    return !sql.contains(QLatin1String("LAST_INSERT_ID"), Qt::CaseInsensitive) &&
           !sql.contains(QLatin1String("FOUND_ROWS"), Qt::CaseInsensitive) && !sql.contains(u'@');
}

// Whether a server's port (any of those listed) takes a connection within a
// quarter of a second. A local socket ("localhost") fails at once anyway, so
// it is always tried.
bool serverAnswers(const ConnectionSettings &settings)
{
    for (const ServerAddress &server : settings.servers()) {
        if (server.host.isEmpty() || server.host == QLatin1String("localhost"))
            return true;
        if (tcpPortAnswers(server.host, server.port, 250))
            return true;
    }
    return false;
}

// Statements whose result is read at once (affected rows, insert id).
bool isWrite(const QString &sql)
{
    const QString head = sql.trimmed().left(8).toUpper();
    for (const char *word : {"INSERT", "UPDATE", "DELETE", "REPLACE"})
        if (head.startsWith(QLatin1String(word)))
            return true;
    return false;
}
}

Connection::Connection(const QString &connectionName) : m_name(connectionName)
{
    // Several data modules (two desks in one test) each keep their own session.
    for (int n = 2; QSqlDatabase::contains(m_name); ++n)
        m_name = connectionName + u'-' + QString::number(n);
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
}

Connection::~Connection()
{
    closeSession();
    QSqlDatabase::removeDatabase(m_name);
}

QString Connection::sessionSqlMode()
{
    // In the order the server reports it back.
    return QStringLiteral("STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,"
                          "NO_ENGINE_SUBSTITUTION");
}

bool Connection::isConnectionLost(const QSqlError &error)
{
    return isConnectionLost(error.nativeErrorCode().toInt());
}

bool Connection::isConnectionLost(int code)
{
    for (int lost : kLostCodes)
        if (code == lost)
            return true;
    return false;
}

void Connection::configure(const ConnectionSettings &settings)
{
    m_settings = settings;
    m_server = 0;
    m_lastServer = -1;
    closeSession();
    QSqlDatabase db = database();
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    // Statements always run in quadrillo_5; the catalog name only tells metadata look-ups.
    db.setDatabaseName(QStringLiteral("quadrillo_5"));
    // Affected rows count the rows found, so that a write locating a row by its
    // old values tells a vanished row from an unchanged one. The library's own
    // reconnect stays off: it would skip the after-connect steps.
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1;MYSQL_OPT_RECONNECT=0;MYSQL_OPT_CONNECT_TIMEOUT=5"));
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isConnected() const
{
    return database().isOpen();
}

ServerAddress Connection::currentServer() const
{
    const QList<ServerAddress> servers = m_settings.servers();
    return servers.value(m_server, servers.first());
}

ConnectionSettings Connection::currentSettings() const
{
    ConnectionSettings current = m_settings;
    const QList<ServerAddress> servers = m_settings.servers();
    const int first = m_server % int(servers.size());
    current.host = servers[first].host;
    current.port = servers[first].port;
    current.otherServers.clear();
    for (int i = 1; i < servers.size(); ++i)
        current.otherServers << servers[(first + i) % servers.size()];
    return current;
}

void Connection::open()
{
    // The server in use first, then the others in turn.
    const QList<ServerAddress> servers = m_settings.servers();
    for (int tried = 0;; ++tried) {
        const int index = (m_server + tried) % int(servers.size());
        try {
            openOn(servers[index]);
        } catch (const DbError &e) {
            if (!e.connectionLost() || tried + 1 >= servers.size()) {
                if (e.connectionLost()) {
                    m_unreachable.start();
                    m_unreachableMessage = e.message();
                }
                throw;
            }
            continue;
        }
        m_unreachable.invalidate();
        m_server = index;
        const bool moved = m_lastServer != index;
        m_lastServer = index;
        if (m_afterConnect)
            m_afterConnect();
        if (moved && m_serverChanged)
            m_serverChanged();
        return;
    }
}

void Connection::openOn(const ServerAddress &server)
{
    QSqlDatabase db = database();
    db.setHostName(server.host);
    db.setPort(server.port);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        throw DbError(error.text(), {}, isConnectionLost(error));
    }
    QSqlQuery query(db);
    auto run = [&](const QString &sql) {
        if (!query.exec(sql)) {
            const QSqlError error = query.lastError();
            closeSession();
            throw DbError(error.text(), sql, isConnectionLost(error));
        }
    };
    run(QStringLiteral("SET SESSION sql_mode = '%1'").arg(sessionSqlMode()));
    run(QStringLiteral("SET NAMES utf8mb4"));
    // A node of a cluster takes work only while it belongs to the part of the
    // cluster that holds the majority (otherwise it answers 1047 to nearly
    // every statement): one that does not is passed over like a lost server.
    run(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'"));
    m_cluster = query.next() && query.value(1).toString().compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
    if (m_cluster) {
        run(QStringLiteral("SHOW STATUS LIKE 'wsrep_ready'"));
        if (!query.next() || query.value(1).toString().compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0) {
            closeSession();
            throw DbError(QStringLiteral("Il server %1 non è pronto: nodo del cluster isolato o non sincronizzato")
                              .arg(server.text()),
                          {}, true, 1047);
        }
    }
    m_lastUse.start();
}

void Connection::ensureConnected()
{
    if (database().isOpen())
        return;
    if (m_depth > 0)   // a new session would run the rest of the transaction outside it
        throw DbError(QStringLiteral("Connessione al database persa durante la registrazione"), {}, true);
    // Right after the server could not be reached, the steps that follow
    // (start-up reads, menus) get the same answer without waiting for the
    // client's connect timeout again, unless a quick look finds the server
    // answering once more (it was restarted): then it is tried at once.
    if (m_unreachable.isValid() && m_unreachable.elapsed() < 3000 && !serverAnswers(m_settings))
        throw DbError(m_unreachableMessage, {}, true);
    open();
}

void Connection::reconnect()
{
    if (m_depth > 0)
        throw DbError(QStringLiteral("Riconnessione non possibile durante una registrazione"));
    disconnect();
    open();
}

void Connection::disconnect()
{
    closeSession();
}

void Connection::closeSession()
{
    m_prepared.clear();
    m_writes.clear();   // before the session they belong to
    m_reads.clear();
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
}

void Connection::checkIdleSession()
{
    if (m_depth > 0 || m_idleCheckMs <= 0 || !m_lastUse.isValid() || m_lastUse.elapsed() < m_idleCheckMs)
        return;
    QSqlDatabase db = database();
    if (!db.isOpen())
        return;
    QSqlQuery ping(db);
    if (!ping.exec(QStringLiteral("DO 1")) && isConnectionLost(ping.lastError()))
        closeSession();   // nothing was pending: the next statement runs on a new session
    m_lastUse.start();
}

void Connection::dropLostSession()
{
    disconnect();
    // The next session opens on the next server (the same when only one is
    // listed), so that a server gone does not hold up the desk.
    m_server = (m_server + 1) % int(m_settings.servers().size());
}

void Connection::fail(const QSqlError &error, const QString &statement)
{
    const bool lost = isConnectionLost(error);
    if (lost)
        dropLostSession();
    throw DbError(error.text(), statement, lost, error.nativeErrorCode().toInt());
}

// A read outside a transaction runs again, by the one retry policy, when the
// server dropped its session (once, on a new one) or refused it: a cluster
// node answers a read that met a replicated write with a deadlock, even in
// autocommit. Inside a transaction the unit runs again as a whole.
QSqlQuery Connection::exec(const QString &sql, const QVariantMap &binds)
{
    if (m_depth > 0 || !isRepeatableRead(sql))
        return execOnce(sql, binds);
    QSqlQuery query;
    UnitOfWork::retrying([&] { query = execOnce(sql, binds); }, m_retryLostReads);
    return query;
}

QSqlQuery Connection::execText(const QString &sql)
{
    if (m_depth > 0 || !isRepeatableRead(sql))
        return execTextOnce(sql);
    QSqlQuery query;
    UnitOfWork::retrying([&] { query = execTextOnce(sql); }, m_retryLostReads);
    return query;
}

ReadRows Connection::readText(const QString &sql, const QVector<QVector<QVariant>> *previous)
{
    if (m_depth > 0 || !isRepeatableRead(sql))
        return readTextOnce(sql, previous);
    ReadRows rows;
    UnitOfWork::retrying([&] { rows = readTextOnce(sql, previous); }, m_retryLostReads);
    return rows;
}

// Work on this session through the client library: a session the server
// dropped is let go, so that the next statement opens a new one.
template <typename Work>
auto Connection::onClientSession(Work &&work) -> decltype(work())
{
    checkIdleSession();
    ensureConnected();
    try {
        auto result = work();
        m_lastUse.start();
        return result;
    } catch (const DbError &e) {
        if (e.connectionLost())
            dropLostSession();
        throw;
    }
}

ReadRows Connection::readTextOnce(const QString &sql, const QVector<QVector<QVariant>> *previous)
{
    return onClientSession([&] {
        if (m_tap)
            m_tap(sql, {});
        return NativeRead::run(clientHandle(), sql, previous);
    });
}

ReadRows Connection::readBound(const QString &sql, const QVariantMap &binds, bool keep)
{
    if (m_depth > 0 || !isRepeatableRead(sql))
        return readBoundOnce(sql, binds, keep);
    ReadRows rows;
    UnitOfWork::retrying([&] { rows = readBoundOnce(sql, binds, keep); }, m_retryLostReads);
    return rows;
}

ReadRows Connection::readBoundOnce(const QString &sql, const QVariantMap &binds, bool keep)
{
    constexpr size_t MaxPrepared = 200;
    return onClientSession([&] {
        std::unique_ptr<PreparedRead> once;
        PreparedRead *statement = nullptr;
        if (!keep) {
            once = std::make_unique<PreparedRead>(clientHandle(), sql, PreparedRead::Preparing::WithEachRun);
            statement = once.get();
        } else {
            auto found = m_reads.find(sql);
            if (found == m_reads.end()) {
                if (m_reads.size() >= MaxPrepared)
                    m_reads.clear();
                found = m_reads.emplace(sql, std::make_unique<PreparedRead>(clientHandle(), sql)).first;
            }
            statement = found->second.get();
        }
        if (m_tap)
            m_tap(sql, binds);
        return statement->run(binds);
    });
}

QSqlQuery Connection::execOnce(const QString &sql, const QVariantMap &binds)
{
    checkIdleSession();
    ensureConnected();
    constexpr int MaxPrepared = 200;
    const bool reusable = isWrite(sql);
    QSqlQuery query;
    if (auto found = m_prepared.constFind(sql); reusable && found != m_prepared.cend()) {
        query = *found;
        for (int i = 0; i < query.boundValues().size(); ++i)   // no value left over from the last run
            query.bindValue(i, QVariant());
    } else {
        query = QSqlQuery(database());
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            fail(query.lastError(), sql);
        if (reusable) {
            if (m_prepared.size() >= MaxPrepared)
                m_prepared.clear();
            m_prepared.insert(sql, query);
        }
    }
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        query.bindValue(u':' + it.key(), it.value());
    if (m_tap)
        m_tap(sql, binds);
    if (!query.exec())
        fail(query.lastError(), sql);
    m_lastUse.start();
    return query;
}

st_mysql *Connection::clientHandle() const
{
    const QSqlDatabase db = database();
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type after the struct behind MYSQL, or after the typedef.
    const char *type = handle.isValid() ? handle.typeName() : "";
    if (qstrcmp(type, "MYSQL*") != 0 && qstrcmp(type, "st_mysql*") != 0)
        return nullptr;
    return *static_cast<st_mysql *const *>(handle.constData());
}

WriteResult Connection::write(const QString &sql, const QVariantMap &binds)
{
    return runWrite(sql, [&binds](NativeWrite &statement) { return statement.run(binds); }, &binds, nullptr);
}

WriteResult Connection::writeInOrder(const QString &sql, const QVariantList &values)
{
    return runWrite(sql, [&values](NativeWrite &statement) { return statement.run(values); }, nullptr, &values);
}

WriteResult Connection::runWrite(const QString &sql, const std::function<WriteResult(NativeWrite &)> &run,
                                 const QVariantMap *binds, const QVariantList *values)
{
    constexpr size_t MaxPrepared = 200;
    return onClientSession([&] {
        auto found = m_writes.find(sql);
        if (found == m_writes.end()) {
            if (m_writes.size() >= MaxPrepared)
                m_writes.clear();
            found = m_writes.emplace(sql, std::make_unique<NativeWrite>(clientHandle(), sql)).first;
        }
        NativeWrite &statement = *found->second;
        if (m_tap) {
            QVariantMap named = binds ? *binds : QVariantMap();
            for (qsizetype i = 0; values && i < values->size() && i < statement.names().size(); ++i)
                named.insert(statement.names().at(i), values->at(i));
            m_tap(sql, named);
        }
        return run(statement);
    });
}

QSqlQuery Connection::execTextOnce(const QString &sql)
{
    checkIdleSession();
    ensureConnected();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (m_tap)
        m_tap(sql, {});
    if (!query.exec(sql))
        fail(query.lastError(), sql);
    m_lastUse.start();
    return query;
}

QVariant Connection::scalar(const QString &sql, const QVariantMap &binds)
{
    QSqlQuery query = exec(sql, binds);
    return query.next() ? query.value(0) : QVariant();
}

void Connection::transaction(const std::function<void()> &body)
{
    UnitOfWork(*this).addStep(body).withoutRetry().commit();
}

} // namespace quadrillo
