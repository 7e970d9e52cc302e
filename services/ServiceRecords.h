#pragma once
// The one owner of the service register's tables: `servizi` (one row per
// service), `trasport` (the persons carried) and `sequence` (the last sheet
// number drawn). Every statement the program runs on them is here: the
// editors of a service record, the read of one stored service, the search of
// the service list and its statistics, a sheet number entered by hand, and
// the upkeep's number repair and yearly emptying. The main data module's
// shared datasets and the database-wide tools (export, conversion) name the
// tables too; nothing else does.
//
// The search statements take the service list's filter and bind every typed
// value; the text filters on the transported person match the typed text
// literally (quotes, "%", "_" and backslashes included).
#include "data/Formats.h"
#include "services/ServiceList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace quadrillo {

class Connection;
class DataSet;

// A service as the upkeep walks the sheet numbers.
struct NumberedService {
    int id = 0;    // id_servizio
    int num = 0;
    int repeat = 0;   // num_repeat
};

// sheetNumberText(): data/Formats.h (the wall board shows sheet numbers too).

class ServiceRecords {
public:
    explicit ServiceRecords(Connection &connection) : m_connection(connection) {}

    // ---- the editors of a service record
    // One service (parameter `:id_servizio`), written back located by every
    // value it had when read.
    static void defineRecord(DataSet &record);
    // The persons of one service (parameter `:id_servizio`) in key order,
    // written back likewise.
    static void defineTransported(DataSet &persons);
    // The same persons, read only (for a grid that follows a list).
    static QString transportedSql();

    // ---- reads. Throw DbError.
    // Every column of one service; nothing when it is not stored.
    std::optional<QVariantMap> service(qint64 idServizio);
    // The persons transported on a service (every column), by key.
    QList<QVariantMap> transported(qint64 idServizio);

    // ---- sheet numbers. Throw DbError.
    bool numberUsed(int num);
    // The last number drawn (sequence.id).
    int lastDrawnNumber();
    // Stores a service for a number handed out on paper (date, number,
    // dispatcher, type) and moves the counter up to the number, never down
    // (another desk may have drawn meanwhile); one transaction.
    void insertHandNumbered(int num, const QDate &date, const QVariant &centralino, const QVariant &tipo);
    // Whether the register has the column of converted repeats (num_repeat);
    // a database made by an earlier creation script has not.
    bool keepsRepeats();
    // Every service's key and number, by ascending number.
    std::vector<NumberedService> servicesByNumber();
    // The converted services whose number an earlier service already holds
    // (num_repeat above 0), by number and repeat.
    std::vector<NumberedService> repeatedNumbers();
    // Stores the placeholder of a missing number ("RIALLINEAMENTO", cancelled)
    // unless another desk stored the number meanwhile (false then). Runs in
    // the caller's transaction.
    bool insertPlaceholder(int num);
    // Deletes every service and transported person and restarts the sheet
    // numbers, so the next record draws number 1. Runs in the caller's
    // transaction (DELETE, not TRUNCATE: a failure leaves everything whole).
    void emptyRegister();

    // ---- the search of the service list
    // How a transported-person filter enters the conditions.
    enum class PersonMatch {
        Joined,      // conditions on trasport t, joined by the caller: one row per person
        AnyPerson,   // EXISTS over trasport: each service once; the server may read
                     // every matching person first (the right plan for a count)
        FirstPerson, // each candidate service's persons looked up by key until one
                     // matches: a page reads only what it shows
    };
    // The filter's conditions over servizi (alias s), joined by AND.
    static BoundStatement conditions(const ServiceFilter &filter, PersonMatch persons);
    // A text as a LIKE pattern that finds it anywhere, literally (escape "!").
    static QString containsPattern(const QString &text);
    // The period's first and last id_servizio: the first and last of each
    // day read from the date index (one entry per day, not every service).
    static BoundStatement rangeStatement(const ServiceFilter &filter);
    // At most `size` services after `afterService` inside `range`, and one
    // more to tell whether another page follows.
    static BoundStatement pageStatement(const ServiceFilter &filter, const IdRange &range, qint64 afterService = 0,
                                        int size = ServiceList::PageSize);
    // The matching persons of the given services, by service and key.
    static BoundStatement personsStatement(const ServiceFilter &filter, const QList<qint64> &services);
    // Result rows, services, cancelled services and km over the whole result.
    static BoundStatement totalsStatement(const ServiceFilter &filter);

    // ---- the statistics (cancelled sheets never counted)
    static BoundStatement monthsByTypeStatement(const ServiceFilter &filter);
    // `noColour` names the services of type "118" without a colour code.
    static BoundStatement coloursStatement(const ServiceFilter &filter, const QString &noColour);
    static BoundStatement kmStatement(const ServiceFilter &filter);
    static BoundStatement volunteersStatement(const ServiceFilter &filter);

private:
    Connection &m_connection;
};

} // namespace quadrillo
