#pragma once
// What the account of a connection may do to the register, read from the
// server's own list of its grants (SHOW GRANTS): a program that only shows
// the register (the wall board) refuses an account that could change it.
#include <QString>
#include <QStringList>

namespace quadrillo {

class Connection;

struct AccountRights {
    bool canWrite = false;
    // The grants that allow more than reading, as the server wrote them.
    QStringList writingGrants;
};

// From the grant lines of SHOW GRANTS, for the register `database`. A grant
// counts as writing when it gives on every database, on `database` or on one
// of its tables anything beyond reading (SELECT, SHOW VIEW and the server's
// monitoring rights), or the right to grant; a granted role or proxy counts
// as writing too, since what it allows is not listed here.
AccountRights accountRightsFromGrants(const QStringList &grants, const QString &database);
// The rights of the connection's account (its current session). Throws DbError.
AccountRights readAccountRights(Connection &connection, const QString &database = QStringLiteral("quadrillo_5"));

} // namespace quadrillo
