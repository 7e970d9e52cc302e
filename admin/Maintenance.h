#pragma once
// Upkeep of the service register for the administrator: the check of the
// sheet numbers for gaps and their repair with placeholder services, and the
// yearly emptying of the register. The export of tables is in
// admin/DatabaseExport.h.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace quadrillo {

class Connection;

// The register's tables belong to areas above this one (services, fleet), so
// their owners hand the upkeep the operations it needs, once at start
// (services/ServiceRecords.cpp). Until then the upkeep throws Error.
struct RegisterOwners {
    // Key (id_servizio) and number of every service, by ascending number.
    std::function<std::vector<std::pair<int, int>>(Connection &)> servicesByNumber;
    // Stores the placeholder service of a missing number unless another desk
    // stored the number meanwhile (false then).
    std::function<bool(Connection &, int num)> insertPlaceholder;
    // Deletes every service, transported person, vehicle period and crew and
    // restarts the sheet numbers; inside the caller's transaction.
    std::function<void(Connection &)> emptyRegister;
};
bool setRegisterOwners(RegisterOwners owners);

struct SheetGap {
    int num = 0;
    int nextId = 0;   // id_servizio of the service that follows the gap
};

// Walks `servizi` in ascending `num` from 1: every number skipped before a
// row is missing; a repeated or lower number reports nothing, and numbers
// after the highest are not checked. Throws DbError.
std::vector<SheetGap> findMissingNumbers(Connection &connection);

// "Manca la scheda numero: N (Vicino all'id I)".
QString sheetGapLine(const SheetGap &missing);
// The closing line of a check.
QString checkSummary(bool anyMissing);

// Inserts one placeholder service ("RIALLINEAMENTO", deleted) for each
// number, in the given order, all in one transaction; a number that another
// desk stored meanwhile is skipped. Answers how many were inserted. Throws
// DbError (nothing inserted).
int insertPlaceholders(Connection &connection, const std::vector<SheetGap> &missing);

// The tables the yearly reset empties.
QStringList registerTables();

// Empties the register (transported persons, services, availability and
// crew periods, attendance) and restarts the sheet numbers, so the next
// record draws number 1; every other table stays. One transaction: either
// everything is emptied or nothing. Throws DbError.
void resetRegister(Connection &connection);

} // namespace quadrillo
