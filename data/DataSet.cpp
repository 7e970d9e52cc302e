/*
 * Holds the result of one SQL statement as a table model and turns the edits made to it into
 * INSERT, UPDATE and DELETE statements on one table. Each row carries the values as read beside
 * the values as edited, with a state; deleted rows wait in a list of their own, and a snapshot of
 * the last read or save serves cancelUpdates(). applyUpdates() sends the changes but leaves the
 * states alone, so commitUpdates() must follow once the save stands, or discardApplied() when it
 * is rolled back. A detail set follows its master through signals, taking the master's key as a
 * parameter when reading and as the link value when inserting.
 */
#include "data/DataSet.h"

#include "data/Connection.h"
#include "data/Errors.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <mutex>

namespace quadrillo {

// Null equals only null, so a cleared field differs from an empty text or a zero. Changed columns,
// conflicts and master keys are all judged by this rule.
bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

namespace {

// True for a key or link that still has no real value. A text that does not convert to a number
// counts as a value, so it is kept.
bool isNullOrZero(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return true;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok && n == 0;
}

// Null sorts before every value. Values that cannot be ordered against each other count as equal,
// which leaves them in the order they were read.
int compareValues(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}
} // namespace

DataSet::DataSet(Connection &connection, const QString &name, QObject *parent)
    : QAbstractTableModel(parent), m_connection(connection), m_name(name)
{
    setObjectName(name);
}

// The key field serves two purposes: insertRow() puts the generated key into it when generatedKey
// is set, and whereClause() finds the row by it under LocateBy::Key.
void DataSet::setUpdateTable(const QString &table, const QString &keyField, LocateBy locate, bool generatedKey)
{
    m_updateTable = table;
    m_keyField = keyField;
    m_locate = locate;
    m_generatedKey = generatedKey;
}

void DataSet::setMaster(DataSet *master, const QString &masterField, const QString &paramName, const QString &detailField)
{
    m_master = master;
    m_masterField = masterField;
    m_masterParam = paramName;
    m_detailField = detailField;
    // Opening the master emits opened and then currentRowChanged, so this runs twice. The second
    // run finds the parameter unchanged and does not read again. A closed detail only has its
    // parameter kept up to date.
    auto follow = [this] {
        const QVariant before = m_params.value(m_masterParam);
        syncDetailParam();
        if (m_open && !sameStoredValue(before, m_params.value(m_masterParam)))
            open();
    };
    connect(master, &DataSet::currentRowChanged, this, follow);
    connect(master, &DataSet::opened, this, follow);
}

void DataSet::syncDetailParam()
{
    if (!m_master)
        return;
    // Without a current master row the parameter becomes null rather than keeping the previous
    // master's key, so the detail does not go on showing that master's rows.
    const QVariant key = m_master->currentRow() >= 0 && m_master->hasField(m_masterField)
                             ? m_master->value(m_masterField)
                             : QVariant();
    m_params.insert(m_masterParam, key);
}

void DataSet::open()
{
    refreshAt({});
}

// Reads the statement again and replaces rows, edits and snapshot. chooseRow is called inside the
// model reset, when the new rows are already sorted and the first is current; it returns the row
// to make current.
void DataSet::refreshAt(const std::function<int(const DataSet &)> &chooseRow)
{
    syncDetailParam();
    // A statement without parameters goes as plain text: one round trip
    // instead of prepare and execute.
    static const QRegularExpression placeholder(QStringLiteral(":[A-Za-z_]"));
    // A detail set has had its master's parameter inserted just above, so it takes the branch with
    // bound values.
    const bool plain = m_params.isEmpty() && !m_sql.contains(placeholder);
    QStringList names;
    QVector<Row> rows;
    if (plain) {
        // The rows as last read: the texts that stayed the same are kept.
        QVector<QVector<QVariant>> before;
        // The earlier rows are of use only for the same statement, whose columns stand in the same
        // places. They come from the snapshot's originals, so edits not yet saved do not get in.
        if (m_open && m_sql == m_lastPlainSql) {
            before.reserve(m_snapshot.size());
            for (const Row &row : std::as_const(m_snapshot))
                before << row.original;
        }
        ReadRows read = m_connection.readText(m_sql, before.isEmpty() ? nullptr : &before);
        m_lastPlainSql = m_sql;
        names = std::move(read.fields);
        rows.reserve(read.rows.size());
        for (QVector<QVariant> &values : read.rows) {
            Row row;
            // Both vectors share one buffer until a cell is edited, so an untouched row holds its
            // values once.
            row.original = values;
            row.values = std::move(values);
            rows << std::move(row);
        }
    } else {
        QSqlQuery query = m_connection.exec(m_sql, m_params);
        // The names are taken before the first row is fetched, so a result without rows still
        // gives the model its columns.
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        while (query.next()) {
            Row row;
            row.values.reserve(names.size());
            for (int i = 0; i < names.size(); ++i)
                row.values << query.value(i);
            row.original = row.values;
            rows << row;
        }
    }

    // The read is complete by now: had it thrown, the old rows and edits would still be in place.
    beginResetModel();
    if (names != m_fields) {
        m_fields = names;
        m_fieldByName.clear();
        m_fieldByLowerName.clear();
        for (int i = 0; i < m_fields.size(); ++i) {
            const QString &name = m_fields[i];
            const QString lower = name.toLower();
            auto first = m_fieldByLowerName.constFind(lower);
            if (first == m_fieldByLowerName.cend())
                first = m_fieldByLowerName.insert(lower, i);
            // Both maps lead to the first column of a name, whatever its case: with the columns Id
            // and ID, either spelling gives index 0.
            if (!m_fieldByName.contains(name))
                m_fieldByName.insert(name, *first);   // never a later field of the same name in other letters
        }
    }
    m_rows = std::move(rows);
    m_deleted.clear();
    m_assignedKeys.clear();
    sortRows();
    // Taken after sorting, so that cancelUpdates() brings the rows back in the order shown.
    m_snapshot = m_rows;
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    if (chooseRow) {
        const int row = chooseRow(*this);
        // An answer out of range, such as -1 for a row not found, leaves the first row current.
        m_current = row >= 0 && row < m_rows.size() ? row : m_current;
    }
    endResetModel();
    emit opened();
    // Sent even when the row number is the same as before, because the record behind it may be
    // another.
    emit currentRowChanged(m_current);
}

// Drops the rows and any edits not saved. The field names and parameters stay, so a later open()
// with the same columns need not rebuild the name maps.
void DataSet::close()
{
    if (!m_open)
        return;
    beginResetModel();
    m_rows.clear();
    m_deleted.clear();
    m_snapshot.clear();
    m_open = false;
    m_current = -1;
    endResetModel();
    emit closed();
}

void DataSet::sortRows()
{
    const int index = m_orderField.isEmpty() ? -1 : fieldIndex(m_orderField);
    if (index < 0)
        return;
    // The sort is stable, so rows with equal values keep the order the server gave them.
    // Descending order turns the whole comparison round and puts nulls last.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) {
        const int c = compareValues(a.values[index], b.values[index]);
        return m_order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
}

int DataSet::fieldIndex(const QString &field) const
{
    // The exact spelling is tried first, which spares building a lower-case copy for each cell
    // looked up.
    if (const auto exact = m_fieldByName.constFind(field); exact != m_fieldByName.cend())
        return *exact;
    return m_fieldByLowerName.value(field.toLower(), -1);   // names are told apart regardless of case
}

void DataSet::requireField(int index, const QString &field) const
{
    if (index < 0)
        throw Error(QStringLiteral("%1: campo '%2' non trovato").arg(m_name, field));
}

QVariant DataSet::value(int row, const QString &field) const
{
    const int index = fieldIndex(field);
    requireField(index, field);
    if (row < 0 || row >= m_rows.size())
        throw Error(QStringLiteral("%1: nessun record corrente").arg(m_name));
    return m_rows[row].values[index];
}

// The value as last read or saved. The row must exist; for an inserted row the result is an
// invalid variant.
QVariant DataSet::originalValue(int row, const QString &field) const
{
    const int index = fieldIndex(field);
    requireField(index, field);
    return m_rows.at(row).original[index];
}

// The index counts within the deleted rows waiting to be saved, not within the rows of the model.
QVariant DataSet::deletedValue(int index, const QString &field) const
{
    const int column = fieldIndex(field);
    requireField(column, field);
    return m_deleted.at(index).original[column];
}

// Changes one cell in memory; nothing is sent before applyUpdates().
void DataSet::setValue(int row, const QString &field, const QVariant &value)
{
    const int index = fieldIndex(field);
    requireField(index, field);
    if (row < 0 || row >= m_rows.size())
        throw Error(QStringLiteral("%1: nessun record corrente").arg(m_name));
    Row &r = m_rows[row];
    // The type counts too: a text "5" over a number 5 is stored, while the same number again
    // raises no signal.
    if (sameStoredValue(r.values[index], value) && r.values[index].typeId() == value.typeId())
        return;
    r.values[index] = value;
    // An inserted row stays Inserted, since it still needs an INSERT. A row edited back to its old
    // values stays Modified, but pendingCount() and updateRow() compare the values and pass over
    // it.
    if (r.state == RowState::Unchanged)
        r.state = RowState::Modified;
    emit dataChanged(createIndex(row, index), createIndex(row, index));
    emit valueChanged(row, m_fields[index]);
}

void DataSet::setCurrentRow(int row)
{
    // -1 stands for no current row. Any other number out of range gives the last row: with 3 rows,
    // 10 becomes 2.
    if (row < -1 || row >= m_rows.size())
        row = m_rows.isEmpty() ? -1 : m_rows.size() - 1;
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

QVariant DataSet::value(const QString &field) const
{
    return value(m_current, field);
}

void DataSet::setValue(const QString &field, const QVariant &value)
{
    setValue(m_current, field, value);
}

// Makes the first matching row current. When none matches, the current row stays as it was.
bool DataSet::locate(const QString &field, const QVariant &value)
{
    const int index = fieldIndex(field);
    requireField(index, field);
    for (int i = 0; i < m_rows.size(); ++i) {
        // The comparison as text lets a number find a key held as text, such as 7 and "7". A null
        // value is left out of it, so that it finds only a null.
        if (sameStoredValue(m_rows[i].values[index], value) ||
            (!value.isNull() && m_rows[i].values[index].toString() == value.toString())) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

int DataSet::appendRow()
{
    if (!m_open)
        throw Error(QStringLiteral("%1: dataset chiuso").arg(m_name));
    Row row;
    row.values.resize(m_fields.size());
    for (auto it = m_defaults.cbegin(); it != m_defaults.cend(); ++it) {
        const int index = fieldIndex(it.key());
        if (index >= 0)
            row.values[index] = it.value();
    }
    // Comes after the defaults, so the master's key wins over a default for the same field. While
    // the master itself is new the key may be null or zero; fillMasterLink() replaces it at save
    // time.
    if (m_master && !m_detailField.isEmpty() && m_master->currentRow() >= 0) {
        const int index = fieldIndex(m_detailField);
        if (index >= 0)
            row.values[index] = m_master->value(m_masterField);
    }
    // Sized like the values, so code that compares the two by column index also works on inserted
    // rows.
    row.original = QVector<QVariant>(m_fields.size());
    row.state = RowState::Inserted;
    const int at = m_rows.size();
    beginInsertRows({}, at, at);
    m_rows << row;
    endInsertRows();
    m_current = -2;   // force the signal
    setCurrentRow(at);
    return at;
}

// Takes the row out of the model; the DELETE waits for applyUpdates(). An inserted row was never
// stored, so it is simply forgotten.
void DataSet::deleteRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    Row removed = m_rows.takeAt(row);
    endRemoveRows();
    if (removed.state != RowState::Inserted)
        m_deleted << removed;
    const int next = m_rows.isEmpty() ? -1 : std::min(row, int(m_rows.size()) - 1);
    // -2 is a value setCurrentRow() does not hold, so the signal goes out even if the number stays
    // the same: after deleting row 2 of 5, row 2 is current again but is another record.
    m_current = -2;
    setCurrentRow(next);
}

// Deletes the row from the database at once, leaving the other rows' edits pending. If the
// statement fails or meets a conflict it throws before the model is touched, so the row stays
// visible.
void DataSet::deleteRowNow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (m_rows[row].state != RowState::Inserted) {
        if (!isEditor())
            throw Error(QStringLiteral("%1: dataset di sola lettura").arg(m_name));
        deleteStored(m_rows[row]);
        const QVector<QVariant> original = m_rows[row].original;
        // The row must leave the snapshot as well, or cancelUpdates() would show it again. It is
        // looked for by its original values because rows added or removed since the snapshot shift
        // the positions, and its edited values are not there.
        for (int i = 0; i < m_snapshot.size(); ++i) {
            const QVector<QVariant> &candidate = m_snapshot[i].original;
            bool same = candidate.size() == original.size();
            for (int f = 0; same && f < original.size(); ++f)
                same = sameStoredValue(candidate[f], original[f]);
            if (same) {
                m_snapshot.removeAt(i);
                break;
            }
        }
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    const int next = m_rows.isEmpty() ? -1 : std::min(row, int(m_rows.size()) - 1);
    m_current = -2;
    setCurrentRow(next);
}

bool DataSet::hasPendingChanges() const
{
    return pendingCount() > 0;
}

int DataSet::pendingCount() const
{
    int n = m_deleted.size();
    for (const Row &row : m_rows) {
        if (row.state == RowState::Inserted)
            ++n;
        else if (row.state == RowState::Modified) {
            // One changed column is enough: a row counts once however many of its cells differ.
            for (int i = 0; i < row.values.size(); ++i)
                if (!sameStoredValue(row.values[i], row.original[i])) {
                    ++n;
                    break;
                }
        }
    }
    return n;
}

// Returns to the state of the last read or save. Deleted rows reappear and inserted ones vanish;
// the current row keeps its number as far as the restored rows allow.
void DataSet::cancelUpdates()
{
    beginResetModel();
    m_rows = m_snapshot;
    m_deleted.clear();
    m_assignedKeys.clear();
    if (m_current >= m_rows.size())
        m_current = m_rows.size() - 1;
    if (m_current < 0 && !m_rows.isEmpty())
        m_current = 0;
    endResetModel();
    emit currentRowChanged(m_current);
}

// Pieces of SQL built once for a list of columns. For the columns id and name, setTerms[1] is
// `name` = :v1 and whereAll is `id` <=> :w0 AND `name` <=> :w1. The table name is not part of
// them, so sets on different tables with the same columns can share them.
struct DataSet::WriteTexts {
    QStringList fields;
    QStringList quoted, setTerms, placeholders;
    QString whereAll;
};

const DataSet::WriteTexts &DataSet::writeTexts() const
{
    if (m_texts && m_texts->fields == m_fields)
        return *m_texts;
    static std::mutex guard;
    static QHash<QStringList, std::shared_ptr<const WriteTexts>> built;
    // The map serves all data sets of the process, hence the lock. The texts are constant once
    // stored, so they are read through m_texts without it.
    const std::lock_guard<std::mutex> lock(guard);
    std::shared_ptr<const WriteTexts> &texts = built[m_fields];
    if (!texts) {
        auto made = std::make_shared<WriteTexts>();
        made->fields = m_fields;
        QStringList all;
        for (int i = 0; i < m_fields.size(); ++i) {
            made->quoted << u'`' + m_fields[i] + u'`';
            made->placeholders << QStringLiteral(":v%1").arg(i);
            made->setTerms << made->quoted.last() + QStringLiteral(" = ") + made->placeholders.last();
            // The <=> operator finds null equal to null; with a plain = a row holding any null
            // would not be found. The w names keep these placeholders apart from the v names of
            // the SET part.
            all << QStringLiteral("`%1` <=> :w%2").arg(m_fields[i]).arg(i);
        }
        made->whereAll = all.join(QStringLiteral(" AND "));
        texts = std::move(made);
    }
    m_texts = texts;
    return *m_texts;
}

// Appends the values that go with the condition it returns. In an UPDATE the SET values must
// already be in the list, because writeInOrder() matches values to placeholders by position.
QString DataSet::whereClause(const Row &row, QVariantList &values) const
{
    if (m_locate == LocateBy::Key) {
        const int key = fieldIndex(m_keyField);
        requireField(key, m_keyField);
        // The original key finds the stored row even when the key itself was edited. Located this
        // way, a row changed by another desk is still found; only one that has gone gives a
        // conflict.
        values << row.original[key];
        return QStringLiteral("`%1` = :w0").arg(m_keyField);
    }
    for (const QVariant &original : row.original)
        values << original;
    return writeTexts().whereAll;
}

// Gives the master's key to detail rows created before the master had one. The master must have
// been applied first, so that its generated key is in its current row. A link that already holds a
// value is left alone.
void DataSet::fillMasterLink()
{
    if (!m_master || m_detailField.isEmpty() || m_master->currentRow() < 0)
        return;
    const int index = fieldIndex(m_detailField);
    if (index < 0)
        return;
    const QVariant masterKey = m_master->value(m_masterField);
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        if (row.state == RowState::Inserted && isNullOrZero(row.values[index])) {
            // Row i is recorded as -1 - i, so row 0 becomes -1 and stays distinct from the entries
            // insertRow() makes for keys. Row 2 becomes -3, and discardApplied() turns it back
            // with -1 - (-3) = 2.
            m_assignedKeys << qMakePair(-1 - i, row.values[index]);   // negative: link field
            row.values[index] = masterKey;
        }
    }
}

// The row must be an element of m_rows, since its index is worked out from its address. It stays
// Inserted until commitUpdates(), so a save that was rolled back can send it again.
void DataSet::insertRow(Row &row)
{
    const int key = fieldIndex(m_keyField);
    const WriteTexts &texts = writeTexts();
    QStringList columns, placeholders;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        // Null columns are left out, so the server fills in its own default for them.
        if (row.values[i].isNull() || !row.values[i].isValid())
            continue;
        if (i == key && m_generatedKey && isNullOrZero(row.values[i]))
            continue;
        columns << texts.quoted[i];
        placeholders << texts.placeholders[i];
        values << row.values[i];
    }
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 () VALUES ()").arg(m_updateTable)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(m_updateTable, columns.join(u','), placeholders.join(u','));
    const WriteResult written = m_connection.writeInOrder(sql, values);
    if (key >= 0 && m_generatedKey && isNullOrZero(row.values[key])) {
        // The key generated by this very insert.
        const QVariant generated = written.insertId;
        if (!generated.isValid())
            throw DbError(QStringLiteral("%1: chiave non restituita dall'inserimento").arg(m_name), sql);
        const int rowIndex = int(&row - m_rows.data());
        // The old null or zero is kept for discardApplied(): a key from a rolled-back insert must
        // not be sent as a chosen value next time.
        m_assignedKeys << qMakePair(rowIndex, row.values[key]);
        row.values[key] = generated.toLongLong();
    }
}

// Sends only the columns that differ, so under LocateBy::Key two desks changing different columns
// of a row do not overwrite each other. With id 5 and name changed from A to B, the statement is
// SET `name` = :v1 WHERE `id` = :w0 with the values B, 5.
void DataSet::updateRow(const Row &row)
{
    const WriteTexts &texts = writeTexts();
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (sameStoredValue(row.values[i], row.original[i]))
            continue;
        sets << texts.setTerms[i];
        values << row.values[i];
    }
    if (sets.isEmpty())
        return;
    const QString where = whereClause(row, values);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_updateTable, sets.join(QStringLiteral(", ")), where);
    // The count is of rows matched, not rows altered, so 0 means that the condition found no row.
    if (m_connection.writeInOrder(sql, values).affected == 0)
        throwConflict(row, sql);
}

QString DataSet::shown(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QStringLiteral("(vuoto)");
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh.mm"));
    return value.toString();
}

// Ends in an exception on every path: ConflictError, with the other desk's changes in the message
// when they can be read, or the DbError of a lost connection.
void DataSet::throwConflict(const Row &row, const QString &sql) const
{
    QString message = m_conflictText.isEmpty()
                          ? QStringLiteral("Il record di %1 è stato modificato o cancellato da un'altra postazione.")
                                .arg(m_updateTable)
                          : m_conflictText;
    // What the other desk did, read as it stands now (a locking read sees the
    // last committed row whatever this transaction read before).
    const int key = fieldIndex(m_keyField);
    if (key >= 0 && !row.original[key].isNull()) {
        try {
            QSqlQuery now = m_connection.exec(
                QStringLiteral("SELECT * FROM %1 WHERE `%2` = :key LOCK IN SHARE MODE").arg(m_updateTable, m_keyField),
                {{QStringLiteral("key"), row.original[key]}});
            if (!now.next()) {
                message += QStringLiteral("\nL'altra postazione lo ha cancellato.");
            } else {
                QStringList changes;
                for (int i = 0; i < m_fields.size(); ++i) {
                    // A column of the statement that the table lacks, such as one from a join, has
                    // nothing to compare with and is skipped.
                    const int at = now.record().indexOf(m_fields[i]);
                    if (at < 0)
                        continue;
                    const QVariant stored = now.value(at);
                    // Values that look alike on screen are not listed. Two times 10.30.05 and
                    // 10.30.40 both show as 10.30, and a line with the same text on both sides
                    // would tell the user nothing.
                    if (sameStoredValue(stored, row.original[i]) || (!stored.isNull() && !row.original[i].isNull() &&
                                                                shown(stored) == shown(row.original[i])))
                        continue;
                    changes << QStringLiteral("%1: %2 → %3").arg(m_titles.value(m_fields[i], m_fields[i]),
                                                                 shown(row.original[i]), shown(stored));
                }
                if (!changes.isEmpty())
                    message += QStringLiteral("\nModifiche dell'altra postazione:\n") + changes.join(u'\n');
            }
        } catch (const DbError &e) {
            // A lost connection must reach the caller as such. Any other failure of this extra
            // read only leaves the details out, and the conflict is still reported.
            if (e.connectionLost())
                throw;
        }
    }
    throw ConflictError(message, sql);
}

void DataSet::deleteStored(const Row &row)
{
    QVariantList values;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_updateTable, whereClause(row, values));
    if (m_connection.writeInOrder(sql, values).affected == 0)
        throwConflict(row, sql);
}

// Deletes go first, so a unique value freed by a deleted row can be used by a new one. Any failure
// throws midway with earlier statements already sent, so the caller needs a transaction around it.
// Before another attempt discardApplied() must run, because this call forgets the keys recorded by
// the previous one.
void DataSet::applyUpdates()
{
    if (!isEditor())
        throw Error(QStringLiteral("%1: dataset di sola lettura").arg(m_name));
    m_assignedKeys.clear();
    fillMasterLink();
    for (const Row &row : std::as_const(m_deleted))
        deleteStored(row);
    for (Row &row : m_rows) {
        if (row.state == RowState::Inserted)
            insertRow(row);
        else if (row.state == RowState::Modified)
            updateRow(row);
    }
}

// To be called once the save is final: the edited values become the originals that later updates
// and conflict checks compare with, and the point cancelUpdates() returns to.
void DataSet::commitUpdates()
{
    for (Row &row : m_rows) {
        row.original = row.values;
        row.state = RowState::Unchanged;
    }
    m_deleted.clear();
    m_assignedKeys.clear();
    m_snapshot = m_rows;
    if (rowCount() > 0)
        emit dataChanged(createIndex(0, 0), createIndex(rowCount() - 1, columnCount() - 1));
    // Details follow a master row that has just received its key.
    emit currentRowChanged(m_current);
}

// Puts back the keys and links filled in by applyUpdates(), leaving the user's edits and the row
// states as they were. No row may be added or removed in between, as the records hold row numbers.
void DataSet::discardApplied()
{
    const int key = fieldIndex(m_keyField);
    const int link = fieldIndex(m_detailField);
    // Goes backwards so that a field recorded twice ends with its oldest value.
    for (auto it = m_assignedKeys.crbegin(); it != m_assignedKeys.crend(); ++it) {
        if (it->first >= 0 && key >= 0)
            m_rows[it->first].values[key] = it->second;
        else if (it->first < 0 && link >= 0)
            m_rows[-1 - it->first].values[link] = it->second;
    }
    m_assignedKeys.clear();
}

int DataSet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int DataSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_fields.size();
}

QVariant DataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[index.row()].values[index.column()];
    return {};
}

bool DataSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // setValue() raises dataChanged itself, so the view needs no further signal from here.
    setValue(index.row(), m_fields[index.column()], value);
    return true;
}

QVariant DataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // A field without a title of its own is headed by its name.
    return m_titles.value(m_fields[section], m_fields[section]);
}

Qt::ItemFlags DataSet::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (isEditor())
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace quadrillo
