#pragma once
// Exceptions of the program. Windows catch the ones they expect (a refused save);
// everything else reaches the program-wide error handler.
#include <QString>
#include <stdexcept>

namespace quadrillo {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A statement the server refused, or a connection that failed.
class DbError : public Error {
public:
    DbError(const QString &message, const QString &statement = {}, bool connectionLost = false, int serverCode = 0)
        : Error(message), m_statement(statement), m_connectionLost(connectionLost), m_serverCode(serverCode)
    {
    }
    QString statement() const { return m_statement; }
    // The server's error number (0 when unknown).
    int serverCode() const { return m_serverCode; }
    // The server gave up the whole transaction to let another one go on: a
    // deadlock (1213, also what a clustered server answers to a certification
    // conflict) or a lock wait that timed out (1205). Run again, it normally
    // passes.
    bool transactionRefused() const { return m_serverCode == 1213 || m_serverCode == 1205; }
    // The session is gone (server unreachable, connection cut or killed): the
    // statement may or may not have run. The connection has already dropped
    // the session; the next statement opens a new one.
    bool connectionLost() const { return m_connectionLost; }

private:
    QString m_statement;
    bool m_connectionLost = false;
    int m_serverCode = 0;
};

// A row changed or deleted by another desk since it was read.
class ConflictError : public DbError {
public:
    using DbError::DbError;
};

// A configuration value that cannot be converted (a bad boolean or port).
class ConfigError : public Error {
public:
    using Error::Error;
};

} // namespace quadrillo
