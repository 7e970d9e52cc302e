// Measures the conversion engine of Transmira on a synthetic version-4
// register (services with their transported persons) against the same
// mapping written as plain INSERT ... SELECT statements run by the raw client
// on the same server, and checks that both give the same tables.
//   quadrillo-bench-convert --host H --port P --user U [--services N] [--batch ROWS]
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
QTextStream out(stdout);

// Both conversions read this one source catalog and each writes its own target, so neither run
// sees the rows of the other.
const QString Old = QStringLiteral("bench_qmt_4");
const QString Engine = QStringLiteral("bench_conv_5");
const QString Raw = QStringLiteral("bench_raw_5");

// Runs one statement whose result is not needed and turns a failure into a DbError carrying the
// SQL, which main prints.
void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().text(), sql);
}

// Returns the first column of the first row. A query without rows gives an invalid QVariant, which
// converts to 0, while a failed query throws.
QVariant scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().text(), sql);
    return q.next() ? q.value(0) : QVariant();
}

// LIMIT 0 makes the server describe the result without sending a row, so the names come back in
// table order even when the table is empty.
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
    // Dropping the old catalog first lets a register of another size be replaced without leftover
    // rows.
    exec(db, QStringLiteral("DROP DATABASE IF EXISTS ") + Old);
    runSqlScript(db, creationScript(Old, readScriptFile(QStringLiteral(QUADRILLO_SOURCE_DIR "/wizard/sample/db_qmt_4_schema.sql"))));
    // The seq_1_to_N table is MariaDB's built-in number sequence, so the server makes all rows
    // itself in one statement. Every varying value derives from seq, which makes the register
    // identical at each run: service 7 is a '118' (7 % 5 = 2) with no cost, dated 2015-01-08 and
    // with a note, while service 8 is a 'TRASPORTO' costing 40.5. A remainder such as "% 5" has a
    // space after the sign, so arg() does not take it for a placeholder.
    exec(db, QStringLiteral(
        "INSERT INTO %1.servizi (num, tipo, cliente, oper118, num118, bolla, stato, luogo, luogo_citta, motivo, destinaz, "
        "destinaz_citta, cs, autista, milite, milite2, centralino, ora_posto, ora_caric, ora_dest, ora_lib, km, mezzo, "
        "trasp_a, trasp_r, data_serv, ora_serv, ora_part, cod_stato, cod_serv, ora_rientro, ora_fine, note, deleted, costo, "
        "num_fatt, data_fatt, pagato, riferimenti, bolla2, dae, msa, msaonb, eli, vvf, poliz, vnote, msb, luogo_partenza) "
        "SELECT seq, IF(seq % 5 < 3, '118', 'TRASPORTO'), 'CENTRALE 118 FORLÌ', CONCAT('OP', seq % 9), CONCAT('M', seq), "
        "CONCAT('B', seq % 1000), 'REGOLARE', CONCAT('VIA DELL''ARCO ', seq % 300), 'FORLÌ', 'MALORE', "
        "'OSPEDALE MORGAGNI', 'FORLÌ', 'ROSSI MARIO', 'NICCOLÒ BERTÈ', 'BIANCHI ANNA', NULL, 'VERDI PAOLO', "
        "'10.12', '10.25', '10.40', '10.55', seq % 80, CONCAT('A', seq % 30), 'GIALLO', 'VERDE', "
        "DATE_ADD('2015-01-01', INTERVAL seq % 3650 DAY), '10.05', '10.07', 1, 1 + seq % 9, '11.10', '11.15', "
        "IF(seq % 7 = 0, 'Paziente collaborante, però agitato', NULL), 0, IF(seq % 5 < 3, NULL, 40.5), "
        "NULL, NULL, 0, NULL, NULL, 'False', 'False', 'False', 'False', 'False', 'False', 'False', 'False', 'SEDE' "
        "FROM %1.seq_1_to_%2").arg(Old).arg(services));
    // The person takes the same seq as num, which is what ties it to its service. Multiples of 20
    // are skipped, so 1000000 services give 950000 persons.
    exec(db, QStringLiteral(
        "INSERT INTO %1.trasport (num, nominativo, indirizzo, cap, paese, datan, socio) "
        "SELECT seq, CONCAT('TRASPORTATO ', seq, ' GÀLLI'), 'VIA ROMA 1', 47121, 'FORLÌ', "
        "DATE_ADD('1930-01-01', INTERVAL seq % 25000 DAY), seq % 2 FROM %1.seq_1_to_%2 WHERE seq % 20 <> 0").arg(Old).arg(services));
}

// Linux reports ru_maxrss in kilobytes, hence the division by 1024. It is the highest value since
// the process started, and RUSAGE_SELF leaves out the raw client, which is a child process.
double peakResidentMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Wall time of one raw client session running the script, in seconds.
double rawClient(const ConnectionSettings &server, const QString &script)
{
    // The folder and the options file in it are deleted when this object goes out of scope, also
    // when the function throws, so the password does not stay on disk.
    QTemporaryDir dir;
    const QString options = dir.filePath(QStringLiteral("client.cnf"));
    QFile file(options);
    file.open(QIODevice::WriteOnly);
    // Access is limited to the owner before the password is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\n")
                   .arg(server.host).arg(server.port).arg(server.user, server.password).toUtf8());
    // Closing flushes the text to disk; the client would otherwise read an incomplete options
    // file.
    file.close();
    // Started after the options file is ready, so the time covers launching the client, connecting
    // and running the script.
    QElapsedTimer clock;
    clock.start();
    QProcess client;
    // The options file keeps the password off the command line, where other users could see it in
    // the process list. The client accepts --defaults-extra-file only as its first argument. Raw
    // is the default database, so unqualified table names in the script mean that catalog.
    client.start(QFile::exists(QStringLiteral("/usr/bin/mariadb")) ? QStringLiteral("/usr/bin/mariadb") : QStringLiteral("mysql"),
                 {QStringLiteral("--defaults-extra-file=") + options, QStringLiteral("--batch"), Raw});
    client.waitForStarted();
    client.write(script.toUtf8());
    // The client reads statements until its input ends. Without this it would keep waiting for
    // more, and the unlimited wait below would never return.
    client.closeWriteChannel();
    client.waitForFinished(-1);
    if (client.exitCode() != 0)
        throw Error(QString::fromUtf8(client.readAllStandardError()));
    return clock.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const ServerOptions server;
    server.addTo(options);
    const QCommandLineOption servicesOption(QStringLiteral("services"), QStringLiteral("Services of the register."),
                                            QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption batchOption(QStringLiteral("batch"), QStringLiteral("Rows per transaction."),
                                         QStringLiteral("rows"), QStringLiteral("1000"));
    options.addOptions({servicesOption, batchOption});
    options.process(app);
    const qint64 services = options.value(servicesOption).toLongLong();
    const ConnectionSettings settings = server.settings(options);

    try {
        QSqlDatabase db = ServerOptions::open(settings, QStringLiteral("admin"));
        const QVariant have = scalar(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                                        "WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = 'servizi'").arg(Old));
        // The count runs only when the table exists, since the || stops at a missing one; counting
        // it then would throw. A register of any other size is generated again, so the figures
        // always belong to the requested number.
        if (have.toInt() == 0 || scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1.servizi").arg(Old)).toLongLong() != services) {
            out << "Generating a version-4 register of " << services << " services..." << Qt::endl;
            generate(db, services);
        }
        const QString script = readScriptFile(QStringLiteral(QUADRILLO_SOURCE_DIR "/data/schema/database.sql"));
        // Both targets are rebuilt from the same script at every run. They start equal and empty,
        // which the comparison of checksums at the end depends on.
        for (const QString &catalog : {Engine, Raw}) {
            exec(db, QStringLiteral("DROP DATABASE IF EXISTS ") + catalog);
            runSqlScript(db, creationScript(catalog, script));
        }
        const qint64 transported = scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1.trasport").arg(Old)).toLongLong();
        out << "Register: " << services << " services, " << transported << " transported persons" << Qt::endl;

        // The engine, on two connections as the wizard has them.
        ConnectionSettings oldLogin = settings, newLogin = settings;
        oldLogin.catalog = Old;
        newLogin.catalog = Engine;
        QSqlDatabase oldDb = ServerOptions::open(oldLogin, QStringLiteral("old"));
        // A database name takes effect only when a connection opens, so each connection is closed,
        // given its catalog and opened again below.
        oldDb.close();
        oldDb.setDatabaseName(Old);
        QSqlDatabase newDb = ServerOptions::open(newLogin, QStringLiteral("new"));
        newDb.close();
        newDb.setDatabaseName(Engine);
        if (!oldDb.open() || !newDb.open())
            throw DbError(oldDb.lastError().text() + newDb.lastError().text());
        wizard::ConversionHooks hooks;
        hooks.log = [](const QString &line) { out << "  " << line << Qt::endl; };
        wizard::Converter converter(oldDb, newDb, hooks);
        converter.setBatchRows(options.value(batchOption).toInt());
        QElapsedTimer clock;
        // Generating the register and creating the catalogs lie outside the measured time.
        clock.start();
        const wizard::ConversionResult result = converter.run({wizard::TableBox::Servizi, wizard::TableBox::Trasportati});
        const double engineSeconds = clock.nsecsElapsed() / 1e9;
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        // User and system time are added, with the microseconds scaled to seconds. The count runs
        // from the start of the process, so it includes the preparation above, but not the work
        // done inside the server.
        const double engineCpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
                                 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        // A stopped conversion leaves incomplete tables, so it ends the program with its message
        // instead of being timed and compared.
        if (result.stopped)
            throw Error(result.stopMessage);

        // The same mapping as plain statements of the raw client.
        QStringList serviceColumns = columns(newDb, QStringLiteral("servizi"));
        // Both ids are left out of the raw INSERT, so the server fills them with the column
        // defaults. The remaining names serve for the INSERT and for the SELECT, so each must
        // exist in the version-4 table too.
        serviceColumns.removeAll(QStringLiteral("id_servizio"));
        serviceColumns.removeAll(QStringLiteral("id_fattura"));
        const QString list = serviceColumns.join(QStringLiteral(", "));
        // Services go in first because the second statement looks up their new ids. MIN makes the
        // lookup return a single id even if several services share a num, and NULL if none has it.
        // Passing both texts in one arg() call fills the placeholders in a single pass.
        const QString rawScript = QStringLiteral(
            "INSERT INTO servizi (%2) SELECT %2 FROM %1.servizi ORDER BY id_servizio;\n"
            "INSERT INTO trasport (id, id_servizio, num, nominativo, indirizzo, cap, paese, datan, socio) "
            "SELECT t.id, (SELECT MIN(s.id_servizio) FROM servizi s WHERE s.num = t.num), t.num, t.nominativo, "
            "t.indirizzo, t.cap, t.paese, t.datan, t.socio FROM %1.trasport t ORDER BY t.id;\n").arg(Old, list);
        const double rawSeconds = rawClient(settings, rawScript);

        bool same = true;
        for (const QString &table : {QStringLiteral("servizi"), QStringLiteral("trasport")}) {
            QSqlQuery sums(db);
            // The server answers with one row per table, the checksum in the second column. If the
            // statement fails, the list stays empty and the size test reports a difference.
            sums.exec(QStringLiteral("CHECKSUM TABLE %1.%3, %2.%3").arg(Engine, Raw, table));
            QList<qint64> values;
            while (sums.next())
                values << sums.value(1).toLongLong();
            same = same && values.size() == 2 && values.at(0) == values.at(1);
        }

        // For example, 30 s for the engine against 20 s for the raw client gives 1.50, which meets
        // the target of 2.
        const double ratio = engineSeconds / rawSeconds;
        const double memory = peakResidentMegabytes();
        out << Qt::endl << "| Figure | Engine | Raw client | Ratio | Target | |" << Qt::endl
            << "|---|---|---|---|---|---|" << Qt::endl
            << QStringLiteral("| Converting services and transported persons | %1 s | %2 s | %3 | ≤ 2 | %4 |")
                   .arg(engineSeconds, 0, 'f', 1).arg(rawSeconds, 0, 'f', 1).arg(ratio, 0, 'f', 2)
                   .arg(ratio <= 2 ? QStringLiteral("met") : QStringLiteral("not met"))
            << Qt::endl
            << QStringLiteral("| Peak resident memory of the engine's process | %1 MB | — | — | < 200 MB | %2 |")
                   .arg(memory, 0, 'f', 0).arg(memory < 200 ? QStringLiteral("met") : QStringLiteral("not met"))
            << Qt::endl
            << QStringLiteral("CPU time of the engine's own process: %1 s").arg(engineCpu, 0, 'f', 1) << Qt::endl
            << "Same tables on both sides: " << (same ? "yes" : "NO") << Qt::endl;
        // The exit status tells only whether the tables agree; a missed target shows in the
        // printed table and still returns 0.
        return same ? 0 : 1;
    } catch (const DbError &e) {
        out << e.message() << Qt::endl << e.statement().left(300) << Qt::endl;
    } catch (const Error &e) {
        out << e.message() << Qt::endl;
    }
    // Reached only after one of the exceptions above has been printed.
    return 1;
}
