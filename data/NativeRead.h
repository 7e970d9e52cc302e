#pragma once
// A read sent as text on a session's own client-library handle, its rows
// turned into the very values the Qt driver gives for them: the same type for
// each column (an INT as int, a DECIMAL as double, a DATE as QDate, a binary
// text as QByteArray, ...), the same values, and a NULL as a null value of the
// column's type. What it spares is the driver's work around each value (the
// lengths of the whole row looked up again for every value, every number made
// a text first, every date and time parsed by the general ISO reader), which
// made most of the time of a re-read of the live lists.
// Used by DataSet for the statements it sends as text (no parameters); the
// prepared reads below by the service list's pages, whose bound statements
// went through the driver's prepared path before (prepared, run and closed
// every time: two round trips, and the same work around each value).
#include "data/NativeWrite.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>
#include <QVariant>
#include <QVector>

struct st_mysql;
struct st_mysql_stmt;

namespace quadrillo {

struct ReadRows {
    QStringList fields;               // the columns' names as the statement gives them
    QVector<QVector<QVariant>> rows;
};

class NativeRead {
public:
    // Runs `sql` on the session of `mysql` and reads every row. Throws DbError
    // (connectionLost() when the session is gone). `previous`, the rows of the
    // same statement read before, lets a text that has not changed keep its
    // value (shared, not made again): a re-read of a list that moved by one
    // row makes only the texts of that row.
    static ReadRows run(st_mysql *mysql, const QString &sql, const QVector<QVector<QVariant>> *previous = nullptr);
};

// A read with named bound values (":name"), prepared once on a session's
// client-library handle and then run with one round trip each time, its rows
// turned into the values the Qt driver gives for the same statement prepared
// (an integer column read as a number, every other value as the text it
// gives, then made the column's type as above). Owned by the Connection of
// its session and dropped with that session.
class PreparedRead : public ClientStatement {
public:
    // Once: prepared now, then each run sends the values alone. WithEachRun:
    // each run sends the statement and its values together (prepared and run
    // in one round trip, the server optimising it as new).
    enum class Preparing { Once, WithEachRun };
    // Prepares the statement (Once). Throws DbError.
    PreparedRead(st_mysql *mysql, const QString &sql, Preparing preparing = Preparing::Once);

    // Runs it with these values (a placeholder without one is NULL) and
    // reads every row. Throws DbError (connectionLost() when the session is gone).
    ReadRows run(const QVariantMap &binds);

private:
    bool m_direct = false;
};

} // namespace quadrillo
