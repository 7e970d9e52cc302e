#pragma once
// What a backup records of its own tables, so that its restore is checked
// against what the backup holds and not against the live database, which
// the desks go on writing: each table's row count and CHECKSUM TABLE, and the
// SHA-256 of the file. The figures are measured in a consistent snapshot
// just before the dump starts and again just after it ends; a table whose
// figures moved in between was written while the dump ran and gets none (its
// restore cannot be checked by the backup alone, and says so).
// They are SQL comments, so the file stays a plain dump that the database
// client loads as it is: a first line written before the dump, and the
// figures after it:
//   -- quadrillo-backup quadrillo_5 2027-01-03T18:00:00
//   ... the dump ...
//   -- quadrillo-backup-table servizi rows=12 checksum=3770035346
//   -- quadrillo-backup-table turni written-during-backup
//   -- quadrillo-backup-sha256 <64 hex digits of every byte before the figures>
//   -- quadrillo-backup-end
// A file with the first line but not the last was cut short; one whose bytes
// no longer match the SHA-256 was changed after the backup. An older backup
// has neither and is compared with the live database as before.
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quadrillo {

struct TableFigures {
    QString table;
    qint64 rows = 0;
    QVariant checksum;
    bool writtenDuringBackup = false;   // no figures: the table changed while the dump ran
};

struct BackupFigures {
    bool present = false;    // the file begins with the backup's first line
    bool complete = false;   // ... and ends with its figures
    bool intact = false;     // ... and its bytes are those the backup wrote
    QString database;
    QList<TableFigures> tables;
};

// The names of the tables in `schema` (only its base tables, sorted, when
// `baseTablesOnly`). Throws DbError.
QStringList schemaTables(QSqlDatabase db, const QString &schema, bool baseTablesOnly);

// The figures of `tables` (every base table of `database` when empty), all
// in one consistent snapshot, on the given session. Throws DbError.
QList<TableFigures> measureTables(QSqlDatabase db, const QString &database, const QStringList &tables = {});

// The figures measured before and after the dump: a table whose figures
// differ (or that only one of them has) was written meanwhile.
QList<TableFigures> settledFigures(const QList<TableFigures> &before, const QList<TableFigures> &after);

// The first line of a backup file, new line included.
QByteArray backupFirstLine(const QString &database);

// Appends the figures and the SHA-256 of everything already in the file.
// Throws Error when the file cannot be read or written.
void appendBackupFigures(const QString &file, const QList<TableFigures> &tables);

// What a backup file says of itself. Throws Error when it cannot be read.
BackupFigures readBackupFigures(const QString &file);

} // namespace quadrillo
