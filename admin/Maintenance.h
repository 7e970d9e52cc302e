#pragma once
// Upkeep of the service register for the administrator: the check of the
// sheet numbers for gaps and their repair with placeholder services, and the
// yearly emptying of the register. The export of tables is in
// admin/DatabaseExport.h.
#include <QString>
#include <QStringList>
#include <vector>

namespace quadrillo {

class Connection;

// The register's tables have their owners below this area: the services'
// (services/ServiceRecords.h), the vehicle periods' (fleet/VehiclePeriods.h)
// and the attendance's (personnel/Attendance.h); the upkeep calls them.
// A converted service whose number an earlier service already holds.
struct RepeatedSheet {
    int num = 0;
    int repeat = 0;   // 1 for the second service with the number, 2 for the third...
    int id = 0;       // id_servizio
};

struct SheetGap {
    int num = 0;
    int nextId = 0;   // id_servizio of the service that follows the gap
};

// Walks `servizi` in ascending `num` from 1: every number skipped before a
// row is missing; a repeated or lower number reports nothing, and numbers
// after the highest are not checked. Throws DbError.
std::vector<SheetGap> findMissingNumbers(Connection &connection);

// The services of a converted old register that carry a number an earlier
// service holds too: each is a real sheet of its own, neither a gap nor an
// error. Throws DbError.
std::vector<RepeatedSheet> findRepeatedNumbers(Connection &connection);
// The heading of the repeats in a check and the line of one of them.
QString repeatedSheetsHeading();
QString repeatedSheetLine(const RepeatedSheet &repeat);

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
