/*
 * Loads a backup file into a newly created database through the external client program, then
 * measures the tables and reports whether the copy matches. start() makes its checks, creates the
 * database and launches the process; from there the process signals lead to onFinished() or
 * fail(), and both end by emitting finished(). m_done is false only between the launch and that
 * report. One named connection from session() serves the existence check, the creation, the
 * measuring and the dropping.
 */
#include "admin/DatabaseRestore.h"

#include "data/Errors.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

namespace quadrillo {

namespace {
// Puts backticks round a name without doubling a backtick inside it, so names have to pass
// isPlainName() first: the comparisons check the tables, start() checks both schemas.
QString quoted(const QString &name)
{
    return u'`' + name + u'`';
}

QSqlQuery run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().text(), sql, false, q.lastError().nativeErrorCode().toInt());
    return q;
}

// A table's rows and CHECKSUM TABLE.
void measureCopy(QSqlDatabase db, const QString &schema, const QString &name, qint64 &rows, QVariant &checksum)
{
    const QString table = quoted(schema) + u'.' + quoted(name);
    QSqlQuery count = run(db, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    rows = count.next() ? count.value(0).toLongLong() : 0;
    QSqlQuery sum = run(db, QStringLiteral("CHECKSUM TABLE ") + table);
    // CHECKSUM TABLE answers with the table's name in column 0 and the checksum in column 1.
    // Without a row the checksum is an invalid QVariant, which same() compares as empty text.
    checksum = sum.next() ? sum.value(1) : QVariant();
}
} // namespace

QList<TableComparison> compareDatabases(QSqlDatabase db, const QString &source, const QString &copy)
{
    const QStringList names = schemaTables(db, source, true);
    const QStringList copied = schemaTables(db, copy, false);
    QList<TableComparison> result;
    for (const QString &name : names) {
        if (!isPlainName(name))
            continue;
        TableComparison t;
        t.table = name;
        measureCopy(db, source, name, t.sourceRows, t.sourceChecksum);
        // A table absent from the copy keeps restoredRows at -1, which same() rejects. The walk
        // follows the source's names, so a table found only in the copy gets no entry.
        if (copied.contains(name))
            measureCopy(db, copy, name, t.restoredRows, t.restoredChecksum);
        result << t;
    }
    return result;
}

QList<TableComparison> compareWithFigures(QSqlDatabase db, const QList<TableFigures> &figures, const QString &copy)
{
    const QStringList copied = schemaTables(db, copy, false);
    QList<TableComparison> result;
    for (const TableFigures &f : figures) {
        if (!isPlainName(f.table))
            continue;
        TableComparison t;
        t.table = f.table;
        t.sourceRows = f.rows;
        t.sourceChecksum = f.checksum;
        // With this flag set, same() asks only that the table exists in the copy; the rows and
        // checksum measured below are not held against the recorded ones.
        t.writtenDuringBackup = f.writtenDuringBackup;
        if (copied.contains(f.table))
            measureCopy(db, copy, f.table, t.restoredRows, t.restoredChecksum);
        result << t;
    }
    return result;
}

QStringList comparisonLines(const QList<TableComparison> &tables, ComparedWith with)
{
    QStringList lines;
    if (with == ComparedWith::LiveDatabase)
        lines << QStringLiteral("Backup senza conteggi propri (di una versione precedente): confrontato con il "
                                "database attuale, che può essere cambiato dopo il backup.");
    int equal = 0;
    for (const TableComparison &t : tables) {
        if (t.same()) {
            // A table written during the backup also lands here when its copy exists: it raises
            // the count of equal tables and still gets a line of its own.
            ++equal;
            if (t.writtenDuringBackup)
                lines << QStringLiteral("Tabella %1: scritta durante il backup, non confrontabile").arg(t.table);
        } else if (t.restoredRows < 0) {
            lines << QStringLiteral("Tabella %1: mancante nel ripristino").arg(t.table);
        } else {
            // With 120 source rows and 118 restored ones this reads "righe 120 / 118". Both
            // checksums go into one arg() call, so neither text is searched for place markers.
            lines << QStringLiteral("Tabella %1: righe %2 / %3, checksum %4 / %5")
                         .arg(t.table)
                         .arg(t.sourceRows)
                         .arg(t.restoredRows)
                         .arg(t.sourceChecksum.toString(), t.restoredChecksum.toString());
        }
    }
    // Italian needs two forms of the same origin: "uguali al backup" but "diverse dal backup".
    // With 12 tables of which 10 are equal, the summary is "2 tabelle su 12 diverse dal backup."
    const QString origin = with == ComparedWith::Backup ? QStringLiteral("al backup") : QStringLiteral("all'origine");
    const QString from = with == ComparedWith::Backup ? QStringLiteral("dal backup") : QStringLiteral("dall'origine");
    lines << (equal == tables.size()
                  ? QStringLiteral("Tutte le %1 tabelle uguali %2 (righe e checksum).").arg(tables.size()).arg(origin)
                  : QStringLiteral("%1 tabelle su %2 diverse %3.").arg(tables.size() - equal).arg(tables.size()).arg(from));
    return lines;
}

DatabaseRestore::DatabaseRestore(QObject *parent) : QObject(parent)
{
    // Qt keeps connections in a registry by name, and adding a name already in use replaces the
    // old connection; the random part keeps this one apart.
    m_connectionName = QStringLiteral("restore-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    connect(&m_process, &QProcess::finished, this, &DatabaseRestore::onFinished);
    // QProcess does not emit finished() for a program that never started, so that case is reported
    // here. A crash does emit it and is left to onFinished().
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(QStringLiteral("Programma di ripristino non avviato: ") + m_process.errorString());
    });
}

DatabaseRestore::~DatabaseRestore()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // The wait delivers the process's finished() signal, so onFinished() can still take the
        // failure path and drop the half-loaded database before the connection is removed below.
        m_process.waitForFinished(3000);
    }
    if (QSqlDatabase::contains(m_connectionName)) {
        // The handle is a temporary that ends with this statement; removeDatabase() must not run
        // while a QSqlDatabase for the name is still held.
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QSqlDatabase DatabaseRestore::session() const
{
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
    // The account is read from m_settings only when the connection has to be opened, so start()
    // must fill m_settings before its first call to session().
    if (!db.isOpen()) {
        db.setHostName(m_settings.host);
        db.setPort(m_settings.port);
        db.setUserName(m_settings.user);
        db.setPassword(m_settings.password);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
        if (!db.open())
            throw Error(QStringLiteral("Collegamento con l'account %1 non riuscito: %2")
                            .arg(m_settings.user, db.lastError().text()));
    }
    return db;
}

void DatabaseRestore::start(const ExportSettings &settings, const QString &file, const QString &newDatabase)
{
    if (isRunning())
        throw Error(QStringLiteral("Un ripristino è già in corso."));
    if (!isPlainName(newDatabase))
        throw Error(QStringLiteral("Nome del nuovo database non valido (lettere, cifre e _): %1").arg(newDatabase));
    // Letter case is ignored because some servers treat names differing only in case as the same
    // database: "Registro" is refused when the source is "registro".
    if (!isPlainName(settings.database) || newDatabase.compare(settings.database, Qt::CaseInsensitive) == 0)
        throw Error(QStringLiteral("Il ripristino va in un database nuovo, non in %1.").arg(settings.database));
    const QFileInfo backup(file);
    if (!backup.isFile() || !backup.isReadable())
        throw Error(QStringLiteral("File di backup non trovato: %1").arg(file));
    const QString program = resolveClientProgram(settings.program);
    if (program.isEmpty())
        throw Error(QStringLiteral("Programma di ripristino non trovato: mariadb"));
    // The backup's own account of itself, before anything is created.
    const BackupFigures figures = readBackupFigures(backup.absoluteFilePath());
    // A backup without figures of its own passes both tests and is compared with the live source
    // database after loading.
    if (figures.present && !figures.complete)
        throw Error(QStringLiteral("Il file di backup %1 è incompleto: manca la parte finale scritta dal backup "
                                   "(file troncato).").arg(file));
    if (figures.present && !figures.intact)
        throw Error(QStringLiteral("Il file di backup %1 non è più quello scritto dal backup: il suo contenuto è "
                                   "cambiato (SHA-256 diverso).").arg(file));
    m_settings = settings;
    QSqlDatabase db = session();
    QSqlQuery exists(db);
    exists.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = :name"));
    exists.bindValue(QStringLiteral(":name"), newDatabase);
    if (!exists.exec() || !exists.next())
        throw DbError(exists.lastError().text(), exists.lastQuery());
    // fail() drops m_database, so the name must belong to a database created by this run. Going on
    // with an existing one would let a failed load delete it.
    if (exists.value(0).toInt() > 0)
        throw Error(QStringLiteral("Il database %1 esiste già: scegliere un nome nuovo.").arg(newDatabase));
    run(db, QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(quoted(newDatabase)));

    m_database = newDatabase;
    m_comparison.clear();
    m_figures = figures;
    // The client opens this file by name after it starts, so the member has to hold it until the
    // process has ended; fail() and onFinished() release it.
    m_options = clientOptionFile(settings.password);
    // The client accepts --defaults-extra-file only as the first argument, so the order of this
    // list matters.
    m_arguments = {QStringLiteral("--defaults-extra-file=") + m_options->fileName(),
                   QStringLiteral("--user=") + settings.user,
                   QStringLiteral("--host=") + settings.host,
                   QStringLiteral("--port=%1").arg(settings.port),
                   QStringLiteral("--default-character-set=utf8mb4"),
                   QStringLiteral("--batch"),
                   newDatabase};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password travels in the option file; an inherited MYSQL_PWD is kept out of the child's
    // environment.
    environment.remove(QStringLiteral("MYSQL_PWD"));
    m_process.setProcessEnvironment(environment);
    // The process reads the file itself as its standard input, so the backup is neither held in
    // memory nor redirected by a shell.
    m_process.setStandardInputFile(backup.absoluteFilePath());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Must come before the launch: a start that fails can be signalled from inside start(), and
    // fail() returns at once while m_done is true.
    m_done = false;
    m_process.start(program, m_arguments, QIODevice::ReadOnly);
}

void DatabaseRestore::onFinished(int exitCode, QProcess::ExitStatus status)
{
    const QString output = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
    // A crash has no usable exit code and is shown as -1. What the client wrote to standard error
    // follows the message after a blank line.
    if (status != QProcess::NormalExit || exitCode != 0) {
        fail(QStringLiteral("Ripristino non riuscito (code: %1)").arg(status == QProcess::NormalExit ? exitCode : -1)
             + (output.isEmpty() ? QString() : QStringLiteral("\n\n") + output));
        return;
    }
    try {
        m_comparison = m_figures.present ? compareWithFigures(session(), m_figures.tables, m_database)
                                         : compareDatabases(session(), m_settings.database, m_database);
    } catch (const Error &e) {
        // The load itself succeeded, so the database is kept when only the comparison fails.
        m_done = true;
        m_options.reset();
        emit finished(false, QStringLiteral("Ripristino eseguito in %1, ma il confronto non è riuscito: %2")
                                 .arg(m_database, e.message()),
                      {});
        return;
    }
    // Set before the signal, because receivers ask isRunning() while handling it: FrmDBDump
    // unlocks its restore button from there.
    m_done = true;
    m_options.reset();
    const QStringList lines = comparisonLines(m_comparison, comparedWith());
    bool same = true;
    // One differing table is enough to report failure, yet the restored database stays, and the
    // message carries the comparison lines.
    for (const TableComparison &t : m_comparison)
        same = same && t.same();
    const QString origin = m_figures.present ? QStringLiteral("quanto registrato dal backup") : m_settings.database;
    emit finished(same,
                  same ? (m_figures.present
                              ? QStringLiteral("Backup ripristinato in %1 e verificato: ogni tabella è uguale a "
                                               "quanto registrato dal backup.").arg(m_database)
                              : QStringLiteral("Backup ripristinato in %1 e verificato: ogni tabella è uguale a "
                                               "quella di %2.").arg(m_database, m_settings.database))
                       : QStringLiteral("Backup ripristinato in %1, ma diverso da %2:\n\n%3")
                             .arg(m_database, origin, lines.join(u'\n')),
                  lines);
}

// Ends a run that did not load. The m_done test lets just the first report through, so finished()
// is emitted once per run.
void DatabaseRestore::fail(const QString &message)
{
    if (m_done)
        return;
    m_done = true;
    m_options.reset();
    // A half restore does not stay behind.
    try {
        // An error while dropping is swallowed so that the operator still gets the message of the
        // original failure.
        run(session(), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(m_database)));
    } catch (const Error &) {
    }
    emit finished(false, message, {});
}

} // namespace quadrillo
