#pragma once
// The program's one database connection, with helpers that run bound
// statements and transactions and turn every failure into a DbError.
//
// Every session, the first and every later one, is prepared by the same
// after-connect steps before anything else uses it: a strict session mode
// (so a server configured without one still refuses over-long texts, bad
// numbers and impossible dates instead of storing them cut or zeroed), the
// character set, and the owner's handler (the schema check). The client
// library never reconnects on its own: a lost session is dropped and the
// next statement opens a new one through the same steps.
//
// Several servers (the nodes of a cluster) may be listed: a session opens on
// the one in use, or, when that cannot be reached or is a cluster node not
// ready for work (cut off from the others: error 1047), on the next one in
// turn. A lost session moves the desk to the next server; a read that failed
// because its server went away runs once more on the new session before the
// caller sees anything.
// Every member runs on the thread that created the connection.
#include "data/NativeRead.h"
#include "data/NativeWrite.h"
#include "data/Settings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <unordered_map>

class QSqlError;
struct st_mysql;

namespace quadrillo {

class UnitOfWork;

class Connection {
public:
    explicit Connection(const QString &connectionName = QStringLiteral("quadrillo"));
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void configure(const ConnectionSettings &settings);
    const ConnectionSettings &settings() const { return m_settings; }

    // Runs after every successful connect (and reconnect), after the session
    // mode and character set, before anything else uses the session.
    void setAfterConnect(std::function<void()> handler) { m_afterConnect = std::move(handler); }
    // Runs after every save committed on this connection (UnitOfWork, once
    // per outermost unit, after the unit's own after-commit steps). It must
    // not throw: the save is done.
    void setAfterCommit(std::function<void()> handler) { m_afterCommit = std::move(handler); }

    // The session mode set on every session.
    static QString sessionSqlMode();

    // Connects when not connected; throws DbError when the server refuses
    // (connectionLost() when it cannot be reached). Inside a transaction a
    // lost session is not replaced: that throws.
    void ensureConnected();
    // Drops the session whatever its state and connects again through the
    // after-connect steps. Throws DbError as ensureConnected().
    void reconnect();
    bool isConnected() const;
    void disconnect();

    // After a pause longer than this, the session is checked with a cheap
    // statement before the next one and replaced when it has gone (a server
    // restarted or a session closed for inactivity). 0 turns the check off.
    void setIdleCheck(int milliseconds) { m_idleCheckMs = milliseconds; }

    QSqlDatabase database() const;
    // The client library's handle of the session (Qt's driver's own), for
    // what the driver does not offer; nullptr when no session is open.
    st_mysql *clientHandle() const;

    // Prepares and runs a statement with named bound values (":name").
    // Writes (INSERT, UPDATE, DELETE, REPLACE) are prepared once per session
    // and reused: the server keeps the statement, and a save costs one round
    // trip per statement instead of two. The result of a reused write is
    // valid until the same statement runs again; read what it tells
    // (affected rows, last insert id) right away. Reads are prepared each time,
    // since their results may still be read while the same read runs again.
    // A read (SELECT, SHOW) outside a transaction that the server refused or
    // whose session was lost runs again (UnitOfWork::retrying); inside one,
    // the error reaches the unit, which runs again as a whole.
    QSqlQuery exec(const QString &sql, const QVariantMap &binds = {});
    // Runs a write (INSERT, UPDATE, DELETE, REPLACE) with named bound values,
    // prepared once per session on the client library and then run with one
    // round trip (data/NativeWrite.h): what the editors' saves use. Returns
    // the rows matched and the generated key.
    WriteResult write(const QString &sql, const QVariantMap &binds = {});
    // The same with the values in the order their placeholders appear in
    // the statement, one per placeholder (what the editors' writes give).
    WriteResult writeInOrder(const QString &sql, const QVariantList &values);
    // Runs a statement as text, for what cannot be prepared (CALL, USE).
    QSqlQuery execText(const QString &sql);
    // Runs a read as text on the client library and gives every row with the
    // values the Qt driver gives (data/NativeRead.h): the datasets' reads
    // without parameters. A lost or refused read runs again, as with execText().
    // `previous`: the rows this statement gave before (see NativeRead::run).
    ReadRows readText(const QString &sql, const QVector<QVector<QVariant>> *previous = nullptr);
    // Runs a read with named bound values (":name"), prepared once per session
    // on the client library and then run with one round trip, and gives every
    // row with the values the Qt driver gives for it (data/NativeRead.h
    // PreparedRead): reads sent again and again with new values (the service
    // list's pages). A lost or refused read runs again, as with exec().
    // `keep` false: prepared for this run alone, in the same round trip as
    // the run (then closed). The server
    // (MariaDB 10.11) runs a kept statement that reads a derived table
    // grouped on an index far slower once another statement of the session
    // has read whole rows of the same table (the service list's period bounds:
    // 10 ms instead of 0.6 ms at a million services after one page): such a
    // read is prepared each time.
    ReadRows readBound(const QString &sql, const QVariantMap &binds, bool keep = true);
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantMap &binds = {});

    // Runs the body as one UnitOfWork step: one transaction, rolled back and
    // rethrown on any error; inside another unit's transaction it joins it. A
    // lost answer to COMMIT is resolved by the unit (see UnitOfWork.h); a
    // session lost before it throws DbError with connectionLost(), the body
    // is not run again.
    void transaction(const std::function<void()> &body);
    // Transactions are begun, committed and rolled back only by UnitOfWork.
    bool inTransaction() const { return m_depth > 0; }

    // True when the error means the session is gone.
    static bool isConnectionLost(const QSqlError &error);
    static bool isConnectionLost(int nativeCode);

    // A read whose session was lost runs once more on a new session (the
    // default); off for a reader that is stopped by ending its session.
    void setRetryLostReads(bool retry) { m_retryLostReads = retry; }

    // The server of the session now open (or of the last one).
    ServerAddress currentServer() const;
    // The settings with that server first (for the tools that take one
    // server: the export and the restore run on the node the desk uses).
    ConnectionSettings currentSettings() const;
    // True when the session's server is a node of a Galera cluster.
    bool isCluster() const { return m_cluster; }
    // Runs after every session opened on a server other than the last one.
    void setServerChanged(std::function<void()> handler) { m_serverChanged = std::move(handler); }

    // Told every statement before it is sent (its text and bound values;
    // none for text): the benchmarks give their baselines the program's own
    // statements. Empty by default.
    void setStatementTap(std::function<void(const QString &sql, const QVariantMap &binds)> tap)
    {
        m_tap = std::move(tap);
    }

    // Statements prepared in this session and kept for reuse (for tests).
    int preparedCount() const { return int(m_prepared.size() + m_writes.size() + m_reads.size()); }

private:
    friend class UnitOfWork;
    // Prepared statements belong to their session: forgotten whenever it ends.
    void closeSession();
    // A lost session: dropped, and the next one is opened on the next server.
    void dropLostSession();
    void open();
    void openOn(const ServerAddress &server);
    QSqlQuery execOnce(const QString &sql, const QVariantMap &binds);
    QSqlQuery execTextOnce(const QString &sql);
    ReadRows readTextOnce(const QString &sql, const QVector<QVector<QVariant>> *previous);
    ReadRows readBoundOnce(const QString &sql, const QVariantMap &binds, bool keep);
    WriteResult runWrite(const QString &sql, const std::function<WriteResult(NativeWrite &)> &run,
                         const QVariantMap *binds, const QVariantList *values);
    void checkIdleSession();
    template <typename Work>
    auto onClientSession(Work &&work) -> decltype(work());
    [[noreturn]] void fail(const QSqlError &error, const QString &statement);

    QString m_name;
    ConnectionSettings m_settings;
    std::function<void()> m_afterConnect;
    std::function<void()> m_serverChanged;
    std::function<void()> m_afterCommit;
    std::function<void(const QString &, const QVariantMap &)> m_tap;
    bool m_retryLostReads = true;
    int m_server = 0;            // index in m_settings.servers() of the server in use
    int m_lastServer = -1;       // of the last session opened
    bool m_cluster = false;
    int m_depth = 0;
    int m_idleCheckMs = 30000;
    QElapsedTimer m_lastUse;
    QElapsedTimer m_unreachable;   // since the last connect that found no server
    QString m_unreachableMessage;
    UnitOfWork *m_activeUnit = nullptr;   // the save now running
    bool m_tokensPurged = false;
    QHash<QString, QSqlQuery> m_prepared;   // by statement text, this session's
    std::unordered_map<QString, std::unique_ptr<NativeWrite>> m_writes;   // likewise, on the client library
    std::unordered_map<QString, std::unique_ptr<PreparedRead>> m_reads;   // likewise
};

} // namespace quadrillo
