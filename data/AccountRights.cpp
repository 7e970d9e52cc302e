/*
 * Decides from the server's SHOW GRANTS lines whether an account can do more than read one
 * database. The query step only collects the lines; the verdict is pure text work on them, so it
 * can be run without a server. Each line is parsed, dropped if it concerns another database, and
 * its rights are split and held against a list of reading rights. Whatever is not recognised
 * counts as writing.
 */
#include "data/AccountRights.h"

#include "data/Connection.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace quadrillo {

namespace {
// Rights that read, or watch the server, and change nothing.
bool readsOnly(const QString &privilege)
{
    static const QStringList reading = {
        QStringLiteral("SELECT"),          QStringLiteral("USAGE"),          QStringLiteral("SHOW VIEW"),
        QStringLiteral("SHOW DATABASES"),  QStringLiteral("PROCESS"),        QStringLiteral("REPLICATION CLIENT"),
        QStringLiteral("BINLOG MONITOR"),  QStringLiteral("SLAVE MONITOR"),  QStringLiteral("REPLICA MONITOR"),
    };
    QString name = privilege.trimmed().toUpper();
    const int columns = name.indexOf(u'(');   // SELECT (a, b)
    if (columns >= 0)
        name = name.left(columns).trimmed();
    // An allow list: a right missing from it, such as INSERT or ALL PRIVILEGES, counts as writing.
    return reading.contains(name);
}

QString unquoted(QString name)
{
    name = name.trimmed();
    // The size check keeps a lone quote character, which is both first and last, from being taken
    // for a pair.
    if (name.size() >= 2 && (name.startsWith(u'`') || name.startsWith(u'"')) && name.back() == name.front())
        name = name.mid(1, name.size() - 2);
    return name;
}

// Splits "A, B (x, y), C" at the commas outside brackets.
QStringList privileges(const QString &list)
{
    QStringList parts;
    QString current;
    int depth = 0;
    for (QChar c : list) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        // "SELECT (a, b), INSERT" gives "SELECT (a, b)" and " INSERT"; the leading space stays,
        // and readsOnly() trims it.
        if (c == u',' && depth == 0) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}
} // namespace

AccountRights accountRightsFromGrants(const QStringList &grants, const QString &database)
{
    // Captures the rights, the target, and the account with whatever follows it, which is where
    // WITH GRANT OPTION stands.
    static const QRegularExpression grant(QStringLiteral("^\\s*GRANT\\s+(.+?)\\s+ON\\s+(\\S+)\\s+TO\\s+(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    AccountRights rights;
    for (const QString &line : grants) {
        const QRegularExpressionMatch m = grant.match(line);
        if (!m.hasMatch()) {
            // A role given to the account ("GRANT `role` TO ..."), or a form not known here.
            rights.canWrite = true;
            rights.writingGrants << line;
            continue;
        }
        QString target = m.captured(2);
        const bool proxy = m.captured(1).trimmed().compare(QLatin1String("PROXY"), Qt::CaseInsensitive) == 0;
        // The database part of db.table (functions and procedures name theirs after a keyword).
        if (target.startsWith(QLatin1String("FUNCTION "), Qt::CaseInsensitive) ||
            target.startsWith(QLatin1String("PROCEDURE "), Qt::CaseInsensitive))
            target = target.section(u' ', 1);
        // "`quadrillo_5`.*" gives quadrillo_5, and "*.*" gives *, which concerns every database.
        const QString db = unquoted(target.section(u'.', 0, 0));
        // PROXY names an account after ON, not a database, so it skips the name comparison.
        const bool concerns = proxy || db == QLatin1String("*") || db.compare(database, Qt::CaseInsensitive) == 0;
        if (!concerns)
            continue;
        bool writes = proxy || m.captured(3).contains(QLatin1String("WITH GRANT OPTION"), Qt::CaseInsensitive);
        for (const QString &privilege : privileges(m.captured(1)))
            writes = writes || !readsOnly(privilege);
        // One writing right is enough, and the line is listed once however many it holds.
        if (writes) {
            rights.canWrite = true;
            rights.writingGrants << line;
        }
    }
    return rights;
}

AccountRights readAccountRights(Connection &connection, const QString &database)
{
    QSqlQuery query = connection.execText(QStringLiteral("SHOW GRANTS"));
    QStringList grants;
    while (query.next())
        grants << query.value(0).toString();
    return accountRightsFromGrants(grants, database);
}

} // namespace quadrillo
