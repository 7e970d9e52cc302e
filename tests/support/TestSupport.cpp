/*
 * Gives tests their surroundings: a database built from the schema scripts, a temporary program
 * folder whose ini points at the test server, a prompter that answers from queues, and a data
 * module on top. Database helpers each open a short-lived connection through
 * withServerConnection(), apart from the module's own, and report failed statements by throwing
 * DbError. Desk::startDesk() ties the pieces together and depends on their order.
 */
#include "tests/support/TestSupport.h"

#include "data/SectionPasswords.h"

#include "data/Errors.h"
#include "data/ScriptRunner.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace quadrillo::test {

ConnectionSettings serverSettings()
{
    ConnectionSettings s;
    s.host = qEnvironmentVariable("QUADRILLO_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("QUADRILLO_TEST_DB_PORT", QStringLiteral("3306")).toInt();
    s.user = qEnvironmentVariable("QUADRILLO_TEST_DB_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("QUADRILLO_TEST_DB_PASSWORD");
    return s;
}

QString schemaPath(const QString &file)
{
    // The source directory is compiled in, so the path does not depend on where the test is
    // started.
    return QStringLiteral(QUADRILLO_SOURCE_DIR "/data/schema/") + file;
}

namespace {
// Runs the body on a fresh connection with no default database.
template <typename Body>
auto withServerConnection(const QString &database, Body body)
{
    // addDatabase() replaces an existing connection of the same name, so each call uses a name of
    // its own.
    const QString name = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Declared before db and so destroyed after it: a connection should be removed only once no
    // handle uses it. This also holds when open() or the body throws. The body must return plain
    // values, not a query or the connection.
    struct Remove {
        QString name;
        ~Remove() { QSqlDatabase::removeDatabase(name); }
    } remove{name};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    const ConnectionSettings s = serverSettings();
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    // An empty name selects no database, which recreateDatabase() needs because it drops and
    // creates the one the other helpers select.
    if (!database.isEmpty())
        db.setDatabaseName(database);
    if (!db.open())
        throw DbError(QStringLiteral("test server: ") + db.lastError().text());
    return body(db);
}
} // namespace

void recreateDatabase(bool withDemo)
{
    withServerConnection({}, [&](QSqlDatabase db) {
        QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS quadrillo_5"));
        runSqlScript(db, creationScript(QStringLiteral("quadrillo_5"), readScriptFile(schemaPath())));
        if (withDemo)
            runSqlScript(db, readScriptFile(schemaPath(QStringLiteral("demo.sql"))));
        return 0;
    });
}

void setSectionPassword(const QString &section, const QString &password)
{
    withServerConnection(QStringLiteral("quadrillo_5"), [&](QSqlDatabase db) {
        storeSectionPassword(db, section, password);
        return 0;
    });
}

void setOldSectionDigest(const QString &section, const QString &password)
{
    withServerConnection(QStringLiteral("quadrillo_5"), [&](QSqlDatabase db) {
        QSqlQuery q(db);
        // Also clears the failure count and the waiting time, so earlier wrong attempts do not
        // affect the test. A section without a row changes nothing and raises no error.
        q.prepare(QStringLiteral("UPDATE password SET password = :digest, failures = 0, retry_after = NULL WHERE app = :app"));
        q.bindValue(QStringLiteral(":digest"), sectionDigest(password));
        q.bindValue(QStringLiteral(":app"), section);
        if (!q.exec())
            throw DbError(q.lastError().text(), q.lastQuery());
        return 0;
    });
}

// A failing QVERIFY returns from this function only; the calling test goes on unless it checks for
// the failure itself.
void loadWithClient(const QString &file, const QString &database)
{
    const ConnectionSettings s = serverSettings();
    QTemporaryDir dir;
    QFile options(dir.filePath(QStringLiteral("client.cnf")));
    QVERIFY(options.open(QIODevice::WriteOnly));
    // The password goes through a file in the temporary directory, which keeps it off the command
    // line. The file is closed before the client starts, so its content is on disk by then.
    options.write(QStringLiteral("[client]\npassword=\"%1\"\n").arg(s.password).toUtf8());
    options.close();
    QProcess client;
    client.setStandardInputFile(file);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    QVERIFY(!program.isEmpty());
    // The client accepts --defaults-extra-file only as its first argument.
    client.start(program, {QStringLiteral("--defaults-extra-file=") + options.fileName(),
                           QStringLiteral("--user=") + s.user, QStringLiteral("--host=") + s.host,
                           QStringLiteral("--port=%1").arg(s.port), database});
    QVERIFY(client.waitForFinished(60000));
    QVERIFY2(client.exitCode() == 0, client.readAllStandardError().constData());
}

// Runs the statements in order on one connection, so session settings carry over from one to the
// next. The first failure throws; no transaction is opened here, so earlier statements are not
// undone.
void execOnOtherDesk(const QStringList &statements)
{
    withServerConnection(QStringLiteral("quadrillo_5"), [&](QSqlDatabase db) {
        QSqlQuery q(db);
        for (const QString &sql : statements)
            if (!q.exec(sql))
                throw DbError(q.lastError().text(), sql);
        return 0;
    });
}

namespace {
qint64 statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For the key "VmRSS:", a line "VmRSS:   12345 kB" is cut to "12345 kB" and gives 12345. A
    // missing file or key gives -1.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
} // namespace

qint64 residentKb()
{
    return statusKb("VmRSS:");
}

qint64 peakResidentKb()
{
    return statusKb("VmHWM:");
}

bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

QVariant scalarOnOtherDesk(const QString &sql)
{
    return withServerConnection(QStringLiteral("quadrillo_5"), [&](QSqlDatabase db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw DbError(q.lastError().text(), sql);
        // No row gives an invalid QVariant and an SQL NULL a null one; isNull() is true for both.
        return q.next() ? q.value(0) : QVariant();
    });
}

ProgramFolder::ProgramFolder(const QString &extra)
{
    // User name and password go in with a single arg() call, so a "%4" inside the user name is not
    // taken for a placeholder. The extra text follows the [FEED] section and must open with a
    // section header of its own, or its lines would belong to [FEED].
    const ConnectionSettings s = serverSettings();
    writeIni(QStringLiteral("[DATABASE]\nHOSTNAME=%1\nPORT=%2\nUSER NAME=%3\nPASSWORD=%4\n\n[FEED]\nFEEDRSS=False\n\n")
                 .arg(s.host)
                 .arg(s.port)
                 .arg(s.user, s.password) +
             extra);
}

QString ProgramFolder::iniPath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("servizi.ini"));
}

// Replaces the whole file, so a caller that writes its own text must include the [DATABASE]
// section again.
void ProgramFolder::writeIni(const QString &text)
{
    QFile file(iniPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(file.errorString());
    file.write(text.toUtf8());
    // As the program keeps it: it holds the database password.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

PromptAnswer ScriptedPrompter::show(const PromptMessage &message)
{
    messages << message;
    // A queued answer is returned without checking that the message offers that button. With an
    // empty queue, a yes/no question gets No, so an unexpected prompt neither blocks the test nor
    // agrees to anything.
    if (!m_answers.empty()) {
        const PromptAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    switch (message.buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

QString ScriptedPrompter::chooseFile(const FilePrompt &prompt)
{
    filePrompts << prompt;
    // An empty path is the answer when no file is queued.
    if (m_files.empty())
        return {};
    const QString path = m_files.front();
    m_files.pop_front();
    return path;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const PromptMessage &m : messages)
        out << m.text;
    return out;
}

std::shared_ptr<ScriptedPrompter> installScriptedPrompter()
{
    auto prompter = std::make_shared<ScriptedPrompter>();
    setPrompter(prompter);
    return prompter;
}

std::unique_ptr<ModServ> makeModServ(const ProgramFolder &folder)
{
    // Takes only the path: the folder object deletes its directory when destroyed, so it should
    // outlive the module.
    return std::make_unique<ModServ>(folder.path(), [] { throw Error(QStringLiteral("unsupported schema")); });
}

void Desk::startDesk(bool openDatasets, const QString &extraIni)
{
    // The old module goes first, while its folder still exists. The prompter is installed before
    // the new module is built, so messages during start-up are recorded. Since it is a new one,
    // answers queued on the previous prompter are lost.
    mod.reset();
    prompts = installScriptedPrompter();
    folder = std::make_unique<ProgramFolder>(extraIni);
    mod = makeModServ(*folder);
    if (openDatasets)
        mod->OpenDatasets();
}

} // namespace quadrillo::test
