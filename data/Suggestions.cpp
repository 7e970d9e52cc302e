#include "data/Suggestions.h"

#include "data/Connection.h"
#include "data/Errors.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <mutex>

namespace quadrillo {

namespace {
// The column/table pairs whose values become suggestions.
bool sourceAllowed(const QString &column, const QString &table)
{
    // Table first, then its columns. Both names are pasted into the SQL text, since identifiers
    // cannot be bound as parameters, so this list decides what may reach the statement.
    static const QList<QPair<QString, QStringList>> allowed = {
        {QStringLiteral("servizi"),
         {QStringLiteral("motivo"), QStringLiteral("luogo_citta"), QStringLiteral("destinaz_citta"),
          QStringLiteral("destinaz")}},
        {QStringLiteral("trasport"),
         {QStringLiteral("nominativo"), QStringLiteral("indirizzo"), QStringLiteral("cap"), QStringLiteral("paese"),
          QStringLiteral("datan"), QStringLiteral("luogon")}},
        {QStringLiteral("ortelio"), {QStringLiteral("via"), QStringLiteral("citta"), QStringLiteral("provincia")}},
    };
    for (const auto &[allowedTable, columns] : allowed)
        if (allowedTable == table && columns.contains(column))
            return true;
    return false;
}
} // namespace

struct Suggestions::Sessions {
    std::mutex mutex;
    bool stopping = false;
    QList<QPair<ServerAddress, qint64>> reading;   // the server and CONNECTION_ID() of each session reading now
};

Suggestions::Suggestions(QObject *parent) : QObject(parent), m_sessions(std::make_shared<Sessions>())
{
    m_readers.setMaxThreadCount(1);   // one session of its own, one read at a time
}

Suggestions::~Suggestions()
{
    stop();
}

void Suggestions::stop()
{
    QList<QPair<ServerAddress, qint64>> reading;
    {
        std::lock_guard lock(m_sessions->mutex);
        m_sessions->stopping = true;
        reading = m_sessions->reading;
    }
    m_readers.clear();   // the reads not started
    for (const auto &[address, id] : std::as_const(reading)) {
        // The whole session, not only its statement: a read whose statement
        // has not reached the server yet would otherwise still run in full.
        // Asked of the reader's own server (a session id is a server's own).
        ConnectionSettings onReader = m_server;
        onReader.host = address.host;
        onReader.port = address.port;
        onReader.otherServers.clear();
        try {
            Connection killer(QStringLiteral("suggestions-stop-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            killer.configure(onReader);
            killer.exec(QStringLiteral("KILL CONNECTION :id"), {{QStringLiteral("id"), id}});
        } catch (const Error &) {
            // the read has ended meanwhile (unknown thread id), or no server
            // to ask: the read ends with its own session
        }
    }
    m_readers.waitForDone();
    m_pending.clear();
}

QString Suggestions::statement(const QString &column, const QString &table)
{
    if (!sourceAllowed(column, table))
        throw Error(QStringLiteral("Elenco di suggerimenti non previsto: %1.%2").arg(table, column));
    return QStringLiteral("SELECT %1 FROM %2 GROUP BY %1").arg(column, table);
}

QStringList Suggestions::values(const QString &table, const QString &column)
{
    statement(column, table);   // refuses what is not a source
    // The iterator is used again after startRead(), which is valid because startRead() leaves
    // m_held alone; the result arrives later through the event loop.
    const auto held = m_held.constFind(key(table, column));
    const bool fresh = held != m_held.cend() && held->readAt.isValid() &&
                       held->readAt.msecsTo(QDateTime::currentDateTimeUtc()) < m_refreshAgeMs;
    if (!fresh)
        startRead(table, column);
    return held != m_held.cend() ? held->values : QStringList();
}

bool Suggestions::holds(const QString &table, const QString &column) const
{
    const auto held = m_held.constFind(key(table, column));
    return held != m_held.cend() && held->readAt.isValid();
}

void Suggestions::add(const QString &table, const QString &column, const QString &value)
{
    if (value.trimmed().isEmpty() || !sourceAllowed(column, table))
        return;
    const auto held = m_held.find(key(table, column));
    if (held == m_held.end() || !held->readAt.isValid())
        return;   // read in full at the first request
    QStringList &list = held->values;
    auto less = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    // The search relies on the list being ordered by `less`. With "Como", "Milano" held, "Lodi"
    // goes in at index 1, while "MILANO" finds "Milano" there and is dropped.
    const auto at = std::lower_bound(list.begin(), list.end(), value, less);
    if (at != list.end() && at->compare(value, Qt::CaseInsensitive) == 0)
        return;   // the server groups values that differ only in case
    list.insert(at, value);
    emit updated(table, column, list);
}

void Suggestions::clear()
{
    m_held.clear();
}

void Suggestions::startRead(const QString &table, const QString &column)
{
    const QString k = key(table, column);
    if (m_pending.contains(k))
        return;
    {
        std::lock_guard lock(m_sessions->mutex);
        if (m_sessions->stopping)
            return;
    }
    m_pending.insert(k);
    const QString sql = statement(column, table);
    const ConnectionSettings server = m_server;
    m_readers.start([this, table, column, sql, server, sessions = m_sessions] {
        QStringList values;
        QString error;
        try {
            Connection session(QStringLiteral("suggestions-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            session.configure(server);
            session.setRetryLostReads(false);   // a session ended by stop() stays ended
            const qint64 id = session.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
            const QPair<ServerAddress, qint64> reader{session.currentServer(), id};
            {
                std::lock_guard lock(sessions->mutex);
                if (sessions->stopping)
                    return;   // closing: nothing more is read
                sessions->reading << reader;
            }
            const auto done = qScopeGuard([&] {
                std::lock_guard lock(sessions->mutex);
                sessions->reading.removeOne(reader);
            });
            QSqlQuery query = session.exec(sql);
            while (query.next())
                values << query.value(0).toString();
        } catch (const Error &e) {
            error = e.message();
        }
        {
            std::lock_guard lock(sessions->mutex);
            if (sessions->stopping)
                return;   // the object is going: nothing to hand over
        }
        // Delivered on the thread of this object; the destructor waits for us.
        QMetaObject::invokeMethod(
            this, [this, table, column, values, error] { received(table, column, values, error); },
            Qt::QueuedConnection);
    });
}

void Suggestions::received(const QString &table, const QString &column, const QStringList &values,
                           const QString &error)
{
    const QString k = key(table, column);
    m_pending.remove(k);
    // Creates the entry on a first read. After a failure the previous values stay in it.
    Held &held = m_held[k];
    held.readAt = QDateTime::currentDateTimeUtc();   // a failed read is not retried at once either
    if (!error.isEmpty()) {
        emit readFailed(table, column, error);
        return;
    }
    held.values = values;
    emit updated(table, column, values);
}

bool Suggestions::waitUntilIdle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_pending.isEmpty()) {
        if (deadline.hasExpired())
            return false;
        // received() arrives as a queued event on this thread, so sleeping alone would leave
        // m_pending filled until the timeout.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace quadrillo
