#pragma once
// The program's one database connection, with helpers that run bound
// statements and transactions and turn every failure into a DbError.
#include "data/Settings.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>
#include <functional>

namespace quadrillo {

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

    // Runs the body in one transaction; rolls back and rethrows on any error.
    // Nested calls join the outer transaction.
    void transaction(const std::function<void()> &body);
    bool inTransaction() const { return m_depth > 0; }

private:
    QString m_name;
    ConnectionSettings m_settings;
    std::function<void()> m_afterConnect;
    int m_depth = 0;
};

} // namespace quadrillo
