#pragma once
// The export of groups of tables through the database's dump program
// (mariadb-dump, or mysqldump where only that one is installed). The program
// runs as a process with an argument list, never through a shell; its
// password travels in a temporary option file readable by this user only,
// so it never shows on a command line or in the environment. The dump is
// written beside the chosen file and put in its place only when the program
// ended well and wrote something, so a failed export never replaces an
// earlier good one.
//
// A complete backup dumps every table with its triggers and the database's
// routines, so it restores into an empty database with no creation script.
// That needs an administrator's account (the desk's has no right on the
// section passwords' table, nor to read routines and triggers): the one of
// DBEXPORT, checked before the dump starts. Every export records its tables'
// row counts and checksums and its own SHA-256 as comments around the dump
// (admin/BackupFigures.h); a backup restores into a new database
// (DatabaseRestore), checked table by table against those figures.
#include "admin/BackupFigures.h"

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
    bool ownAccount = false;   // DBEXPORT names its own user (not the desk's)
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

// The database client (mariadb, or mysql where only that one is installed),
// beside the configured dump program when that is a path; empty when none.
QString resolveClientProgram(const QString &configuredDump);

// What a complete backup with these settings lacks, one line each (empty
// when nothing): an account of its own in DBEXPORT, a session with it, and
// its right to read the section passwords, the routines and the triggers.
QStringList completeBackupMissing(const ExportSettings &settings);
// The first line of the message that lists them.
inline const QString CompleteBackupMissingText =
    QStringLiteral("Il backup completo non può iniziare. Manca:");

// A client option file with the password, readable by this user only,
// removed with the object. Throws Error when it cannot be written.
std::unique_ptr<QTemporaryFile> clientOptionFile(const QString &password);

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
    // `file`; `complete` dumps the whole database with its triggers and
    // routines. Throws Error, with nothing started, for a name that is not
    // plain, an empty file name or a dump program that cannot be found.
    void start(const ExportSettings &settings, const QString &file, const QStringList &tables,
               bool complete = false);
    bool isRunning() const;
    // The arguments of the last start (the option file's path, never the password).
    QStringList arguments() const { return m_arguments; }
    QString program() const { return m_program; }

    // "Errore nell'esportazione, verificare i parametri" + " (code: N)".
    static QString failureText(int code);
    // The start of the message when the tables could not be counted.
    static inline const QString FiguresFailedText =
        QStringLiteral("Errore nell'esportazione, verificare i parametri: conteggio delle tabelle non riuscito.\n\n");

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
    ExportSettings m_settings;
    QStringList m_tables;   // those counted: empty for every table
    QList<TableFigures> m_before;
    bool m_done = true;
};

} // namespace quadrillo
