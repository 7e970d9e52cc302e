/*
 * Prepares a desk's first connection: it tests a server account, writes the first configuration
 * file, and creates, starts, stops and removes a private demo database server. The server work is
 * done by scripts run as child processes and judged by their exit code. DemoDesk runs the creating
 * script without blocking and reports through finished(), passing on the settings that
 * parseDatabaseLines() reads from the script's output. The server folder, "mariadb" under the data
 * folder, ties the parts together: startPrivateServer() finds it in the configuration, and
 * removeDemoServer() recognises by it the configuration files to delete.
 */
#include "shell/FirstRun.h"

#include "data/Errors.h"
#include "data/IniFile.h"
#include "data/InstalledFiles.h"
#include "data/TcpPorts.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

namespace quadrillo {

namespace {
const QString Database = QStringLiteral("DATABASE");

QString privateDbScript(const QString &programFolder)
{
    return findProgramHelper(programFolder, QStringLiteral("scripts/privatedb.sh"));
}

// scripts/demodb.sh's exit code for a port taken meanwhile, and the starts
// a demo desk tries.
constexpr int PortTakenExit = 4;
constexpr int MaxLaunches = 3;

// 33061 as run.sh, unless taken; then any free port.
int freePort()
{
    // A 0 from freeLocalPort() falls back to 33061. The port is not reserved, so another program
    // can still take it before the server binds it; DemoDesk's relaunch covers that.
    const int port = freeLocalPort(33061);
    return port ? port : 33061;
}
} // namespace

QString checkServerAccount(const ConnectionSettings &settings)
{
    // addDatabase() replaces an existing connection of the same name, so a fresh UUID keeps this
    // check apart from the others.
    const QString name = QStringLiteral("first-run-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString problem;
    {
        // The handle and the query live in this block because removeDatabase() needs them
        // destroyed first; otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
        if (!db.open()) {
            problem = QStringLiteral("Connessione al server non riuscita:\n") + db.lastError().text();
        } else {
            QSqlQuery query(db);
            // The table is named with its schema, so no default database is set and
            // settings.catalog plays no part here. The version must read 5 and 0; an empty table
            // counts as unsupported too.
            if (!query.exec(QStringLiteral("SELECT majorRelease, minorRelease FROM quadrillo_5.versione")))
                problem = QStringLiteral("Il server risponde, ma il database quadrillo_5 non è leggibile con questo "
                                         "account:\n") + query.lastError().text();
            else if (!query.next() || query.value(0).toInt() != 5 || query.value(1).toInt() != 0)
                problem = QStringLiteral("Attenzione, lo schema di questo database non è supportato.");
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

void writeFirstConfig(const QString &path, const ConnectionSettings &settings, const FirstDesk &desk)
{
    const QString folder = QFileInfo(path).absolutePath();
    // Owner-only access is given to a folder created here, since the file will hold the password;
    // a folder that already exists keeps its permissions.
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("%1: impossibile creare la cartella").arg(QDir::toNativeSeparators(folder)));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    IniFile ini = IniFile::load(path);
    ini.setValue(Database, QStringLiteral("DATABASE NAME"), settings.catalog);
    ini.setValue(Database, QStringLiteral("USER NAME"), settings.user);
    ini.setValue(Database, QStringLiteral("PASSWORD"), settings.password);
    ini.setValue(Database, QStringLiteral("HOSTNAME"), settings.host);
    ini.setValue(Database, QStringLiteral("PORT"), QString::number(settings.port));
    ini.setValue(QStringLiteral("FEED"), QStringLiteral("FEEDRSS"), QStringLiteral("False"));
    const QString options = QStringLiteral("OPTIONS");
    if (!desk.associationName.trimmed().isEmpty())
        ini.setValue(options, QStringLiteral("NOME ASSOCIAZIONE"), desk.associationName.trimmed());
    // A server folder marks a desk with a private server: startPrivateServer() reads it back from
    // this key and has nothing to start when it is empty. The SMS keys are set only for such a
    // desk.
    if (!desk.privateServerFolder.isEmpty()) {
        ini.setValue(QLatin1String(PrivateServerSection), QLatin1String(PrivateServerFolderKey), desk.privateServerFolder);
        ini.setValue(options, QStringLiteral("SMSD"), QStringLiteral("True"));
        ini.setValue(options, QStringLiteral("NUMEROSMS"), QLatin1String(DemoSmsNumber));
    }
    ini.save();
}

ConnectionSettings parseDatabaseLines(const QString &text)
{
    ConnectionSettings settings;
    for (const QString &line : text.split(u'\n')) {
        // Skips lines with no "=" and lines that begin with it. The split is at the first "=", so
        // "USER NAME=a=b" gives the value "a=b".
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("DATABASE NAME"))
            settings.catalog = value;
        else if (key == QLatin1String("USER NAME"))
            settings.user = value;
        else if (key == QLatin1String("PASSWORD"))
            settings.password = value;
        else if (key == QLatin1String("HOSTNAME"))
            settings.host = value;
        else if (key == QLatin1String("PORT"))
            settings.port = value.toInt();
    }
    return settings;
}

bool startPrivateServer(const QString &programFolder, const IniFile &ini)
{
    const QString folder = ini.value(QLatin1String(PrivateServerSection), QLatin1String(PrivateServerFolderKey), {});
    if (folder.isEmpty())
        return true;
    const QString script = privateDbScript(programFolder);
    const QString port = ini.value(Database, QStringLiteral("PORT"), QStringLiteral("3306"));
    if (script.isEmpty() || !QFileInfo(folder).isAbsolute())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(script, {QStringLiteral("start"), folder, port});
    // Blocks the caller for up to 90 seconds. A script that could not start, ran out of time,
    // crashed or returned a code other than 0 gives false.
    return process.waitForFinished(90000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

DemoServerOutcome stopDemoServer(const QString &programFolder, const QString &dataFolder)
{
    const QString folder = dataFolder + QStringLiteral("/mariadb");
    // Without a data folder there is no server to stop. This counts as success, so
    // removeDemoServer() can go on to clear what an unfinished setup left behind.
    if (!QFileInfo::exists(folder + QStringLiteral("/data")))
        return {true, QStringLiteral("Nessun server del database dimostrativo in %1.").arg(folder)};
    const QString script = privateDbScript(programFolder);
    if (script.isEmpty())
        return {false, QStringLiteral("Script scripts/privatedb.sh non trovato.")};
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(script, {QStringLiteral("stop"), folder});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {false, QStringLiteral("Il server del database dimostrativo in %1 non si è fermato.").arg(folder)};
    return {true, QStringLiteral("Server del database dimostrativo fermato (%1). Il prossimo avvio del programma "
                                 "lo riavvia.").arg(folder)};
}

DemoServerOutcome removeDemoServer(const QString &programFolder, const QString &dataFolder,
                                   const QStringList &configFiles)
{
    // The server is stopped before its files go, as it would otherwise lose them while running; if
    // it cannot be stopped, nothing is deleted.
    const DemoServerOutcome stopped = stopDemoServer(programFolder, dataFolder);
    if (!stopped.ok)
        return stopped;
    const QString server = dataFolder + QStringLiteral("/mariadb");
    QStringList removed;
    bool ok = true;
    for (const QString &name : {QStringLiteral("mariadb"), QStringLiteral("smsd")}) {
        QDir folder(dataFolder + u'/' + name);
        if (!folder.exists())
            continue;
        if (folder.removeRecursively())
            removed << folder.path();
        else
            ok = false;
    }
    QStringList files;
    for (const char *name : {"admin.cnf", "password-sezioni.txt", "smsd-admin.cnf"})
        files << dataFolder + u'/' + QLatin1String(name);
    for (const QString &config : configFiles) {
        if (!QFileInfo::exists(config))
            continue;
        try {
            const IniFile ini = IniFile::load(config);
            // Both paths are cleaned so that "/srv/q//mariadb/" and "/srv/q/mariadb" match. A
            // configuration that names another server, or none, is kept.
            if (QDir::cleanPath(ini.value(QLatin1String(PrivateServerSection), QLatin1String(PrivateServerFolderKey), {})) ==
                QDir::cleanPath(server))
                files << config;
        } catch (const Error &) {
            // a file that cannot be read names no server of ours
        }
    }
    for (const QString &file : std::as_const(files)) {
        if (!QFileInfo::exists(file))
            continue;
        if (QFile::remove(file))
            removed << file;
        else
            ok = false;
    }
    if (removed.isEmpty())
        return {ok, QStringLiteral("Nessun database dimostrativo da rimuovere in %1.").arg(dataFolder)};
    return {ok, (ok ? QStringLiteral("Rimossi:\n  ") : QStringLiteral("Rimozione incompleta; rimossi:\n  ")) +
                    removed.join(QStringLiteral("\n  "))};
}

DemoDesk::DemoDesk(const QString &programFolder, const QString &dataFolder, QObject *parent)
    : QObject(parent), m_programFolder(programFolder), m_dataFolder(dataFolder)
{
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const QString out = QString::fromUtf8(m_process.readAllStandardOutput());
        const QString err = QString::fromUtf8(m_process.readAllStandardError()).trimmed();
        // The free port chosen was taken before the new server could bind it
        // (another server starting at the same time): again, on another one.
        if (status == QProcess::NormalExit && code == PortTakenExit && m_launches < MaxLaunches) {
            // This calls launch() and not start(), which would set the count back to 0 and lift
            // the limit. With three launches allowed, a port taken on the third is reported as a
            // failure.
            launch();
            return;
        }
        if (status != QProcess::NormalExit || code != 0) {
            emit finished(false, {}, err.isEmpty() ? QStringLiteral("uscita %1").arg(code) : err.right(1500));
            return;
        }
        emit finished(true, parseDatabaseLines(out), err);
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that never started sends no finished signal, so it is reported here. Other
        // errors are left out: a crash, for one, also sends finished and would be reported twice.
        if (error == QProcess::FailedToStart)
            emit finished(false, {}, m_process.errorString());
    });
}

DemoDesk::~DemoDesk()
{
    // Killing gives a crash exit, so the handler does not relaunch, yet listeners can still
    // receive finished(false) during this wait of up to 5 seconds.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString DemoDesk::standardDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quadrillo");
}

// Must stay the same path that stopDemoServer() and removeDemoServer() build from the data folder.
QString DemoDesk::serverFolder() const
{
    return m_dataFolder + QStringLiteral("/mariadb");
}

QString DemoDesk::missing() const
{
    QStringList lacking;
    // findExecutable() searches only the folders it is given, so PATH is spelled out; /usr/sbin is
    // added because server programs often sit there, outside an ordinary user's PATH.
    const QStringList serverPaths = QString::fromLocal8Bit(qgetenv("PATH")).split(u':') + QStringList{QStringLiteral("/usr/sbin")};
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), serverPaths).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("mysqld"), serverPaths).isEmpty())
        lacking << QStringLiteral("il server MariaDB (pacchetto mariadb-server)");
    if (findProgramHelper(m_programFolder, QStringLiteral("scripts/demodb.sh")).isEmpty() ||
        privateDbScript(m_programFolder).isEmpty())
        lacking << QStringLiteral("gli script scripts/demodb.sh e scripts/privatedb.sh");
    if (findProgramHelper(m_programFolder, QStringLiteral("quadrillo-createdb")).isEmpty())
        lacking << QStringLiteral("il programma quadrillo-createdb");
    if (findProgramData(m_programFolder, QStringLiteral("demo.sql")).isEmpty())
        lacking << QStringLiteral("lo script del database dimostrativo (demo.sql)");
    if (lacking.isEmpty())
        return {};
    return QStringLiteral("Per creare il database dimostrativo mancano: %1.").arg(lacking.join(QStringLiteral(", ")));
}

void DemoDesk::start()
{
    m_launches = 0;
    launch();
}

void DemoDesk::launch()
{
    ++m_launches;
    const QString schema = QFileInfo(findProgramData(m_programFolder, QStringLiteral("demo.sql"))).absolutePath();
    // The port is picked anew at each launch, so a retry can get another one. The call does not
    // wait for the script; the outcome comes through the handlers set in the constructor.
    m_process.start(findProgramHelper(m_programFolder, QStringLiteral("scripts/demodb.sh")),
                    {m_dataFolder, QString::number(freePort()),
                     findProgramHelper(m_programFolder, QStringLiteral("quadrillo-createdb")), schema});
}

} // namespace quadrillo
