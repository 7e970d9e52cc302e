#pragma once
// The rules of the options dialog that need no window: the values of the
// autocompletion sources. (The town look-up is StreetRegister::townDetails,
// the service types CodeTables::serviceTypes.)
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

} // namespace quadrillo
