// The search of the service list on a small register: each filter as the
// server applies it, text filters that must match literally, the pages read
// by key, the totals and the numbers behind the statistics' charts.
#include "services/ServiceList.h"
#include "services/ServiceRecords.h"
#include "services/ServiceResult.h"
#include "services/ServiceStatistics.h"
#include "tests/support/TestSupport.h"

#include <QtTest>

using namespace quadrillo;

namespace {
// Seven services; 5 falls the day before the period, 6 the day after.
//  1  1 Jan  118 A1, crew ROSSI/BIANCHI/VERDI, 10.05-11.05, ROSSO/GIALLO, 10 km
//  2 31 Jan  118 A2, ROSSI/NERI/GIALLI/VERDI, 23.40-00.40, INTERROTTA, VERDE/BIANCO, 20 km
//  3 15 Feb  TRASPORTO A1 PRIVATO, NERI/BIANCHI/GIALLI/NERI, called 08.00, end 09.30, no codes, 30 km
//  4 31 Mar  118 A1, cancelled, ROSSO/NERO, 40 km
//  7 20 Feb  118 A2, nothing else filled (deleted NULL)
void storeRegister()
{
    test::execOnOtherDesk({
        "INSERT INTO servizi (id_servizio, num, tipo, cliente, num118, data_serv, mezzo, cs, autista, milite, milite2, "
        "centralino, stato, trasp_a, trasp_r, deleted, km, ora_serv, ora_part, ora_fine) VALUES "
        "(1, 1, '118', '118', '100', '2026-01-01', 'A1', 'ROSSI', 'BIANCHI', 'VERDI', NULL, 'RICCI', 'REGOLARE', "
        "'ROSSO', 'GIALLO', 0, 10, '10.00', '10.05', '11.05'),"
        "(2, 2, '118', '118', '101', '2026-01-31', 'A2', 'ROSSI', 'NERI', 'GIALLI', 'VERDI', 'RICCI', 'INTERROTTA', "
        "'VERDE', 'BIANCO', 0, 20, '23.30', '23.40', '00.40'),"
        "(3, 3, 'TRASPORTO', 'PRIVATO', NULL, '2026-02-15', 'A1', 'NERI', 'BIANCHI', 'GIALLI', 'NERI', 'BRUNI', NULL, "
        "NULL, NULL, 0, 30, '08.00', NULL, '09.30'),"
        "(4, 4, '118', '118', '102', '2026-03-31', 'A1', 'ROSSI', 'BIANCHI', 'BLU', NULL, 'RICCI', 'REGOLARE', "
        "'ROSSO', 'NERO', 1, 40, '12.00', '12.05', '13.00'),"
        "(5, 5, '118', '118', '103', '2025-12-31', 'A1', 'ROSSI', 'BIANCHI', 'VERDI', NULL, 'RICCI', 'REGOLARE', "
        "'ROSSO', 'GIALLO', 0, 50, '10.00', '10.05', '11.05'),"
        "(6, 6, '118', '118', '104', '2026-04-01', 'A1', 'ROSSI', 'BIANCHI', 'VERDI', NULL, 'RICCI', 'REGOLARE', "
        "'ROSSO', 'GIALLO', 0, 60, '10.00', '10.05', '11.05'),"
        "(7, 7, '118', '118', NULL, '2026-02-20', 'A2', NULL, NULL, NULL, NULL, 'RICCI', NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL)",
        "INSERT INTO trasport (id, id_servizio, num, nominativo, indirizzo, paese) VALUES "
        "(1, 1, 1, 'O''BRIEN 50% A_B\\\\C!', 'VIA VERDI 2', 'VARESE'),"
        "(2, 2, 2, 'MARIO ROSSI', 'VIA MILANO 1', 'VARESE'),"
        "(3, 2, 2, 'MARIA ROSSI', 'VIA MILANO 1', 'VARESE'),"
        "(4, 3, 3, 'LUCA BIANCO', 'VIA ROMA 1', 'TRADATE')",
    });
}

ServiceFilter period()
{
    ServiceFilter f;
    f.from = QDate(2026, 1, 1);
    f.to = QDate(2026, 3, 31);
    return f;
}

QList<int> nums(ServiceList &list, const ServiceFilter &filter)
{
    QList<int> found;
    const ServicePage page = list.page(filter, list.range(filter), 0, 100);
    const int column = page.fields.indexOf(QStringLiteral("num"));
    for (const QVector<QVariant> &row : page.rows)
        found << row.at(column).toInt();
    return found;
}

using Change = std::function<void(ServiceFilter &)>;

// Every row of a statement, every column.
QList<QVariantList> rowsOf(Connection &connection, const BoundStatement &statement)
{
    QSqlQuery query = connection.exec(statement.sql, statement.binds);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        rows << row;
    }
    return rows;
}

// The search's statements as they were before the range became a loose scan
// of the date index and the person filter a look-up per service: the
// period's bounds over every service, and the page's persons as EXISTS.
BoundStatement plainRange(const ServiceFilter &filter)
{
    ServiceFilter period;
    period.from = filter.from;
    period.to = filter.to;
    const BoundStatement where = ServiceRecords::conditions(period, ServiceRecords::PersonMatch::Joined);
    return {"SELECT MIN(s.id_servizio), MAX(s.id_servizio) FROM servizi s WHERE " + where.sql, where.binds};
}

BoundStatement existsPage(const ServiceFilter &filter, const IdRange &range, qint64 after, int size)
{
    BoundStatement where = ServiceRecords::conditions(filter, ServiceRecords::PersonMatch::AnyPerson);
    where.binds.insert("primo", qMax(range.first, after + 1));
    where.binds.insert("ultimo", range.last);
    return {"SELECT s.* FROM servizi s WHERE s.id_servizio BETWEEN :primo AND :ultimo AND " + where.sql +
                QString(" ORDER BY s.id_servizio LIMIT %1").arg(size + 1),
            where.binds};
}
} // namespace

Q_DECLARE_METATYPE(Change)

class ServiceListTest : public QObject, public test::Desk {
    Q_OBJECT

    Connection &connection() { return mod->connection(); }

private slots:
    void initTestCase()
    {
        test::recreateDatabase(false);
        storeRegister();
        startDesk(false);
    }
    void cleanupTestCase() { stopDesk(); }

    void filters_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QList<int>>("expected");
        const auto row = [](const char *name, Change change, QList<int> expected) {
            QTest::newRow(name) << change << expected;
        };
        row("period alone, both ends included", [](ServiceFilter &) {}, {1, 2, 3, 4, 7});
        row("empty period", [](ServiceFilter &f) { f.from = QDate(2026, 3, 1); f.to = QDate(2026, 2, 1); }, {});
        row("one day", [](ServiceFilter &f) { f.from = f.to = QDate(2026, 1, 31); }, {2});
        row("servizio interno", [](ServiceFilter &f) { f.num = " 3 "; }, {3});
        row("servizio interno not a number", [](ServiceFilter &f) { f.num = "3'"; }, {});
        row("missione 118", [](ServiceFilter &f) { f.num118 = "101"; }, {2});
        row("cliente", [](ServiceFilter &f) { f.cliente = "PRIVATO"; }, {3});
        row("tipologia", [](ServiceFilter &f) { f.tipo = "118"; }, {1, 2, 4, 7});
        row("automezzo", [](ServiceFilter &f) { f.mezzo = "A1"; }, {1, 3, 4});
        row("capo servizio", [](ServiceFilter &f) { f.cs = "NERI"; }, {3});
        row("autista", [](ServiceFilter &f) { f.autista = "NERI"; }, {2});
        row("centralino", [](ServiceFilter &f) { f.centralino = "BRUNI"; }, {3});
        row("milite alone: only its seat", [](ServiceFilter &f) { f.milite = "VERDI"; }, {1});
        row("milite/allievo alone: only its seat", [](ServiceFilter &f) { f.milite2 = "VERDI"; }, {2});
        row("milite and milite/allievo: either in either seat",
            [](ServiceFilter &f) { f.milite = "GIALLI"; f.milite2 = "VERDI"; }, {1, 2, 3});
        // Exclusions keep the rows without the value (7 has no outcome, no
        // codes and no cancellation flag).
        row("escludi annullate", [](ServiceFilter &f) { f.excludeCancelled = true; }, {1, 2, 3, 7});
        row("escludi interrotte", [](ServiceFilter &f) { f.excludeInterrupted = true; }, {1, 3, 4, 7});
        row("escludi bianchi", [](ServiceFilter &f) { f.excludeWhite = true; }, {1, 3, 4, 7});
        row("escludi neri", [](ServiceFilter &f) { f.excludeBlack = true; }, {1, 2, 3, 7});
        row("escludi bianchi e neri", [](ServiceFilter &f) { f.excludeWhite = f.excludeBlack = true; }, {1, 3, 7});
        row("two combined", [](ServiceFilter &f) { f.tipo = "118"; f.mezzo = "A1"; }, {1, 4});
        // One row per matching person.
        row("trasportato: listed once per person", [](ServiceFilter &f) { f.nominativo = "rossi"; }, {2, 2});
        row("trasportato and exclusion", [](ServiceFilter &f) { f.nominativo = "ROSSI"; f.excludeInterrupted = true; }, {});
        row("indirizzo", [](ServiceFilter &f) { f.indirizzo = "ROMA"; }, {3});
        row("città", [](ServiceFilter &f) { f.paese = "tradate"; }, {3});
        // Texts that mean something to LIKE or to SQL find what they say.
        row("percent", [](ServiceFilter &f) { f.nominativo = "%"; }, {1});
        row("underscore", [](ServiceFilter &f) { f.nominativo = "A_B"; }, {1});
        row("underscore is no wildcard", [](ServiceFilter &f) { f.nominativo = "MARIO_"; }, {});
        row("backslash", [](ServiceFilter &f) { f.nominativo = "B\\C"; }, {1});
        row("escape character", [](ServiceFilter &f) { f.nominativo = "C!"; }, {1});
        row("quote", [](ServiceFilter &f) { f.nominativo = "O'BRIEN"; }, {1});
        row("injection-shaped text", [](ServiceFilter &f) { f.nominativo = "' OR '1'='1"; }, {});
        row("injection-shaped picker", [](ServiceFilter &f) { f.mezzo = "A1' OR '1'='1"; }, {});
        // The period's ends and combinations, with and without persons.
        row("first day alone", [](ServiceFilter &f) { f.to = f.from; }, {1});
        row("last day alone", [](ServiceFilter &f) { f.from = f.to; }, {4});
        row("first day and a person", [](ServiceFilter &f) { f.to = f.from; f.nominativo = "BRIEN"; }, {1});
        row("empty period and a person",
            [](ServiceFilter &f) { f.from = QDate(2026, 3, 1); f.to = QDate(2026, 2, 1); f.nominativo = "O"; }, {});
        row("person, type and vehicle", [](ServiceFilter &f) { f.nominativo = "O"; f.tipo = "118"; f.mezzo = "A2"; },
            {2, 2});
        row("the three person fields", [](ServiceFilter &f) { f.nominativo = "MARI"; f.indirizzo = "MILANO"; f.paese = "VARESE"; },
            {2, 2});
        row("person and two milites", [](ServiceFilter &f) { f.nominativo = "O"; f.milite = "GIALLI"; f.milite2 = "VERDI"; },
            {1, 2, 2, 3});
        row("every exclusion and a person",
            [](ServiceFilter &f) {
                f.nominativo = "O";
                f.excludeCancelled = f.excludeInterrupted = f.excludeWhite = f.excludeBlack = true;
            },
            {1, 3});
        row("every picker, nothing matches",
            [](ServiceFilter &f) {
                f.cliente = "118"; f.tipo = "118"; f.mezzo = "A1"; f.cs = "ROSSI"; f.autista = "BIANCHI";
                f.centralino = "RICCI"; f.num118 = "100"; f.num = "2";
            },
            {});
        row("every picker", [](ServiceFilter &f) {
                f.cliente = "118"; f.tipo = "118"; f.mezzo = "A1"; f.cs = "ROSSI"; f.autista = "BIANCHI";
                f.centralino = "RICCI"; f.num118 = "100"; f.num = "1"; f.milite = "VERDI";
            },
            {1});
    }
    void filters()
    {
        QFETCH(Change, change);
        QFETCH(QList<int>, expected);
        ServiceFilter filter = period();
        change(filter);
        ServiceList list(connection());
        QCOMPARE(nums(list, filter), expected);
        // The totals count the same rows.
        QCOMPARE(list.totals(filter).rows, qint64(expected.size()));
    }

    // The statements of the search return what their plain forms return:
    // the same bounds, and page after page the same rows, every column.
    void sameAsPlainStatements_data() { filters_data(); }
    void sameAsPlainStatements()
    {
        QFETCH(Change, change);
        ServiceFilter filter = period();
        change(filter);
        ServiceList list(connection());
        const IdRange range = list.range(filter);
        QCOMPARE(rowsOf(connection(), ServiceRecords::rangeStatement(filter)),
                 rowsOf(connection(), plainRange(filter)));
        for (const int size : {1, 2, 100}) {
            qint64 after = 0;
            for (int pages = 0; pages < 10 && !range.isEmpty(); ++pages) {
                const QList<QVariantList> rows =
                    rowsOf(connection(), ServiceRecords::pageStatement(filter, range, after, size));
                QCOMPARE(rows, rowsOf(connection(), existsPage(filter, range, after, size)));
                if (rows.size() <= size)
                    break;
                after = rows.at(size - 1).at(0).toLongLong();   // id_servizio is the first column
            }
        }
    }

    // The pages are read on the client library: every value of every row is
    // what the driver gives for the same statement (type, NULL and value: a
    // cancelled service, an empty one, a service with two persons).
    void pagesHoldTheDriversValues_data() { filters_data(); }
    void pagesHoldTheDriversValues()
    {
        QFETCH(Change, change);
        ServiceFilter filter = period();
        change(filter);
        ServiceList list(connection());
        const IdRange range = list.range(filter);
        QCOMPARE(range.first, rowsOf(connection(), ServiceRecords::rangeStatement(filter)).at(0).at(0).toLongLong());
        const ServicePage page = list.page(filter, range, 0, 100);
        if (range.isEmpty())
            return;
        QHash<qint64, QVariantList> driver;
        for (const QVariantList &row : rowsOf(connection(), ServiceRecords::pageStatement(filter, range, 0, 100)))
            driver.insert(row.at(0).toLongLong(), row);   // id_servizio is the first column
        const int services = int(driver.isEmpty() ? 0 : driver.begin()->size());
        for (const QVector<QVariant> &row : page.rows) {
            const QVariantList expected = driver.value(row.at(0).toLongLong());
            QCOMPARE(expected.size(), services);
            for (int i = 0; i < services; ++i) {
                const QString where = page.fields.at(i) + QStringLiteral(" of ") + row.at(0).toString();
                QVERIFY2(row.at(i).metaType() == expected.at(i).metaType(), qPrintable(where));
                QVERIFY2(row.at(i).isNull() == expected.at(i).isNull(), qPrintable(where));
                QVERIFY2(row.at(i) == expected.at(i), qPrintable(where));
            }
        }
    }

    // Counted by hand from the register above.
    void totals()
    {
        ServiceList list(connection());
        QCOMPARE(list.totals(period()), (ServiceTotals{5, 5, 1, 10 + 20 + 30 + 40}));
        ServiceFilter persons = period();
        persons.nominativo = "ROSSI";   // service 2 twice: its km once
        QCOMPARE(list.totals(persons), (ServiceTotals{2, 1, 0, 20}));
        ServiceFilter none = period();
        none.cs = "NESSUNO";
        QCOMPARE(list.totals(none), (ServiceTotals{0, 0, 0, 0}));
    }

    // Pages follow each other by key, also between two persons of one service.
    void pages()
    {
        ServiceList list(connection());
        ServiceResult result(list, 2);
        QVERIFY(!result.isOpen());
        result.search(period());
        QCOMPARE(result.count(), 2);
        QCOMPARE(result.totals().rows, 5);
        QVERIFY(result.canFetchMore());
        QCOMPARE(result.fetchMore(), 2);
        QCOMPARE(result.fetchMore(), 1);
        QVERIFY(!result.canFetchMore());
        QList<int> all;
        for (int row = 0; row < result.count(); ++row)
            all << result.value(row, "num").toInt();
        QCOMPARE(all, (QList<int>{1, 2, 3, 4, 7}));
        QCOMPARE(result.rowOf(4), 3);

        // A page of one service holds a row for each of its matching persons.
        ServiceResult persons(list, 1);
        ServiceFilter filter = period();
        filter.nominativo = "O";
        persons.search(filter);
        QCOMPARE(persons.totals().rows, 4);
        QCOMPARE(persons.count(), 1);   // service 1
        QCOMPARE(persons.fetchMore(), 2);
        QCOMPARE(persons.value(1, "id_trasport").toInt(), 2);
        QCOMPARE(persons.value(2, "id_trasport").toInt(), 3);
        QCOMPARE(persons.value(2, "num").toInt(), 2);
        QCOMPARE(persons.fetchMore(), 1);   // service 3
        QVERIFY(!persons.canFetchMore());

        // A period with no service reads nothing more.
        ServiceResult empty(list);
        ServiceFilter none = period();
        none.from = none.to = QDate(2026, 1, 2);
        empty.search(none);
        QVERIFY(empty.isOpen());
        QCOMPARE(empty.count(), 0);
        QCOMPARE(empty.totals(), ServiceTotals{});

        // Walking the whole result reads the rest without keeping it.
        ServiceResult walk(list, 2);
        walk.search(period());
        QList<int> walked;
        walk.forEachRow([&](const QVector<QVariant> &row) {
            walked << row.at(walk.fieldIndex("num")).toInt();
            return true;
        });
        QCOMPARE(walked, (QList<int>{1, 2, 3, 4, 7}));
        QCOMPARE(walk.count(), 2);
    }

    void sheet()
    {
        ServiceList list(connection());
        const ServiceSheet sheet = list.sheet(2);
        QCOMPARE(sheet.service.value("stato").toString(), QString("INTERROTTA"));
        QCOMPARE(sheet.transported.size(), 2);
        QCOMPARE(sheet.transported.at(1).value("nominativo").toString(), QString("MARIA ROSSI"));
        QVERIFY(list.sheet(999).isEmpty());
    }

    // A service converted with a number an earlier one holds shows as its
    // repeat ("bis") in the list and on its sheet; both are found by number.
    void convertedRepeatOfANumber()
    {
        test::execOnOtherDesk({"INSERT INTO servizi (id_servizio, num, num_repeat, tipo, data_serv) VALUES "
                               "(100, 2, 1, 'TRASPORTO', '2030-01-01'), (101, 2, 2, 'TRASPORTO', '2030-01-02')"});
        ServiceList list(connection());
        QCOMPARE(list.sheet(100).service.value("num").toString(), QString("2 bis"));
        QCOMPARE(list.sheet(2).service.value("num").toString(), QString("2"));
        ServiceFilter filter;
        filter.from = QDate(2020, 1, 1);
        filter.to = QDate(2030, 12, 31);
        filter.num = "2";
        ServiceResult result(list);
        result.search(filter);
        QStringList shown;
        for (int row = 0; row < result.count(); ++row)
            shown << result.value(row, "num").toString();
        QCOMPARE(shown, (QStringList{"2", "2 bis", "2 ter"}));
        QCOMPARE(sheetNumberText(7, 4), QString("7 (5)"));
        test::execOnOtherDesk({"DELETE FROM servizi WHERE id_servizio IN (100, 101)"});
    }

    // The numbers behind each chart, counted by hand; the cancelled
    // service 4 is never counted.
    void statistics()
    {
        StatisticsReader reader(connection());
        const ServiceStatistics s = reader.read(period());
        QCOMPARE(s.monthsByType, (QList<MonthTypeCount>{{"2026-01", "118", 2}, {"2026-02", "118", 1},
                                                        {"2026-02", "TRASPORTO", 1}}));
        QCOMPARE(s.missionsByColour, (QList<LabelCount>{{"VERDE", 1}, {"ROSSO", 1}, {NoColourCode, 1}}));
        QCOMPARE(s.kmByVehicle, (QList<LabelCount>{{"A1", 40}, {"A2", 20}}));
        // 1: 60 min; 2: 60 min across midnight; 3: 90 min from the call (no
        // departure), NERI in two seats counted once.
        QCOMPARE(s.minutesByVolunteer, (QList<LabelCount>{{"BIANCHI", 150}, {"GIALLI", 150}, {"NERI", 150},
                                                          {"ROSSI", 120}, {"VERDI", 120}}));
        QCOMPARE(ServiceStatistics::monthsOf(QDate(2025, 11, 30), QDate(2026, 2, 1)),
                 (QStringList{"2025-11", "2025-12", "2026-01", "2026-02"}));

        ServiceFilter vehicle = period();
        vehicle.mezzo = "A2";
        QCOMPARE(reader.read(vehicle).kmByVehicle, (QList<LabelCount>{{"A2", 20}}));

        QCOMPARE(hoursByVolunteerCsv({{"ROSSI, MARIO", 90}}),
                 QString("Volontario,Minuti,Ore\n\"ROSSI, MARIO\",90,1.50\n"));
        // A name a spreadsheet would run as a formula is written as text.
        QCOMPARE(kmByVehicleCsv({{"=HYPERLINK(\"http://x\")", 5}, {"-A2", 7}}),
                 QString("Mezzo,Km\n\"'=HYPERLINK(\"\"http://x\"\")\",5\n'-A2,7\n"));
    }
};

QTEST_GUILESS_MAIN(ServiceListTest)
#include "test_services_list.moc"
