#pragma once
// The registries that areas on every level read: the vehicle park (`park`),
// the standby points (`colonnine`) and the hospitals (`ospedali`). Every
// statement the program runs on them is here (the options dialog edits them
// through the main data module's shared tables). They sit in data/ because
// the SMS archive, the shell's map menus, the fleet and the service records
// all read them.
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace quadrillo {

class Connection;

enum class Place { StandbyPoint, Hospital };

class Registries {
public:
    // ---- park
    // Every vehicle: id, mezzo (cod_auto), tipo, modello, telefono, by code.
    static QString vehiclesSql();
    // The vehicles with a phone: id, mezzo (cod_auto), tipo, telefono, by id.
    static QString vehiclesWithPhoneSql();
    // The picker of the service list: cod_auto, tipo, modello, by code (no
    // vehicle without a code).
    static QString vehiclePickerSql();
    // The phone numbers of a vehicle (park.cod_auto) that has one. Throws DbError.
    static QStringList vehiclePhones(Connection &connection, const QString &mezzo);

    // ---- standby points and hospitals
    // The place list a table and name column stand for: "colonnine" /
    // "colonnina" or "ospedali" / "ospedale"; nothing for any other pair.
    static std::optional<Place> placeOf(const QString &table, const QString &column);
    // The names, in name order. Throws DbError.
    static QStringList placeNames(Connection &connection, Place place);
    // Latitude and longitude of the first place whose name equals `name` as
    // the database compares texts; nothing when none does. Throws DbError.
    static std::optional<QPair<QString, QString>> placeCoordinates(Connection &connection, Place place,
                                                                   const QString &name);
    // Every hospital: id, ospedale, paese, latitudine, longitudine, by id.
    static QString hospitalsSql();
};

} // namespace quadrillo
