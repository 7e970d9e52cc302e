#pragma once
// The export of groups of tables through the database's dump program
// (mariadb-dump, or mysqldump where only that one is installed). The program
// runs as a process with an argument list, never through a shell; its
// password travels in a temporary option file readable by this user only,
// so it never shows on a command line or in the environment. The dump is
// written beside the chosen file and put in its place only when the program
// ended well and wrote something, so a failed export never replaces an
// earlier good one.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

class QTemporaryFile;

namespace quadrillo {

class IniFile;
struct ConnectionSettings;

// The table groups of the maintenance window, in the order their tables are
// named to the dump program.
enum class ExportGroup { Servizi, Traportati, Disponibilita, Personale, Soci };

// The tables of the checked groups, each once, in the dump order. "Servizi"
// names everything a restored register needs: the services, their
// transported persons and dispatch notes, the sheet counter and the tables
// the services refer to by code or name.
QStringList exportTables(const QList<ExportGroup> &groups);

struct ExportSettings {
    QString program;    // DBEXPORT/MYSQLDUMP
    QString user;       // DBEXPORT/USERNAME
    QString password;   // DBEXPORT/PASSWORD
    QString host;       // DBEXPORT/DB HOST
    int port = 3306;
    QString database;   // DATABASE/DATABASE NAME
};

// The export settings of the configuration file. Empty values fall back on
// the program's own connection: its host, port and database name, and its
// user and password when DBEXPORT names no user.
ExportSettings readExportSettings(const IniFile &ini, const ConnectionSettings &connection);

// The dump program to start: the configured one (a Windows ".exe" name is
// taken without its extension), or "mariadb-dump" when none is configured,
// then "mysqldump"; looked up on the PATH unless it is a path. Empty when
// nothing runnable is found.
QString resolveDumpProgram(const QString &configured);

// Database and table names are letters, digits and underscores only.
bool isPlainName(const QString &name);

// "db_" + (year - 1) + ".sql" in the folder (the desktop when empty).
QString proposedExportFile(const QString &folder, int currentYear);

class DatabaseExport : public QObject {
    Q_OBJECT
public:
    explicit DatabaseExport(QObject *parent = nullptr);
    ~DatabaseExport() override;

    // Starts the dump of `tables` (the whole database when empty) into
    // `file`. Throws Error, with nothing started, for a name that is not
    // plain, an empty file name or a dump program that cannot be found.
    void start(const ExportSettings &settings, const QString &file, const QStringList &tables);
    bool isRunning() const;
    // The arguments of the last start (the option file's path, never the password).
    QStringList arguments() const { return m_arguments; }
    QString program() const { return m_program; }

    // "Errore nell'esportazione, verificare i parametri" + " (code: N)".
    static QString failureText(int code);

signals:
    // The program runs, with this process id.
    void started(qint64 pid);
    // Bytes written so far, while the dump runs.
    void progress(qint64 bytes);
    // ok: the program ended with 0 and the file holds the dump. Otherwise
    // `message` is the failure text with the program's own error output.
    void finished(bool ok, const QString &message);

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void finish(bool ok, const QString &message);
    QString partPath() const { return m_file + QStringLiteral(".part"); }

    QProcess m_process;
    QTimer m_poll;
    std::unique_ptr<QTemporaryFile> m_options;
    QString m_file;
    QString m_program;
    QStringList m_arguments;
    bool m_done = true;
};

} // namespace quadrillo
