/*
 * Writes and reads the lines that let a backup file vouch for itself. `measureTables` counts and
 * checksums tables inside one transaction, `settledFigures` compares two such measurements, and
 * `appendBackupFigures` puts the outcome at the end of a finished dump together with a hash of
 * what was there before. `readBackupFigures` goes the other way, from the last line back to the
 * first table line, then hashes the bytes in front of it. Writer and reader share the line
 * prefixes below, so a change to either format must be made on both sides.
 */
#include "admin/BackupFigures.h"

#include "admin/DatabaseExport.h"
#include "data/Errors.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace quadrillo {

namespace {
// The space at the end belongs to the prefix: without it a table, hash or end line would also pass
// for a first line.
const QByteArray FirstLine = "-- quadrillo-backup ";
const QByteArray TableLine = "-- quadrillo-backup-table ";
const QByteArray ShaLine = "-- quadrillo-backup-sha256 ";
const QByteArray EndLine = "-- quadrillo-backup-end";
const QByteArray WrittenDuring = "written-during-backup";
// The figures of a few hundred tables fit well within this end of the file.
constexpr qint64 TailBytes = 1 << 20;

QSqlQuery run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().text(), sql, false, q.lastError().nativeErrorCode().toInt());
    return q;
}

// A backtick inside the name is not doubled, which is why `measureTables` passes over table names
// that `isPlainName` refuses.
QString quoted(const QString &name)
{
    return u'`' + name + u'`';
}

// Hashes the first `bytes` bytes in pieces of at most 1 MiB, so a large dump is never held in
// memory: 2.5 MiB takes reads of 1, 1 and 0.5 MiB. It moves the file's position, so callers must
// seek before they read or write again.
QByteArray sha256Of(QFile &file, qint64 bytes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.seek(0))
        throw Error(file.errorString());
    QByteArray chunk;
    for (qint64 left = bytes; left > 0; left -= chunk.size()) {
        chunk = file.read(std::min<qint64>(left, 1 << 20));
        // The file gave out before `bytes` were read; going on would repeat this loop for ever,
        // since `left` would no longer shrink.
        if (chunk.isEmpty())
            throw Error(QStringLiteral("Lettura di %1 non riuscita: %2").arg(file.fileName(), file.errorString()));
        hash.addData(chunk);
    }
    return hash.result().toHex();
}
} // namespace

QStringList schemaTables(QSqlDatabase db, const QString &schema, bool baseTablesOnly)
{
    QSqlQuery list(db);
    list.prepare(baseTablesOnly
                     ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = :schema "
                                      "AND table_type = 'BASE TABLE' ORDER BY table_name")
                     : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = :schema"));
    list.bindValue(QStringLiteral(":schema"), schema);
    if (!list.exec())
        throw DbError(list.lastError().text(), list.lastQuery());
    QStringList names;
    while (list.next())
        names << list.value(0).toString();
    return names;
}

QList<TableFigures> measureTables(QSqlDatabase db, const QString &database, const QStringList &tables)
{
    const QStringList names = tables.isEmpty() ? schemaTables(db, database, true) : tables;
    // The snapshot clause below takes effect only under REPEATABLE READ, so the level is set
    // first. It stays set on the session afterwards.
    run(db, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    run(db, QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT"));
    QList<TableFigures> figures;
    try {
        for (const QString &name : std::as_const(names)) {
            if (!isPlainName(name))
                continue;
            const QString table = quoted(database) + u'.' + quoted(name);
            TableFigures t;
            t.table = name;
            QSqlQuery count = run(db, QStringLiteral("SELECT COUNT(*) FROM ") + table);
            t.rows = count.next() ? count.value(0).toLongLong() : 0;
            QSqlQuery sum = run(db, QStringLiteral("CHECKSUM TABLE ") + table);
            // CHECKSUM TABLE answers with the table's name in column 0 and the checksum in column
            // 1.
            t.checksum = sum.next() ? sum.value(1) : QVariant();
            figures << t;
        }
        run(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // Goes round `run`, which could throw a second error here and hide the one being passed
        // on.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return figures;
}

QList<TableFigures> settledFigures(const QList<TableFigures> &before, const QList<TableFigures> &after)
{
    QList<TableFigures> settled;
    // The result follows `after`, in its order. With 12 rows before and 13 after, a table comes
    // out with 0 rows, no checksum and the written-during mark.
    for (const TableFigures &now : after) {
        TableFigures t = now;
        const auto earlier = std::find_if(before.cbegin(), before.cend(),
                                          [&](const TableFigures &b) { return b.table == now.table; });
        // Checksums are compared as text, so two NULL ones count as equal.
        if (earlier == before.cend() || earlier->rows != now.rows
            || earlier->checksum.toString() != now.checksum.toString()) {
            t.rows = 0;
            t.checksum = QVariant();
            t.writtenDuringBackup = true;
        }
        settled << t;
    }
    return settled;
}

QByteArray backupFirstLine(const QString &database)
{
    return FirstLine + database.toUtf8() + ' '
           + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n';
}

void appendBackupFigures(const QString &path, const QList<TableFigures> &tables)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("Impossibile scrivere %1: %2").arg(path, file.errorString()));
    const qint64 size = file.size();
    // Size and hash are taken before anything is appended, so the hash never covers the figures it
    // stands among.
    const QByteArray sha = sha256Of(file, size);
    QByteArray text;
    if (size > 0) {
        file.seek(size - 1);
        if (file.read(1) != "\n")
            text += '\n';
    }
    for (const TableFigures &t : tables) {
        // Words are separated by single spaces because the reader splits the line on them; a plain
        // table name holds none.
        text += TableLine + t.table.toUtf8() + ' ';
        if (t.writtenDuringBackup)
            text += WrittenDuring;
        else
            text += "rows=" + QByteArray::number(t.rows) + " checksum=" + t.checksum.toString().toUtf8();
        text += '\n';
    }
    text += ShaLine + sha + '\n' + EndLine + '\n';
    // Hashing has moved the position, hence the seek back to the old end. The flush makes a failed
    // write show here and not when the file closes.
    if (!file.seek(size) || file.write(text) != text.size() || !file.flush())
        throw Error(QStringLiteral("Impossibile scrivere %1: %2").arg(path, file.errorString()));
}

BackupFigures readBackupFigures(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Impossibile leggere %1: %2").arg(path, file.errorString()));
    BackupFigures figures;
    const QByteArray first = file.readLine(4096);
    if (!first.startsWith(FirstLine))
        return figures;
    figures.present = true;
    figures.database = QString::fromUtf8(first.mid(FirstLine.size()).split(' ').value(0).trimmed());

    const qint64 size = file.size();
    // A file of 3 MiB is read from 2 MiB on; one shorter than `TailBytes` is read whole.
    const qint64 tailStart = std::max<qint64>(0, size - TailBytes);
    file.seek(tailStart);
    const QByteArray tail = file.readAll();
    if (!tail.endsWith(EndLine + '\n'))
        return figures;
    // The figures: the lines of ours just before the last one.
    qint64 lineEnd = tail.size() - EndLine.size() - 1;
    // Position in `tail` where the figures begin; it moves back with each line recognised as ours.
    qint64 figuresStart = lineEnd;
    QByteArray sha;
    QList<TableFigures> tables;
    while (lineEnd > 0) {
        // `lineEnd` is the start of the line already handled, so the newline before it sits at
        // `lineEnd - 1` and the search starts one further back. With `lineEnd` 100 and the
        // previous newline at 59, the line is bytes 60 to 98. Below 2 the search would start at a
        // negative index, which Qt counts from the end.
        const qint64 lineStart = lineEnd < 2 ? 0 : tail.lastIndexOf('\n', lineEnd - 2) + 1;
        const QByteArray line = tail.mid(lineStart, lineEnd - 1 - lineStart);
        // Going backwards the hash must come first, once, and tables only after it; a line out of
        // that order ends the walk.
        if (line.startsWith(ShaLine) && sha.isEmpty() && tables.isEmpty()) {
            sha = line.mid(ShaLine.size()).trimmed();
        } else if (line.startsWith(TableLine) && !sha.isEmpty()) {
            const QList<QByteArray> words = line.mid(TableLine.size()).split(' ');
            TableFigures t;
            t.table = QString::fromUtf8(words.value(0));
            if (words.value(1) == WrittenDuring) {
                t.writtenDuringBackup = true;
            } else {
                t.rows = words.value(1).mid(int(qstrlen("rows="))).toLongLong();
                t.checksum = QString::fromUtf8(words.value(2).mid(int(qstrlen("checksum="))));
            }
            // Lines are met last to first, so prepending gives back the order in which they were
            // written.
            tables.prepend(t);
        } else {
            break;
        }
        figuresStart = lineStart;
        lineEnd = lineStart;
        if (lineStart == 0)
            break;
    }
    if (sha.isEmpty())
        return figures;
    figures.complete = true;
    figures.tables = tables;
    // `figuresStart` counts from the start of the tail; adding `tailStart` makes it a position in
    // the file.
    figures.intact = sha256Of(file, tailStart + figuresStart) == sha;
    return figures;
}

} // namespace quadrillo
