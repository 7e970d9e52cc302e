#pragma once
// The two catalogs the conversion works on: checking and quoting a catalog
// name before it reaches a statement, opening a connection on a catalog, and
// finding the creation script.
#include "data/Settings.h"

#include <QSqlDatabase>
#include <QString>

namespace quadrillo::wizard {

// Letters, digits and underscores, 1 to 64 of them.
bool isValidCatalogName(const QString &name);
// The name between backquotes; throws Error when the name is not valid.
QString quotedCatalogName(const QString &name);

// The script run to create a new catalog: CREATE DATABASE and USE for the
// (checked, quoted) name, each followed by an empty line, then the file's
// own lines unchanged. Throws Error for a bad name.
QString catalogCreationScript(const QString &name, const QString &fileText);

// "host" or "host:port" as typed in a host field; the port defaults to 3306.
void splitHostField(const QString &field, QString &host, int &port);

// A named connection the wizard opens, closes and opens again on another
// catalog. Removes its connection when destroyed.
class CatalogConnection {
public:
    explicit CatalogConnection(const QString &connectionName);
    ~CatalogConnection();
    CatalogConnection(const CatalogConnection &) = delete;
    CatalogConnection &operator=(const CatalogConnection &) = delete;

    // Closes the connection when open, then connects with the login to the
    // catalog (settings.catalog). Throws DbError with the client's message.
    void open(const ConnectionSettings &settings);
    void close();
    bool isOpen() const;
    QSqlDatabase database() const;
    QString catalog() const { return m_catalog; }

private:
    QString m_name;
    QString m_catalog;
};

// The creation script "database.sql": beside the program first, then in the
// installed data folders (".../quadrillo/database.sql"); never the current
// directory. Empty when none is found.
QString findCreationScript(const QString &programFolder);

} // namespace quadrillo::wizard
