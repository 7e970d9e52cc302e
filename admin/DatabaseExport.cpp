/*
 * Exports tables by running an external dump program and reports the result through signals. The
 * free functions prepare the input: table list, connection values and program path. start() checks
 * them, writes the option file and launches the process; from there the QProcess signals and a
 * polling timer carry the work on. The dump grows in a `.part` file beside the target and is
 * renamed by onFinished() after a good exit. Success and failure both end in finish(), which stops
 * the timer, drops the option file and emits the result.
 */
#include "admin/DatabaseExport.h"

#include "data/Errors.h"
#include "data/IniFile.h"
#include "data/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace quadrillo {

QStringList exportTables(const QList<ExportGroup> &groups)
{
    // The sequence of this list decides the order of the result, whatever the order of `groups`.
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
    // A table shared by two groups is kept at its first place: Servizi with Traportati gives the
    // nine Servizi tables, since `trasport` is already among them. No group gives an empty list,
    // which start() takes as the whole database.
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
    // A missing file reads as empty values, so the fallbacks below apply.
    auto value = [&](const char *section, const char *key) {
        return ini.exists() ? ini.value(QLatin1String(section), QLatin1String(key), QString()) : QString();
    };
    ExportSettings settings;
    settings.program = value("DBEXPORT", "MYSQLDUMP");
    settings.user = value("DBEXPORT", "USERNAME");
    settings.password = value("DBEXPORT", "PASSWORD");
    // User and password fall back as a pair. A password configured without a user is replaced too,
    // so the two never come from different sources.
    if (settings.user.isEmpty()) {
        settings.user = connection.user;
        settings.password = connection.password;
    }
    settings.host = value("DBEXPORT", "DB HOST");
    if (settings.host.isEmpty())
        settings.host = connection.host;
    // The port is not looked up in the file; it is the connection's in every case.
    settings.port = connection.port;
    settings.database = value("DATABASE", "DATABASE NAME");
    if (settings.database.isEmpty())
        settings.database = connection.catalog;
    return settings;
}

QString resolveDumpProgram(const QString &configured)
{
    QString name = configured.trimmed();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    QStringList candidates;
    if (name.isEmpty())
        candidates << QStringLiteral("mariadb-dump") << QStringLiteral("mysqldump");
    else
        candidates << name;
    for (const QString &candidate : candidates) {
        // A name with a slash is tested as a path, and a bare name is searched on the PATH. A
        // configured name that is not found does not fall back on the two default programs.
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

bool isPlainName(const QString &name)
{
    // Names end up as program arguments. Hyphens are refused, so a name cannot start with `-` and
    // be read as an option; an empty name fails as well, because `+` asks for at least one
    // character.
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
    // QProcess sends no finished() when the program could not be started, so that case has to be
    // caught here.
    connect(&m_process, &QProcess::errorOccurred, this, &DatabaseExport::onError);
    connect(&m_process, &QProcess::started, this, [this] { emit started(m_process.processId()); });
    // Four times a second the size of the `.part` file is reported; it reads as 0 until the
    // program has created the file.
    m_poll.setInterval(250);
    connect(&m_poll, &QTimer::timeout, this, [this] { emit progress(QFileInfo(partPath()).size()); });
}

DatabaseExport::~DatabaseExport()
{
    // Waiting lets onFinished() run for the killed process and clean up. If the 3 seconds run out,
    // m_done is still false and the partial file is removed below.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    if (!m_done)
        QFile::remove(partPath());
}

bool DatabaseExport::isRunning() const
{
    // Tells whether an export is open, from the launch in start() to finish(), and not the state
    // of the process itself.
    return !m_done;
}

QString DatabaseExport::failureText(int code)
{
    return QStringLiteral("Errore nell'esportazione, verificare i parametri") + QStringLiteral(" (code: %1)").arg(code);
}

namespace {
// A value of a client option file: quoted, with its backslashes and quotes escaped.
QByteArray optionValue(const QString &text)
{
    QByteArray value = text.toUtf8();
    // Backslashes go first; otherwise those added before the quotes would be doubled in turn. The
    // text a"b\c becomes a\"b\\c before it is wrapped in quotes.
    value.replace('\\', "\\\\");
    value.replace('"', "\\\"");
    return '"' + value + '"';
}
} // namespace

void DatabaseExport::start(const ExportSettings &settings, const QString &file, const QStringList &tables)
{
    // The checks that throw all come before m_done is cleared, so a start they refuse does not
    // count as running.
    if (isRunning())
        throw Error(QStringLiteral("Un'esportazione è già in corso."));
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
    m_options = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("quadrillo-dump-XXXXXX.cnf")));
    if (!m_options->open())
        throw Error(QStringLiteral("Impossibile creare il file temporaneo: %1").arg(m_options->errorString()));
    // Set before the password is written, so the content is never there under wider permissions.
    m_options->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_options->write("[client]\npassword=" + optionValue(settings.password) + "\n");
    // The file stays open here, so the text must be flushed for the program to read it. It exists
    // until finish() resets m_options.
    m_options->flush();

    // Made absolute because the process gets another working directory below, against which a
    // relative result path would be resolved.
    m_file = QFileInfo(file).absoluteFilePath();
    // A leftover of an earlier run could otherwise pass the size test in onFinished().
    QFile::remove(partPath());
    // The order counts: the dump program accepts --defaults-extra-file only as its first argument,
    // and the database name must come before the tables.
    m_arguments = {QStringLiteral("--defaults-extra-file=") + m_options->fileName(),
                   QStringLiteral("--user=") + settings.user,
                   QStringLiteral("--host=") + settings.host,
                   QStringLiteral("--port=%1").arg(settings.port),
                   QStringLiteral("--single-transaction"),
                   QStringLiteral("--no-tablespaces"),
                   QStringLiteral("--default-character-set=utf8mb4"),
                   QStringLiteral("--result-file=") + partPath(),
                   settings.database};
    m_arguments << tables;

    // The program's environment carries no password either.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("MYSQL_PWD"));
    // The guard is needed because any string contains the empty one: without it an empty password
    // would strip the whole environment.
    if (!settings.password.isEmpty())
        for (const QString &name : environment.keys())
            if (environment.value(name).contains(settings.password))
                environment.remove(name);
    m_process.setProcessEnvironment(environment);

    // finish() does nothing while m_done is true, so the flag is cleared before the process can
    // report anything.
    m_done = false;
    m_process.setWorkingDirectory(QFileInfo(m_program).absolutePath());
    // Keeps the error output apart, as onFinished() quotes it in the failure message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(m_program, m_arguments, QIODevice::ReadOnly);
    m_poll.start();
}

void DatabaseExport::onError(QProcess::ProcessError error)
{
    // Other errors are left to onFinished(): after a crash QProcess also sends finished(), and the
    // error output can be read there.
    if (error == QProcess::FailedToStart)
        finish(false, failureText(int(error)) + QStringLiteral("\n\n") + m_process.errorString());
}

void DatabaseExport::onFinished(int exitCode, QProcess::ExitStatus status)
{
    const QString output = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
    const QFileInfo part(partPath());
    if (status == QProcess::NormalExit && exitCode == 0 && part.exists() && part.size() > 0) {
        // QFile::rename() does not overwrite, so an earlier export has to go first. This is
        // reached only once the new dump has passed the tests above.
        QFile::remove(m_file);
        if (QFile::rename(partPath(), m_file)) {
            emit progress(QFileInfo(m_file).size());
            finish(true, QStringLiteral("Tabelle esportate, verificare i dati prima di cancellare il database"));
            return;
        }
        finish(false, failureText(exitCode) + QStringLiteral("\n\nImpossibile scrivere ") + m_file);
        return;
    }
    // After a crash the exit code means nothing, so the text shows (code: -1).
    QString message = failureText(status == QProcess::NormalExit ? exitCode : -1);
    if (!output.isEmpty())
        message += QStringLiteral("\n\n") + output;
    else if (exitCode == 0)
        message += QStringLiteral("\n\nIl file esportato è vuoto.");
    finish(false, message);
}

void DatabaseExport::finish(bool ok, const QString &message)
{
    // Lets only the first result of a run through.
    if (m_done)
        return;
    m_done = true;
    m_poll.stop();
    if (!ok)
        QFile::remove(partPath());
    // Destroying the object deletes the option file with the password. This and m_done are settled
    // before the signal, so a listener already finds isRunning() false.
    m_options.reset();
    emit finished(ok, message);
}

} // namespace quadrillo
