#pragma once
// The program's one database connection, with helpers that run bound
// statements and transactions and turn every failure into a DbError.
#include "data/Settings.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>
#include <functional>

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

    // Runs after every successful connect, before anything else uses it.
    void setAfterConnect(std::function<void()> handler) { m_afterConnect = std::move(handler); }

    // Connects when not connected; throws DbError when the server refuses.
    void ensureConnected();
    bool isConnected() const;
    void disconnect();

    QSqlDatabase database() const;

    // Prepares and runs a statement with named bound values (":name").
    QSqlQuery exec(const QString &sql, const QVariantMap &binds = {});
    // Runs a statement as text, for what cannot be prepared (CALL, USE).
    QSqlQuery execText(const QString &sql);
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantMap &binds = {});

    // Closes the session and opens a new one, running every after-connect
    // step again. Throws DbError when the server cannot be reached.
    void reconnect();

    // Runs the body as one UnitOfWork step: one transaction, rolled back and
    // rethrown on any error; inside another unit's transaction it joins it.
    void transaction(const std::function<void()> &body);
    // Transactions are begun, committed and rolled back only by UnitOfWork.
    bool inTransaction() const { return m_depth > 0; }

private:
    friend class UnitOfWork;
    [[noreturn]] void fail(const QSqlError &error, const QString &sql);

    QString m_name;
    ConnectionSettings m_settings;
    std::function<void()> m_afterConnect;
    int m_depth = 0;
    UnitOfWork *m_activeUnit = nullptr;   // the save now running
    bool m_tokensPurged = false;
};

} // namespace quadrillo
