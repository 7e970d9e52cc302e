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
    DbError(const QString &message, const QString &statement = {}, int serverCode = 0)
        : Error(message), m_statement(statement), m_code(serverCode)
    {
    }
    QString statement() const { return m_statement; }
    // The client library's or server's error number, 0 when none.
    int code() const { return m_code; }
    // The connection broke (server gone, answer lost): the outcome of the
    // statement is unknown and the session, with its transaction, is gone.
    bool connectionLost() const { return isConnectionLost(m_code); }
    static bool isConnectionLost(int code)
    {
        // CR_SERVER_GONE_ERROR, CR_SERVER_LOST, CR_CONN_HOST_ERROR,
        // CR_SERVER_LOST_EXTENDED, ER_CONNECTION_KILLED
        return code == 2006 || code == 2013 || code == 2003 || code == 2055 || code == 1927;
    }

private:
    QString m_statement;
    int m_code = 0;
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
