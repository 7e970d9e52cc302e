#pragma once
// The rules of the options and settings dialogs that need no window: the
// values of the autocompletion sources, the look-up of a town in the street
// register and the service types of the price page.
#include <QList>
#include <QString>
#include <optional>

namespace quadrillo {

class Connection;

// "FALSE" is Off, "SQL" is Sql (exactly, letter case included); any other
// value names a file.
enum class ListSource { Off, Sql, File };
ListSource listSourceOf(const QString &value);
// The value stored for a choice: "FALSE", "SQL" or the file's name.
QString listSourceValue(ListSource source, const QString &fileName);

struct TownDetails {
    QString provincia;
    QString cap;
};
// Province and postal code of the streets of `town` in `ortelio`, when the
// register knows the town. Throws DbError.
std::optional<TownDetails> townDetails(Connection &connection, const QString &town);

struct ServiceType {
    int cod = 0;
    QString tiposerv;
};
// The service types by name, for the price page. Throws DbError.
QList<ServiceType> serviceTypes(Connection &connection);

} // namespace quadrillo
