#pragma once
// The restore of a backup file into a new database, and its check: the
// database is created (it must not exist), the file is loaded by the
// database client program (an argument list, no shell; the password in a
// temporary option file readable by this user only), and every table is
// compared with its copy: row count and CHECKSUM TABLE. A backup that records
// its own figures (admin/BackupFigures.h) is compared with them, after its
// bytes were found to be those the backup wrote (a file cut short or changed
// is refused before anything is created); an older one, with the live source
// database, as it stands now.
// A load that fails drops the database it created, so a half restore never
// stays behind. It works with the administrator's account of DBEXPORT.
#include "admin/DatabaseExport.h"

#include <QList>
#include <QObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

class QTemporaryFile;

namespace quadrillo {

// One table of the source beside its restored copy.
struct TableComparison {
    QString table;
    qint64 sourceRows = 0;
    qint64 restoredRows = -1;        // -1: the table is missing from the copy
    QVariant sourceChecksum;
    QVariant restoredChecksum;
    bool writtenDuringBackup = false;   // the backup has no figures of it: not compared
    bool same() const
    {
        return restoredRows >= 0
               && (writtenDuringBackup
                   || (sourceRows == restoredRows && sourceChecksum.toString() == restoredChecksum.toString()));
    }
};

// What the copy was compared with.
enum class ComparedWith { Backup, LiveDatabase };

// Compares every base table of `source` with the table of the same name in
// `copy`, on the given session. Throws DbError.
QList<TableComparison> compareDatabases(QSqlDatabase db, const QString &source, const QString &copy);
// Compares the tables a backup recorded with their copies in `copy`.
// Throws DbError.
QList<TableComparison> compareWithFigures(QSqlDatabase db, const QList<TableFigures> &figures, const QString &copy);

// The lines of the result list: what the copy was compared with when that is
// not the backup itself, one line per table that differs or could not be
// compared, then the summary.
QStringList comparisonLines(const QList<TableComparison> &tables, ComparedWith with = ComparedWith::LiveDatabase);

class DatabaseRestore : public QObject {
    Q_OBJECT
public:
    explicit DatabaseRestore(QObject *parent = nullptr);
    ~DatabaseRestore() override;

    // Creates `newDatabase` and starts loading `file` into it. Throws Error,
    // with nothing created, for a name that is not plain or is the source's,
    // a database that exists already, a missing file, an account that cannot
    // connect or a client program that cannot be found.
    void start(const ExportSettings &settings, const QString &file, const QString &newDatabase);
    bool isRunning() const { return !m_done; }
    QStringList arguments() const { return m_arguments; }
    // The comparison of the last restore that loaded, and what with.
    const QList<TableComparison> &comparison() const { return m_comparison; }
    ComparedWith comparedWith() const { return m_figures.present ? ComparedWith::Backup : ComparedWith::LiveDatabase; }

signals:
    // ok: loaded and every table equal. `message` says what was done or
    // what failed; `lines` is the comparison (empty when nothing loaded).
    void finished(bool ok, const QString &message, const QStringList &lines);

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void fail(const QString &message);
    QSqlDatabase session() const;

    QProcess m_process;
    std::unique_ptr<QTemporaryFile> m_options;
    ExportSettings m_settings;
    QString m_connectionName;
    QString m_database;
    QStringList m_arguments;
    QList<TableComparison> m_comparison;
    BackupFigures m_figures;
    bool m_done = true;
};

} // namespace quadrillo
