/*
 * Runs a database dump from settings to finished file, and finds the programs, account and rights
 * it needs. `start` checks its input, prepares a ".part" file and counts the tables on a pool
 * thread; the dump process starts only when that count is back. When the process ends well,
 * `onFinished` counts again, appends the figures and renames the part to the chosen name. Every
 * outcome after the start goes through `finish`, and `m_done` tells the late callbacks whether
 * there is still an export to go on with. `m_settings` and `m_tables` are kept so that both counts
 * look at the same tables.
 */
#include "admin/DatabaseExport.h"

#include "admin/BackupFigures.h"
#include "data/Errors.h"
#include "data/IniFile.h"
#include "data/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QUuid>

namespace quadrillo {

namespace {
// A value of a client option file: quoted, with its backslashes and quotes escaped.
QByteArray optionValue(const QString &text)
{
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslash
    // added for a quote would itself be doubled. So a"b\c becomes "a\"b\\c".
    QByteArray value = text.toUtf8();
    value.replace('\\', "\\\\");
    value.replace('"', "\\\"");
    return '"' + value + '"';
}

// The figures of the tables on a session of its own, on a thread of the
// pool (a large register takes a while to count); `done` gets them, or the
// error, on `context`'s thread, unless `context` has gone.
void measureInBackground(QObject *context, const ExportSettings &settings, const QStringList &tables,
                         std::function<void(const QList<TableFigures> &, const QString &error)> done)
{
    struct Measured {
        QList<TableFigures> figures;
        QString error;
    };
    // The pool takes a copyable function and a promise can only be moved, so the task holds it
    // through a shared pointer.
    auto promise = std::make_shared<QPromise<Measured>>();
    QFuture<Measured> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, settings, tables] {
        Measured result;
        // Connection names are global to the program, so a unique one keeps two counts from
        // replacing each other's connection.
        const QString name = QStringLiteral("backup-figures-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            // The connection is opened, used and closed on this one thread, as Qt requires. The
            // block around it destroys `db` before `removeDatabase`, which must not run while a
            // copy of the connection is alive.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            db.setHostName(settings.host);
            db.setPort(settings.port);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
            db.setDatabaseName(settings.database);
            try {
                if (!db.open())
                    throw DbError(db.lastError().text());
                result.figures = measureTables(db, settings.database, tables);
            } catch (const Error &e) {
                // The error travels as text in the result, since an exception cannot leave a pool
                // task; an empty text means the figures are good.
                result.error = e.message();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        promise->addResult(result);
        promise->finish();
    });
    // The watcher is a child of `context` and the connection below names `context` as receiver, so
    // if that object is destroyed the count still runs to its end but `done` is not called.
    auto *watcher = new QFutureWatcher<Measured>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        watcher->deleteLater();
        const Measured result = watcher->result();
        done(result.figures, result.error);
    });
    // Set after the connection is made, so that a count which is already over still reports.
    watcher->setFuture(future);
}
} // namespace

// The order comes from the table below and not from `groups`. Traportati before Servizi still
// gives the nine names of Servizi, with "trasport" once in second place. No groups give an empty
// list, which `start` takes as the whole database.
QStringList exportTables(const QList<ExportGroup> &groups)
{
    static const QList<QPair<ExportGroup, QStringList>> order = {
        {ExportGroup::Servizi,
         {QStringLiteral("servizi"), QStringLiteral("trasport"), QStringLiteral("bolle"), QStringLiteral("sequence"),
          QStringLiteral("tipo_serv"), QStringLiteral("stato"), QStringLiteral("codici_colore"),
          QStringLiteral("cliente"), QStringLiteral("park")}},
        {ExportGroup::Traportati, {QStringLiteral("trasport")}},
        {ExportGroup::Disponibilita,
         {QStringLiteral("orari_disponibilita_equipaggio"), QStringLiteral("orari_disponibilita_mezzi"),
          QStringLiteral("orari_presenza_personale")}},
        {ExportGroup::Personale,
         {QStringLiteral("personale"), QStringLiteral("vestiario"), QStringLiteral("vaccinazioni"),
          QStringLiteral("corsi"), QStringLiteral("sq_festivi"), QStringLiteral("sq_feriale")}},
        {ExportGroup::Soci, {QStringLiteral("soci"), QStringLiteral("soci_rinnovi"), QStringLiteral("soci_familiari")}},
    };
    QStringList tables;
    for (const auto &[group, names] : order)
        if (groups.contains(group))
            for (const QString &name : names)
                if (!tables.contains(name))
                    tables << name;
    return tables;
}

ExportSettings readExportSettings(const IniFile &ini, const ConnectionSettings &connection)
{
    auto value = [&](const char *section, const char *key) {
        return ini.exists() ? ini.value(QLatin1String(section), QLatin1String(key), QString()) : QString();
    };
    ExportSettings settings;
    settings.program = value("DBEXPORT", "MYSQLDUMP");
    settings.user = value("DBEXPORT", "USERNAME");
    settings.password = value("DBEXPORT", "PASSWORD");
    // Must be read before the fallback below fills in the connection's user, or the desk's account
    // would pass for one of the export's own.
    settings.ownAccount = !settings.user.isEmpty();
    // User and password fall back as a pair: a password configured without a user is dropped, and
    // a configured user with no password keeps the empty one.
    if (settings.user.isEmpty()) {
        settings.user = connection.user;
        settings.password = connection.password;
    }
    settings.host = value("DBEXPORT", "DB HOST");
    if (settings.host.isEmpty())
        settings.host = connection.host;
    // The port has no key in the export's section, so it is the connection's even when the host is
    // another.
    settings.port = connection.port;
    settings.database = value("DATABASE", "DATABASE NAME");
    if (settings.database.isEmpty())
        settings.database = connection.catalog;
    return settings;
}

QString resolveDumpProgram(const QString &configured)
{
    // A configured name is the only candidate: if it cannot be found the result is empty, and the
    // two default names are not tried in its place.
    QString name = configured.trimmed();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    QStringList candidates;
    if (name.isEmpty())
        candidates << QStringLiteral("mariadb-dump") << QStringLiteral("mysqldump");
    else
        candidates << name;
    for (const QString &candidate : candidates) {
        // A name with a slash is tested as a file where it stands; a bare one is searched on the
        // PATH.
        if (candidate.contains(u'/')) {
            const QFileInfo file(candidate);
            if (file.isFile() && file.isExecutable())
                return file.absoluteFilePath();
            continue;
        }
        const QString found = QStandardPaths::findExecutable(candidate);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString resolveClientProgram(const QString &configuredDump)
{
    // The resolved program is an absolute path even when the configured name was bare, so the
    // client is looked for beside a program found on the PATH too. Both client names are tried in
    // that folder before the PATH is searched at all.
    const QString dump = resolveDumpProgram(configuredDump);
    for (const char *name : {"mariadb", "mysql"}) {
        if (!dump.isEmpty()) {
            const QFileInfo beside(QFileInfo(dump).absoluteDir().filePath(QLatin1String(name)));
            if (beside.isFile() && beside.isExecutable())
                return beside.absoluteFilePath();
        }
    }
    for (const char *name : {"mariadb", "mysql"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Tries each right by using it on a short-lived connection. The first two conditions return at
// once, because the rest needs the account and puts the database name into SQL; the later ones are
// gathered, so that one message can list them all. It runs on the caller's thread, which waits for
// the server.
QStringList completeBackupMissing(const ExportSettings &settings)
{
    if (!settings.ownAccount)
        return {QStringLiteral("l'account amministratore del database per l'esportazione (Impostazioni..., "
                               "utente e password dell'esportazione)")};
    if (!isPlainName(settings.database))
        return {QStringLiteral("un nome di database valido (%1)").arg(settings.database)};
    const QString name = QStringLiteral("backup-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList missing;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        // Gives up on a host that does not answer after five seconds, as the caller is held up
        // meanwhile. No database name is set, so connecting tests the account alone and each query
        // names the schema itself.
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
        if (!db.open()) {
            missing << QStringLiteral("un collegamento con l'account %1: %2").arg(settings.user, db.lastError().text());
        } else {
            const QString schema = u'`' + settings.database + u'`';
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1.password").arg(schema)))
                missing << QStringLiteral("il diritto di leggere tutte le tabelle (SELECT su %1)").arg(settings.database);
            // The server may answer this statement without an error and leave the routine's text,
            // column 2, NULL when the account may not read it; success alone proves nothing. One
            // known procedure stands for all of them, so renaming it in the database would be
            // reported here as a missing right.
            bool routines = q.exec(QStringLiteral("SHOW CREATE PROCEDURE %1.generate_sequence_number").arg(schema))
                            && q.next() && !q.value(2).isNull();
            if (!routines)
                missing << QStringLiteral("il diritto di leggere le procedure (SELECT su mysql.proc)");
            const bool triggers =
                q.exec(QStringLiteral("SHOW CREATE TRIGGER %1.service_history_no_update").arg(schema)) && q.next();
            if (!triggers)
                missing << QStringLiteral("il diritto di leggere i trigger (TRIGGER su %1)").arg(settings.database);
            db.close();
        }
    }
    // `db` and `q` went with the block above, as removing a connection requires.
    QSqlDatabase::removeDatabase(name);
    return missing;
}

std::unique_ptr<QTemporaryFile> clientOptionFile(const QString &password)
{
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("quadrillo-client-XXXXXX.cnf")));
    if (!file->open())
        throw Error(QStringLiteral("Impossibile creare il file temporaneo: %1").arg(file->errorString()));
    // Narrowed before the password is written, not after.
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file->write("[client]\npassword=" + optionValue(password) + "\n");
    // The other program opens the file by its name, so the bytes must have left this object's
    // buffer. The object must outlive that program's start, since destroying it deletes the file.
    file->flush();
    return file;
}

// Guards names that are put between backticks in SQL or handed to the dump program as arguments:
// with no hyphen allowed, a table name cannot be taken for an option. An empty name is refused
// too.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

QString proposedExportFile(const QString &folder, int currentYear)
{
    return QDir(folder).filePath(QStringLiteral("db_%1.sql").arg(currentYear - 1));
}

// ---------------------------------------------------------------- process

DatabaseExport::DatabaseExport(QObject *parent) : QObject(parent)
{
    connect(&m_process, &QProcess::finished, this, &DatabaseExport::onFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &DatabaseExport::onError);
    connect(&m_process, &QProcess::started, this, [this] { emit started(m_process.processId()); });
    m_poll.setInterval(250);
    // Progress is the size of the part file, looked up four times a second, because the program
    // writes there directly and its output never passes through this object.
    connect(&m_poll, &QTimer::timeout, this, [this] { emit progress(QFileInfo(partPath()).size()); });
}

// Waiting after the kill lets `onFinished` run and fail the export. The check below covers the
// counts before and after the dump, when an export is under way with no process to stop.
DatabaseExport::~DatabaseExport()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    if (!m_done)
        QFile::remove(partPath());
}

// Goes by `m_done` and not by the process, which is not running during the two counts.
bool DatabaseExport::isRunning() const
{
    return !m_done;
}

QString DatabaseExport::failureText(int code)
{
    return QStringLiteral("Errore nell'esportazione, verificare i parametri") + QStringLiteral(" (code: %1)").arg(code);
}

void DatabaseExport::start(const ExportSettings &settings, const QString &file, const QStringList &tables,
                           bool complete)
{
    if (isRunning())
        throw Error(QStringLiteral("Un'esportazione è già in corso."));
    // All the input is checked before a file is made, and `m_done` turns false only further down,
    // so an exception from here leaves the object ready for another `start`.
    if (file.trimmed().isEmpty())
        throw Error(QStringLiteral("Indicare il file in cui salvare l'esportazione."));
    if (!isPlainName(settings.database))
        throw Error(QStringLiteral("Nome del database non valido: %1").arg(settings.database));
    for (const QString &table : tables)
        if (!isPlainName(table))
            throw Error(QStringLiteral("Nome di tabella non valido: %1").arg(table));
    m_program = resolveDumpProgram(settings.program);
    if (m_program.isEmpty())
        throw Error(QStringLiteral("Programma di esportazione non trovato: %1")
                        .arg(settings.program.isEmpty() ? QStringLiteral("mariadb-dump") : settings.program));

    // The password goes to the program in a file only this user can read.
    m_options = clientOptionFile(settings.password);

    // Made absolute because the process gets a different working directory below. A part left by
    // an earlier run is removed, as the `NewOnly` open that follows fails on an existing file.
    m_file = QFileInfo(file).absoluteFilePath();
    QFile::remove(partPath());
    // The export holds the register's people (and a complete backup the
    // passwords' verifiers): the program writes into a file made here, that
    // only this user can read, and which becomes the export.
    {
        QFile part(partPath());
        if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Error(QStringLiteral("Impossibile scrivere %1: %2").arg(m_file, part.errorString()));
    }
    // The dump goes on after the backup's first line (its figures follow it).
    {
        QFile part(partPath());
        const QByteArray first = backupFirstLine(settings.database);
        if (!part.open(QIODevice::WriteOnly | QIODevice::Append) || part.write(first) != first.size())
            throw Error(QStringLiteral("Impossibile scrivere %1: %2").arg(m_file, part.errorString()));
    }
    // The client programs accept this option only as the first argument. `--single-transaction`
    // dumps transactional tables from one snapshot without locking them, and `--no-tablespaces`
    // avoids a query that needs a further privilege.
    m_arguments = {QStringLiteral("--defaults-extra-file=") + m_options->fileName(),
                   QStringLiteral("--user=") + settings.user,
                   QStringLiteral("--host=") + settings.host,
                   QStringLiteral("--port=%1").arg(settings.port),
                   QStringLiteral("--single-transaction"),
                   QStringLiteral("--no-tablespaces"),
                   QStringLiteral("--default-character-set=utf8mb4")};
    if (complete)
        m_arguments << QStringLiteral("--routines") << QStringLiteral("--triggers");
    // The first argument that is not an option is the database and those after it are tables; with
    // none, the program dumps the whole database.
    m_arguments << settings.database;
    if (!complete)
        m_arguments << tables;

    // The program's environment carries no password either.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("MYSQL_PWD"));
    // Every string contains the empty one, so without this test an empty password would strip the
    // whole environment.
    if (!settings.password.isEmpty())
        for (const QString &name : environment.keys())
            if (environment.value(name).contains(settings.password))
                environment.remove(name);
    m_process.setProcessEnvironment(environment);

    m_done = false;
    m_settings = settings;
    // Empty for a complete backup whatever `tables` holds, so that both counts take in every base
    // table, as the dump does.
    m_tables = complete ? QStringList() : tables;
    m_process.setWorkingDirectory(QFileInfo(m_program).absolutePath());
    // Standard output goes to the part file and errors stay apart for `onFinished` to read;
    // merged, the program's warnings would end up inside the SQL.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Append keeps the first line already in the file; truncating would lose it, and the reader
    // would no longer know the file as a backup.
    m_process.setStandardOutputFile(partPath(), QIODevice::Append);
    m_poll.start();
    // The figures before the dump, then the dump.
    measureInBackground(this, m_settings, m_tables, [this](const QList<TableFigures> &figures, const QString &error) {
        if (m_done)
            return;
        if (!error.isEmpty()) {
            finish(false, FiguresFailedText + error);
            return;
        }
        // Kept until the dump is over, when `onFinished` sets it against the second count.
        m_before = figures;
        m_process.start(m_program, m_arguments, QIODevice::ReadOnly);
    });
}

// Only a failed start is handled here, because Qt sends no `finished` signal after it. A crash
// sends both signals and is left to `onFinished`, so it is reported once.
void DatabaseExport::onError(QProcess::ProcessError error)
{
    if (error == QProcess::FailedToStart)
        finish(false, failureText(int(error)) + QStringLiteral("\n\n") + m_process.errorString());
}

void DatabaseExport::onFinished(int exitCode, QProcess::ExitStatus status)
{
    const QString output = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
    const QFileInfo part(partPath());
    // Exit code 0 is not enough: the file must have grown past its first line. That line is built
    // anew just for its length, which is the same although the time in it has moved on.
    if (status == QProcess::NormalExit && exitCode == 0 && part.exists()
        && part.size() > backupFirstLine(m_settings.database).size()) {
        // The figures after the dump: a table that moved meanwhile has none.
        measureInBackground(this, m_settings, m_tables, [this, exitCode](const QList<TableFigures> &after,
                                                                         const QString &error) {
            if (m_done)
                return;
            if (!error.isEmpty()) {
                finish(false, FiguresFailedText + error);
                return;
            }
            try {
                // Must come before the rename, so that the chosen name is never given to a dump
                // without its figures.
                appendBackupFigures(partPath(), settledFigures(m_before, after));
            } catch (const Error &e) {
                finish(false, failureText(exitCode) + QStringLiteral("\n\n") + e.message());
                return;
            }
            // `QFile::rename` does not overwrite, so an earlier export of that name has to go
            // first.
            QFile::remove(m_file);
            if (QFile::rename(partPath(), m_file)) {
                // The figures were added after the dump, so the final size is sent once more
                // before the end is announced.
                emit progress(QFileInfo(m_file).size());
                finish(true, QStringLiteral("Tabelle esportate, verificare i dati prima di cancellare il database"));
                return;
            }
            finish(false, failureText(exitCode) + QStringLiteral("\n\nImpossibile scrivere ") + m_file);
        });
        return;
    }
    // A crashed program has no meaningful exit code, so -1 is shown for it.
    QString message = failureText(status == QProcess::NormalExit ? exitCode : -1);
    if (!output.isEmpty())
        message += QStringLiteral("\n\n") + output;
    else if (exitCode == 0)
        message += QStringLiteral("\n\nIl file esportato è vuoto.");
    finish(false, message);
}

// The one way out of a started export; a second call does nothing, so `finished` is sent once per
// start. Dropping `m_options` deletes the password file. The signal comes last, when the state is
// already settled, so a slot may call `start` again from it.
void DatabaseExport::finish(bool ok, const QString &message)
{
    if (m_done)
        return;
    m_done = true;
    m_poll.stop();
    if (!ok)
        QFile::remove(partPath());
    m_options.reset();
    emit finished(ok, message);
}

} // namespace quadrillo
