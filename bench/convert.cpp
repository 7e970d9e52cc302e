// Measures the conversion engine of Transmira on a synthetic version-4
// register (services with their transported persons, one service in a
// thousand repeating the number before it) against the same mapping written
// as plain INSERT ... SELECT statements run by the raw client on the same
// server, both with the bulk-load flag that skips the change counters, and
// checks that both give the same tables. The two sides take turns, round
// after round, each on freshly created catalogs.
//   quadrillo-bench-convert --host H --port P --user U [--services N] [--batch ROWS] [--rounds R] [--program-path]
// The server password is read from QUADRILLO_DB_PASSWORD. The version-4
// catalog (bench_qmt_4) is kept between runs when it holds N services.
#include "data/Errors.h"
#include "data/ScriptRunner.h"
#include "data/ServerOptions.h"
#include "wizard/Conversion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

using namespace quadrillo;

namespace {
// Times two ways of filling the same version-5 tables and fails when their contents differ. main()
// makes sure the source catalog holds the wanted number of services, builds one SQL script from
// the columns of a fresh target, then lets rawClient() run it in a child process and runEngine()
// drive the converter over two connections. Each side writes to its own catalog, and sameTables()
// compares the two before freshCatalogs() drops them for the next round. Failures travel as
// exceptions to main(), which turns them into exit code 1.
QTextStream out(stdout);

const QString Old = QStringLiteral("bench_qmt_4");
const QString Engine = QStringLiteral("bench_conv_5");
const QString Raw = QStringLiteral("bench_raw_5");

// The error carries the statement with it, so main() can print what the server refused. Passing
// the handle by value shares the connection, it does not open another.
void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().text(), sql);
}

// Gives the first column of the first row, or an invalid QVariant when there is no row, which
// toInt() and toLongLong() turn into 0.
QVariant scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().text(), sql);
    return q.next() ? q.value(0) : QVariant();
}

// LIMIT 0 fetches no rows yet still describes the result, so the names come in the order of the
// table's columns.
QStringList columns(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table)))
        throw DbError(q.lastError().text(), table);
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i);
    return names;
}

// A version-4 register of `services` services over ten years, with a
// transported person for 19 services in 20, and accented names.
void generate(QSqlDatabase db, qint64 services)
{
    exec(db, QStringLiteral("DROP DATABASE IF EXISTS ") + Old);
    runSqlScript(db, creationScript(Old, readScriptFile(QStringLiteral(QUADRILLO_SOURCE_DIR "/wizard/sample/db_qmt_4_schema.sql"))));
    // Every modulo sign is followed by a space, so arg() fills only %1 and %2 and leaves the
    // arithmetic alone. Service 1000 takes number 999 again, which leaves 1000 unused: a million
    // services hold 1000 such repeats. The type and the cost test the same remainder of five, so a
    // '118' row has a NULL cost and a 'TRASPORTO' row 40.5. seq_1_to_N is a virtual table of
    // MariaDB's Sequence engine and needs no filling.
    exec(db, QStringLiteral(
        "INSERT INTO %1.servizi (num, tipo, cliente, oper118, num118, bolla, stato, luogo, luogo_citta, motivo, destinaz, "
        "destinaz_citta, cs, autista, milite, milite2, centralino, ora_posto, ora_caric, ora_dest, ora_lib, km, mezzo, "
        "trasp_a, trasp_r, data_serv, ora_serv, ora_part, cod_stato, cod_serv, ora_rientro, ora_fine, note, deleted, costo, "
        "num_fatt, data_fatt, pagato, riferimenti, bolla2, dae, msa, msaonb, eli, vvf, poliz, vnote, msb, luogo_partenza) "
        "SELECT IF(seq % 1000 = 0, seq - 1, seq), IF(seq % 5 < 3, '118', 'TRASPORTO'), 'CENTRALE 118 FORLÌ', CONCAT('OP', seq % 9), CONCAT('M', seq), "
        "CONCAT('B', seq % 1000), 'REGOLARE', CONCAT('VIA DELL''ARCO ', seq % 300), 'FORLÌ', 'MALORE', "
        "'OSPEDALE MORGAGNI', 'FORLÌ', 'ROSSI MARIO', 'NICCOLÒ BERTÈ', 'BIANCHI ANNA', NULL, 'VERDI PAOLO', "
        "'10.12', '10.25', '10.40', '10.55', seq % 80, CONCAT('A', seq % 30), 'GIALLO', 'VERDE', "
        "DATE_ADD('2015-01-01', INTERVAL seq % 3650 DAY), '10.05', '10.07', 1, 1 + seq % 9, '11.10', '11.15', "
        "IF(seq % 7 = 0, 'Paziente collaborante, però agitato', NULL), 0, IF(seq % 5 < 3, NULL, 40.5), "
        "NULL, NULL, 0, NULL, NULL, 'False', 'False', 'False', 'False', 'False', 'False', 'False', 'False', 'SEDE' "
        "FROM %1.seq_1_to_%2").arg(Old).arg(services));
    // Each multiple of 1000 is also a multiple of 20, so the numbers left unused above get no
    // person and every num written here has a service. With 1000 services this writes 950 rows.
    exec(db, QStringLiteral(
        "INSERT INTO %1.trasport (num, nominativo, indirizzo, cap, paese, datan, socio) "
        "SELECT seq, CONCAT('TRASPORTATO ', seq, ' GÀLLI'), 'VIA ROMA 1', 47121, 'FORLÌ', "
        "DATE_ADD('1930-01-01', INTERVAL seq % 25000 DAY), seq % 2 FROM %1.seq_1_to_%2 WHERE seq % 20 <> 0").arg(Old).arg(services));
}

// Linux reports ru_maxrss in kilobytes, hence the division. It is the highest value since the
// process began and never falls, so a reading also covers whatever ran before it. The raw client's
// child process is not counted.
double peakResidentMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Wall time of one raw client session running the script, in seconds.
double rawClient(const ConnectionSettings &server, const QString &script)
{
    // The password goes through an option file because a command line shows up in process lists.
    // The directory and the file are removed when dir goes out of scope, also on a throw.
    QTemporaryDir dir;
    const QString options = dir.filePath(QStringLiteral("client.cnf"));
    QFile file(options);
    file.open(QIODevice::WriteOnly);
    // The file is narrowed to its owner before the password is written into it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\n")
                   .arg(server.host).arg(server.port).arg(server.user, server.password).toUtf8());
    file.close();
    // The clock takes in the client's start and login as well as the statements, but not the
    // writing of the option file.
    QElapsedTimer clock;
    clock.start();
    QProcess client;
    // The client accepts --defaults-extra-file only as its first argument. Raw as the default
    // database lets the script name its target tables without a catalog.
    client.start(QFile::exists(QStringLiteral("/usr/bin/mariadb")) ? QStringLiteral("/usr/bin/mariadb") : QStringLiteral("mysql"),
                 {QStringLiteral("--defaults-extra-file=") + options, QStringLiteral("--batch"), Raw});
    client.waitForStarted();
    client.write(script.toUtf8());
    // End of input is what makes the client finish; without it the unlimited wait below would not
    // return.
    client.closeWriteChannel();
    client.waitForFinished(-1);
    // In batch mode the client stops at the first failing statement with a non-zero code, so a
    // half-run script gives an exception and not a time.
    if (client.exitCode() != 0)
        throw Error(QString::fromUtf8(client.readAllStandardError()));
    return clock.nsecsElapsed() / 1e9;
}

// Creates (again) the two version-5 catalogs of one round.
void freshCatalogs(QSqlDatabase db, const QString &script)
{
    // One script builds both catalogs, so their tables have the same columns in the same order, as
    // the checksum comparison needs.
    for (const QString &catalog : {Engine, Raw}) {
        exec(db, QStringLiteral("DROP DATABASE IF EXISTS ") + catalog);
        runSqlScript(db, creationScript(catalog, script));
    }
}

// The engine on two connections as the wizard has them; wall seconds.
double runEngine(const ConnectionSettings &settings, int batch, bool serverCopy, QStringList &log)
{
    ConnectionSettings oldLogin = settings, newLogin = settings;
    oldLogin.catalog = Old;
    newLogin.catalog = Engine;
    QSqlDatabase oldDb = ServerOptions::open(oldLogin, QStringLiteral("old"));
    oldDb.close();
    oldDb.setDatabaseName(Old);
    QSqlDatabase newDb = ServerOptions::open(newLogin, QStringLiteral("new"));
    newDb.close();
    newDb.setDatabaseName(Engine);
    if (!oldDb.open() || !newDb.open())
        throw DbError(oldDb.lastError().text() + newDb.lastError().text());
    // SET NAMES holds for one session, so it has to follow the reopening above; sent earlier, it
    // would be lost with the closed session.
    QSqlQuery(oldDb).exec(QStringLiteral("SET NAMES utf8mb4"));
    QSqlQuery(newDb).exec(QStringLiteral("SET NAMES utf8mb4"));
    wizard::ConversionHooks hooks;
    QElapsedTimer since;
    since.start();
    // Both hooks hold log and since by reference, so the converter must not outlive this call.
    // Their seconds count from since, which starts slightly before the timed run.
    hooks.log = [&log, &since](const QString &line) { log << QStringLiteral("%1 s: ").arg(since.nsecsElapsed() / 1e9, 0, 'f', 2) + line; };
    hooks.status = [&log, &since](const QString &line) { log << QStringLiteral("%1 s: ").arg(since.nsecsElapsed() / 1e9, 0, 'f', 2) + line; };
    wizard::Converter converter(oldDb, newDb, hooks);
    converter.setBatchRows(batch);
    converter.setServerCopy(serverCopy);
    // Only run() is timed: opening the connections and setting up the converter stay outside.
    QElapsedTimer clock;
    clock.start();
    const wizard::ConversionResult result = converter.run({wizard::TableBox::Servizi, wizard::TableBox::Trasportati});
    const double seconds = clock.nsecsElapsed() / 1e9;
    // A run that stopped or skipped rows did less work than the raw client, so it ends the
    // benchmark and its time is not reported.
    if (result.stopped)
        throw Error(result.stopMessage);
    if (result.skipped() > 0)
        throw Error(QStringLiteral("the engine skipped %1 rows").arg(result.skipped()));
    return seconds;
}

// CHECKSUM TABLE answers with one row per table, the checksum in column 1, so one statement per
// table name brings both sides' values together.
bool sameTables(QSqlDatabase db)
{
    bool same = true;
    for (const QString &table : {QStringLiteral("servizi"), QStringLiteral("trasport")}) {
        QSqlQuery sums(db);
        sums.exec(QStringLiteral("CHECKSUM TABLE %1.%3, %2.%3").arg(Engine, Raw, table));
        QList<qint64> values;
        while (sums.next())
            values << sums.value(1).toLongLong();
        // A failed statement yields no rows, and the size test then gives false before at() could
        // read past the end.
        same = same && values.size() == 2 && values.at(0) == values.at(1);
    }
    return same;
}

// User plus system time of this process alone: the work of the server and of the raw client's
// child process does not appear in it.
double cpuSeconds()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace

// Exit code 0 means that the tables matched in every comparison; a difference or an exception
// gives 1. The targets for time and memory are only printed and do not change the code.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    const QCommandLineOption servicesOption(QStringLiteral("services"), QStringLiteral("Services of the register."),
                                            QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption batchOption(QStringLiteral("batch"), QStringLiteral("Rows per chunk and transaction."),
                                         QStringLiteral("rows"), QStringLiteral("1000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds of both sides, in turn."),
                                          QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption programOption(QStringLiteral("program-path"),
                                           QStringLiteral("Also time the copy through the program (as between two servers)."));
    const ConnectionSettings settings =
        ServerOptions().process(options, {servicesOption, batchOption, roundsOption, programOption}, app);
    const qint64 services = options.value(servicesOption).toLongLong();
    const int batch = options.value(batchOption).toInt();
    // Zero, a negative number or text that is no number still gives one round, so last() and the
    // ratio of the sums below have values to work on.
    const int rounds = qMax(1, options.value(roundsOption).toInt());

    try {
        QSqlDatabase db = ServerOptions::open(settings, QStringLiteral("admin"));
        // Asks for the table first, since counting the rows of a missing one would throw; the ||
        // below skips the count when the table is absent.
        const QVariant have = scalar(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                                        "WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = 'servizi'").arg(Old));
        // The row count is the only test of the kept catalog. After a change to generate() it has
        // to be dropped by hand, or the same N goes on using the old rows.
        if (have.toInt() == 0 || scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1.servizi").arg(Old)).toLongLong() != services) {
            out << "Generating a version-4 register of " << services << " services..." << Qt::endl;
            generate(db, services);
        }
        const QString script = readScriptFile(QStringLiteral(QUADRILLO_SOURCE_DIR "/data/schema/database.sql"));
        const qint64 transported = scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1.trasport").arg(Old)).toLongLong();
        out << "Register: " << services << " services, " << transported << " transported persons" << Qt::endl;

        // The same mapping as plain statements of the raw client, with the
        // flag the engine sets: the services' columns after id_fattura and
        // the place of each among the services of its number, the
        // transported persons on the lowest id_servizio of their number.
        freshCatalogs(db, script);
        // Reads a target table, so the catalogs must exist by now. The names that remain serve
        // both sides of the INSERT, with "o." in front for the old table, so each must exist there
        // too.
        QStringList serviceColumns = columns(db, Raw + QStringLiteral(".servizi"));
        for (const char *skipped : {"id_servizio", "id_fattura", "num_repeat"})
            serviceColumns.removeAll(QLatin1String(skipped));
        const QString list = serviceColumns.join(QStringLiteral(", "));
        // When two services share number 999, ROW_NUMBER() - 1 gives them places 0 and 1 in id
        // order; a number held once has no row in r, and COALESCE makes its place 0. The services
        // go in by old id because id_servizio is left for the server to assign, and another order
        // would change the checksum. The flag is a session variable, so each client session has to
        // set it again.
        const QString rawScript = QStringLiteral(
            "SET @quadrillo_bulk_load = 1;\n"
            "INSERT INTO servizi (%2, num_repeat) SELECT %3, COALESCE(r.place, 0) FROM %1.servizi o LEFT JOIN "
            "(SELECT id_servizio, ROW_NUMBER() OVER (PARTITION BY num ORDER BY id_servizio) - 1 AS place "
            "FROM %1.servizi WHERE num IN (SELECT num FROM %1.servizi GROUP BY num HAVING COUNT(*) > 1)) r "
            "ON r.id_servizio = o.id_servizio ORDER BY o.id_servizio;\n"
            "INSERT INTO trasport (id, id_servizio, num, nominativo, indirizzo, cap, paese, datan, socio) "
            "SELECT t.id, (SELECT MIN(s.id_servizio) FROM servizi s WHERE s.num = t.num), t.num, t.nominativo, "
            "t.indirizzo, t.cap, t.paese, t.datan, t.socio FROM %1.trasport t ORDER BY t.id;\n")
                                      .arg(Old, list, QStringLiteral("o.") + serviceColumns.join(QStringLiteral(", o.")));

        QList<double> engineTimes, rawTimes;
        bool same = true;
        QStringList log;
        // Taken after any generating of the register, so the difference covers the rounds alone,
        // including what this process spends on recreating and comparing catalogs.
        const double cpuBefore = cpuSeconds();
        for (int round = 0; round < rounds; ++round) {
            // Round 0 uses the catalogs created above for reading the columns.
            if (round > 0)
                freshCatalogs(db, script);
            // The two sides take turns in opposite order from round to round.
            if (round % 2 == 0) {
                rawTimes << rawClient(settings, rawScript);
                // Cleared before each engine run, so the lines printed after the loop are those of
                // the last round.
                log.clear();
                engineTimes << runEngine(settings, batch, true, log);
            } else {
                log.clear();
                engineTimes << runEngine(settings, batch, true, log);
                rawTimes << rawClient(settings, rawScript);
            }
            // Has to run after both sides and before the next round drops the catalogs.
            const bool sameNow = sameTables(db);
            same = same && sameNow;
            out << QStringLiteral("Round %1: engine %2 s, raw client %3 s, ratio %4, same tables: %5")
                       .arg(round + 1).arg(engineTimes.last(), 0, 'f', 1).arg(rawTimes.last(), 0, 'f', 1)
                       .arg(engineTimes.last() / rawTimes.last(), 0, 'f', 2).arg(sameNow ? "yes" : "NO")
                << Qt::endl;
        }
        const double engineCpu = cpuSeconds() - cpuBefore;
        for (const QString &line : std::as_const(log))
            out << "  " << line << Qt::endl;
        // Read before the optional run through the program, whose memory would otherwise count in
        // this figure.
        const double memory = peakResidentMegabytes();
        const auto sum = [](const QList<double> &times) {
            double total = 0;
            for (double t : times)
                total += t;
            return total;
        };
        // Divides the totals, so longer rounds weigh more: engine 10 s and 30 s against raw 10 s
        // and 20 s give 40 / 30 = 1.33, where the mean of the two ratios would be 1.25.
        const double ratio = sum(engineTimes) / sum(rawTimes);
        out << Qt::endl << "| Figure | Engine | Raw client | Ratio | Target | |" << Qt::endl
            << "|---|---|---|---|---|---|" << Qt::endl
            << QStringLiteral("| Converting services and transported persons (sum of %1 rounds) | %2 s | %3 s | %4 | ≤ 1.3 | %5 |")
                   .arg(rounds).arg(sum(engineTimes), 0, 'f', 1).arg(sum(rawTimes), 0, 'f', 1).arg(ratio, 0, 'f', 2)
                   .arg(ratio <= 1.3 ? QStringLiteral("met") : QStringLiteral("not met"))
            << Qt::endl
            << QStringLiteral("| Peak resident memory of the engine's process | %1 MB | — | — | < 200 MB | %2 |")
                   .arg(memory, 0, 'f', 0).arg(memory < 200 ? QStringLiteral("met") : QStringLiteral("not met"))
            << Qt::endl
            << QStringLiteral("CPU time of the engine's own process, all rounds: %1 s").arg(engineCpu, 0, 'f', 1) << Qt::endl
            << "Same tables on both sides: " << (same ? "yes" : "NO") << Qt::endl;

        if (options.isSet(programOption)) {
            // Through the program, as between two servers (text INSERTs).
            freshCatalogs(db, script);
            log.clear();
            // The false turns the server copy off; this comparison stays out of the table above
            // but still counts for the exit code.
            const double program = runEngine(settings, batch, false, log);
            const double raw = rawClient(settings, rawScript);
            const bool sameNow = sameTables(db);
            same = same && sameNow;
            out << QStringLiteral("Through the program (two-server path): %1 s, raw client %2 s, ratio %3, same tables: %4")
                       .arg(program, 0, 'f', 1).arg(raw, 0, 'f', 1).arg(program / raw, 0, 'f', 2).arg(sameNow ? "yes" : "NO")
                << Qt::endl
                << QStringLiteral("Peak resident memory with it: %1 MB").arg(peakResidentMegabytes(), 0, 'f', 0) << Qt::endl;
        }
        return same ? 0 : 1;
    } catch (const DbError &e) {
        // The statement is cut to 300 characters because the INSERT texts here run long.
        out << e.message() << Qt::endl << e.statement().left(300) << Qt::endl;
    } catch (const Error &e) {
        out << e.message() << Qt::endl;
    }
    return 1;
}
