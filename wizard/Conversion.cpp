/*
 * Copies the chosen tables of an old catalog into a new one and reports what was stored, skipped
 * or stopped. Each table is described by a Rule, which lists the columns to write and maps an old
 * row to new values; convert() carries it out. When both catalogs are on one server the rows are
 * copied there in chunks of keys, otherwise PageReader fetches pages and BatchWriter inserts them.
 * run() fixes the order, because some tables use what earlier ones stored. Failures travel as
 * exceptions up to run(), which turns them into the result's stop message.
 */
#include "wizard/Conversion.h"

#include "data/Errors.h"
#include "wizard/Catalog.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <map>
#include <optional>

#include <vector>

namespace quadrillo::wizard {

namespace {

// Doubles a backquote inside the name, so a`b becomes `a``b`. Unlike quotedCatalogName() it
// refuses nothing, which suits table and column names read from a catalog.
QString quoted(const QString &identifier)
{
    QString inner = identifier;
    inner.replace(u'`', QStringLiteral("``"));
    return u'`' + inner + u'`';
}

// The comma and the space are part of each label, because tablesToImportLine() simply strings the
// labels together.
QString label(TableBox box)
{
    switch (box) {
    case TableBox::Personale: return QStringLiteral("Personale (gestvol), ");
    case TableBox::Soci: return QStringLiteral("Soci (soci - soci_rinnovi - soci_familiari), ");
    case TableBox::Servizi: return QStringLiteral("Servizi (servizi), ");
    case TableBox::Trasportati: return QStringLiteral("Trasportati (trasport), ");
    case TableBox::TurniFeriali: return QStringLiteral("Squadre feriali (sq_fer), ");
    case TableBox::TurniFestivi: return QStringLiteral("Squadre festivi (sq_fes), ");
    case TableBox::Autoparco: return QStringLiteral("Autoparco (park), ");
    case TableBox::Clienti: return QStringLiteral("Clienti (clienti), ");
    case TableBox::Ospedali: return QStringLiteral("Ospedali (ospedali), ");
    case TableBox::Colonnine: return QStringLiteral("Colonnine (colonnine), ");
    case TableBox::Modelli: return QStringLiteral("Modelli (modelli), ");
    case TableBox::Ortelio: return QStringLiteral("Ortelio (ortelio), ");
    case TableBox::Sequence: return QStringLiteral("Progressivo missioni (sequence), ");
    }
    return {};
}

// A failure that ends the import; its message is already complete.
class Stopped : public Error {
public:
    using Error::Error;
};

// A null key would print as nothing and leave a gap in the log line, so it is written out as NULL.
QString keyText(const QVariant &key)
{
    return key.isNull() ? QStringLiteral("NULL") : key.toString();
}

} // namespace

// The order in which the tables are listed to the user. run() has its own order, so changing this
// list does not change the import.
const QList<TableBox> &allTableBoxes()
{
    static const QList<TableBox> boxes{
        TableBox::Personale, TableBox::Soci, TableBox::Servizi, TableBox::Trasportati,
        TableBox::TurniFeriali, TableBox::TurniFestivi, TableBox::Autoparco, TableBox::Clienti,
        TableBox::Ospedali, TableBox::Colonnine, TableBox::Modelli, TableBox::Ortelio, TableBox::Sequence};
    return boxes;
}

QString summaryLabel(TableBox box)
{
    return label(box);
}

// Goes through the full list and not through the argument, so the order of checked does not matter
// and a box given twice is named once: {Soci, Personale} still starts with "Personale (gestvol),
// ".
QString tablesToImportLine(const QList<TableBox> &checked)
{
    QString line;
    for (TableBox box : allTableBoxes())
        if (checked.contains(box))
            line += label(box);
    return line;
}

// Turns an old grade into the new qualification and driver codes. For "AM" and "TT" the last
// member is true: the old grade does not settle the qualification, and personnel() asks for it.
// The match is exact, and a grade not listed gets the defaults of GradeCodes.
GradeCodes gradeCodes(const QString &grado)
{
    static const QHash<QString, GradeCodes> codes{
        {QStringLiteral("CN"), {2, 1, false}}, {QStringLiteral("AL"), {3, 1, false}},
        {QStringLiteral("ML"), {4, 1, false}}, {QStringLiteral("CS"), {5, 1, false}},
        {QStringLiteral("AM"), {1, 2, true}},  {QStringLiteral("TT"), {1, 3, true}},
        {QStringLiteral("AT"), {5, 4, false}}};
    return codes.value(grado, GradeCodes{});
}

// Matches the text letter by letter, case included. A text not listed gets 1, the same code as
// NESSUNO.
int studioCode(const QString &studio)
{
    static const QHash<QString, int> codes{
        {QStringLiteral("NESSUNO"), 1}, {QStringLiteral("ELEMENTARI"), 2}, {QStringLiteral("MEDIE INFERIORI"), 3},
        {QStringLiteral("DIPLOMA"), 4}, {QStringLiteral("LAUREA"), 5}, {QStringLiteral("DILPOMA DI LAUREA"), 6}};
    return codes.value(studio, 1);
}

// Only the prefix followed by one digit from 0 to 7 is accepted, and the digit becomes a number
// from 1 to 8: with prefix S, "S3" gives 4. "S8", "R3", "S12" and an empty code all give 1, the
// same as "S0".
int teamCode(const QString &code, QChar prefix)
{
    if (code.size() == 2 && code[0] == prefix && code[1] >= u'0' && code[1] <= u'7')
        return code[1].unicode() - u'0' + 1;
    return 1;
}

// Counts are raised only after a commit, so the sum also holds for an import that stopped halfway.
qint64 ConversionResult::stored() const
{
    qint64 total = 0;
    for (const TableCount &t : tables)
        total += t.stored;
    return total;
}

qint64 ConversionResult::skipped() const
{
    qint64 total = 0;
    for (const TableCount &t : tables)
        total += t.skipped;
    return total;
}

// How one table is converted: where its rows come from, which columns of the
// new table are written, and how an old row becomes the new values.
struct Converter::Rule {
    QString oldTable;
    QString newTable;
    QSqlDatabase source;   // the old catalog unless the rule reads the new one
    bool guarded = true;   // a refused row is skipped; otherwise it stops the import
    // Given the old columns, the new columns written (and any index set up).
    std::function<QStringList(const QStringList &oldColumns)> columns;
    // Runs on each page of old rows before they are mapped.
    std::function<void(const std::vector<QVariantList> &page)> beforePage;
    // Must append exactly one value for each column returned by columns, in the same order,
    // because the writer pairs the two by position. It runs after columns, which sets up the
    // indexes it uses.
    std::function<void(const QVariantList &row, QVariantList &out)> map;
    // The same mapping as SQL expressions over the old row (alias o), one per
    // written column, for the copy inside the server of a chunk of keys
    // (lower, upper]; unset when the rule maps in the program only.
    std::function<QStringList(const QStringList &oldColumns, qint64 lower, qint64 upper)> expressions;
};

namespace {

// Reads a table page by page in the order of its primary key (one read when
// it has no single-column key: the small code tables).
class PageReader {
public:
    // Asks the server for the primary key of the table in the connection's current catalog. The
    // columns must be those of SELECT * in table order, since rows are read by position.
    PageReader(QSqlDatabase db, const QString &table, const QStringList &columns, int pageRows)
        : m_db(db), m_table(table), m_pageRows(pageRows)
    {
        QSqlQuery keys(db);
        keys.prepare(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE "
                                    "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND CONSTRAINT_NAME = 'PRIMARY'"));
        keys.addBindValue(table);
        if (!keys.exec())
            throw DbError(keys.lastError().text(), keys.lastQuery());
        QStringList keyColumns;
        while (keys.next())
            keyColumns << keys.value(0).toString();
        // Only a key of one column can mark the place where the next page starts. With a key of
        // two columns, "greater than the last value" of one would lose rows that share this value
        // across a page border.
        if (keyColumns.size() == 1) {
            // Stays -1 if the name is not among the columns, and the reader then takes the whole
            // table in one read.
            m_keyIndex = int(columns.indexOf(keyColumns.first()));
            m_keyName = keyColumns.first();
        }
        m_columnCount = int(columns.size());
    }

    // Negative when there is no usable key; convert() then names rows by their number and does not
    // copy inside the server.
    int keyIndex() const { return m_keyIndex; }
    const QString &keyName() const { return m_keyName; }

    // The next page, empty at the end.
    std::vector<QVariantList> next()
    {
        std::vector<QVariantList> page;
        if (m_done)
            return page;
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        const QString from = QStringLiteral("SELECT * FROM %1").arg(quoted(m_table));
        // Without a key the whole table comes as one page. m_done is set at once, so the next call
        // returns the empty page that ends the loop in convert().
        if (m_keyIndex < 0) {
            query.prepare(from);
            m_done = true;
        } else {
            const QString key = quoted(m_keyName);
            // Going on from the last key costs the same for a late page as for an early one, and
            // no row is read twice. With pages of 3 and keys 1, 2, 5, 9, the first page ends at 5
            // and the second asks for keys above 5.
            if (m_last.isValid()) {
                query.prepare(from + QStringLiteral(" WHERE %1 > ? ORDER BY %1 LIMIT %2").arg(key).arg(m_pageRows));
                query.addBindValue(m_last);
            } else {
                query.prepare(from + QStringLiteral(" ORDER BY %1 LIMIT %2").arg(key).arg(m_pageRows));
            }
        }
        if (!query.exec())
            throw DbError(query.lastError().text(), query.lastQuery());
        page.reserve(m_keyIndex < 0 ? 64 : m_pageRows);
        while (query.next()) {
            QVariantList row;
            row.reserve(m_columnCount);
            for (int i = 0; i < m_columnCount; ++i)
                row << query.value(i);
            page.push_back(std::move(row));
        }
        if (m_keyIndex >= 0) {
            // A short page is the last one. A table whose row count is an exact multiple of the
            // page size needs one more query, which comes back empty.
            if (int(page.size()) < m_pageRows)
                m_done = true;
            if (!page.empty())
                m_last = page.back().at(m_keyIndex);
        }
        return page;
    }

private:
    QSqlDatabase m_db;
    QString m_table;
    int m_pageRows;
    int m_keyIndex = -1;
    int m_columnCount = 0;
    QString m_keyName;
    // The key of the last row handed out; invalid until the first page has been read.
    QVariant m_last;
    bool m_done = false;
};

// A refused insert still uses up generated ids; giving them back keeps the
// new rows numbered 1, 2, ... in reading order, run after run. (The server
// sets the counter to the highest id stored plus one.)
void restartGeneratedIds(QSqlDatabase db, const QString &table)
{
    QSqlQuery alter(db);
    // MySQL commits an open transaction when it meets ALTER TABLE, so this must run between
    // transactions: the callers roll back or commit first and begin again afterwards.
    if (!alter.exec(QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = 1").arg(quoted(table))))
        throw DbError(alter.lastError().text(), alter.lastQuery());
}

// Appends rows to a table in transactions of a bounded size. A batch goes to
// the server as multi-row INSERTs of up to StatementRows rows (which keeps
// each statement well under the server's packet limit); when the server
// refuses one, the batch is rolled back and tried again row by row so that
// each refused row is known.
class BatchWriter {
public:
    static constexpr size_t StatementRows = 100;

    // The hooks and the count are kept by reference and must outlive the writer. The count is
    // raised as batches are committed, so the caller's table entry is current even if an exception
    // ends the work.
    BatchWriter(QSqlDatabase db, const QString &table, const QStringList &columns, bool guarded,
                int batchRows, const ConversionHooks &hooks, TableCount &count)
        : m_db(db), m_table(table), m_columns(columns), m_guarded(guarded),
          m_hooks(hooks), m_count(count)
    {
        // A size of zero or less becomes 1, so each row is then its own batch.
        m_batchRows = qMax(1, batchRows);
        QStringList names;
        for (const QString &c : columns)
            names << quoted(c);
        m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoted(table), names.join(u','));
        // The placeholders for one row, "(?,?,?)" for three columns. Used by the prepared
        // statements only; the batch path writes its values as text.
        m_tuple = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
        m_pending.reserve(m_batchRows);
    }

    // Sends the batch as soon as it is full. The destructor sends nothing, so the caller has to
    // call flush() after the last row or the rest is lost.
    void add(QVariantList &&values, QVariant key)
    {
        m_pending.push_back({std::move(values), std::move(key)});
        if (int(m_pending.size()) >= m_batchRows)
            flush();
    }

    // Tries the whole batch in one transaction and, if the server refuses it, undoes it and stores
    // the rows one at a time in a new transaction. Either way the rows still open are committed
    // here, and the batch is emptied only after that.
    void flush()
    {
        if (m_pending.empty())
            return;
        begin();
        qint64 stored = 0;
        bool ok = true;
        // The rows go as text, each value escaped by the driver: one parse on
        // the server instead of a bound parameter per value.
        QSqlQuery batch(m_db);
        QString sql;
        // 250 rows go as statements of 100, 100 and 50. The first refusal ends the loop, since the
        // whole batch is undone anyway.
        for (size_t first = 0; ok && first < m_pending.size(); first += StatementRows) {
            const size_t last = std::min(m_pending.size(), first + StatementRows);
            sql = m_head;
            for (size_t r = first; r < last; ++r) {
                if (r != first)
                    sql += u',';
                sql += u'(';
                const QVariantList &values = m_pending[r].values;
                for (int i = 0; i < values.size(); ++i) {
                    if (i)
                        sql += u',';
                    sql += literal(values.at(i));
                }
                sql += u')';
            }
            ok = batch.exec(sql);
        }
        if (ok) {
            stored = qint64(m_pending.size());
        } else {
            // The rollback also takes back the statements of this batch that succeeded, otherwise
            // rowByRow() would insert their rows twice. It has to come before the ids are
            // restarted, because that statement would commit them.
            m_db.rollback();
            restartIds();
            begin();
            // Counts only the rows since the last commit inside rowByRow(); the earlier ones are
            // already in m_count.
            stored = rowByRow();
        }
        commit();
        m_count.stored += stored;
        // Progress follows the rows handled, skipped ones included, so it reaches the total
        // announced even when rows were refused.
        m_done += qint64(m_pending.size());
        m_pending.clear();
        if (m_hooks.progress)
            m_hooks.progress(m_done);
    }

private:
    struct Pending {
        QVariantList values;
        QVariant key;
    };

    // A value as SQL text: the driver's escaping, bytes as a hexadecimal
    // literal (never read as text in the connection's character set).
    QString literal(const QVariant &value) const
    {
        if (value.isNull() || !value.isValid())
            return QStringLiteral("NULL");
        // The bytes 0x41 0x42, for instance, are written as 0x4142.
        if (value.typeId() == QMetaType::QByteArray)
            return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex());
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        // The field has the type of the value, so the driver picks the right form: quotes and
        // escapes for text, plain digits for numbers, its own format for dates.
        QSqlField field(QString(), value.metaType());
        field.setValue(value);
        return m_db.driver()->formatValue(field);
    }

    // A failed commit ends the import, even for a guarded table, since no single row is to blame.
    // The message quotes the first and last key of the batch, so m_pending must still be filled
    // when this is called.
    void commit()
    {
        if (!m_db.commit()) {
            const QString error = m_db.lastError().text();
            m_db.rollback();
            throw Stopped(QStringLiteral("Import stopped at table %1, keys %2 to %3: %4 (%5 records of the table were committed before)")
                              .arg(m_table, keyText(m_pending.front().key), keyText(m_pending.back().key), error)
                              .arg(m_count.stored));
        }
    }

    void restartIds() { restartGeneratedIds(m_db, m_table); }

    // Without a transaction a refused batch could not be undone, so a failure here stops the
    // import.
    void begin()
    {
        if (!m_db.transaction())
            throw Stopped(QStringLiteral("Import stopped at table %1: %2 (%3 records of the table were committed before)")
                              .arg(m_table, m_db.lastError().text())
                              .arg(m_count.stored));
    }

    // Keeps one prepared statement for each number of rows, so a later batch that falls back to
    // single rows does not prepare it again. The returned reference stays good as long as the
    // writer lives.
    QSqlQuery &statementFor(int rows)
    {
        std::unique_ptr<QSqlQuery> &slot = m_statements[rows];
        if (!slot) {
            slot = std::make_unique<QSqlQuery>(m_db);
            QString sql = m_head;
            sql.reserve(m_head.size() + rows * (m_tuple.size() + 1));
            for (int i = 0; i < rows; ++i) {
                if (i)
                    sql += u',';
                sql += m_tuple;
            }
            // The error carries only the head of the statement, not the long run of placeholders.
            if (!slot->prepare(sql))
                throw DbError(slot->lastError().text(), m_head);
        }
        return *slot;
    }

    // Stores the pending rows singly, inside the transaction flush() has begun, and returns how
    // many are not yet committed. With five rows and the third refused, rows 1 and 2 are committed
    // and counted at the refusal, a new transaction takes rows 4 and 5, and 2 is returned.
    qint64 rowByRow()
    {
        QSqlQuery &single = statementFor(1);
        qint64 stored = 0;
        for (const Pending &p : m_pending) {
            for (int i = 0; i < p.values.size(); ++i)
                single.bindValue(i, p.values.at(i));
            if (single.exec()) {
                ++stored;
                continue;
            }
            // The server's own text is preferred; the general text serves when the driver gives
            // none.
            const QString error = single.lastError().databaseText().isEmpty() ? single.lastError().text()
                                                                               : single.lastError().databaseText();
            if (m_guarded) {
                ++m_count.skipped;
                if (m_hooks.log)
                    m_hooks.log(QStringLiteral("Row skipped: table %1, key %2: %3").arg(m_table, keyText(p.key), error));
                // The good rows so far are committed before the ids are restarted, because that
                // step would commit them without the count knowing. The next stored row then gets
                // the id the refused one had taken.
                commit();
                m_count.stored += stored;
                stored = 0;
                restartIds();
                begin();
                continue;
            }
            // In a table where no row may be missing, the rows of this batch stored before the
            // refused one are undone too. The message therefore counts only what earlier commits
            // hold.
            m_db.rollback();
            throw Stopped(QStringLiteral("Import stopped at table %1, key %2: %3 (%4 records of the table were committed before)")
                              .arg(m_table, keyText(p.key), error)
                              .arg(m_count.stored));
        }
        return stored;
    }

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    bool m_guarded;
    const ConversionHooks &m_hooks;
    TableCount &m_count;
    int m_batchRows = 1;
    QString m_head;
    QString m_tuple;
    std::vector<Pending> m_pending;
    std::map<int, std::unique_ptr<QSqlQuery>> m_statements;
    // Rows handled by this writer, stored or skipped; m_count holds the two apart.
    qint64 m_done = 0;
};

// Compares the names exactly, case included. Rules call it while their columns are being worked
// out, which is before convert() empties the new table.
int requireColumn(const QStringList &columns, const QString &name, const QString &table)
{
    const int index = columns.indexOf(name);
    if (index < 0)
        throw Error(QStringLiteral("The old table %1 has no column %2").arg(table, name));
    return index;
}

} // namespace

// The new connection has to be open already, or the setting below is not made.
Converter::Converter(QSqlDatabase oldDb, QSqlDatabase newDb, ConversionHooks hooks)
    : m_old(oldDb), m_new(newDb), m_hooks(std::move(hooks))
{
    // The live lists' counters are not bumped row by row during the copy:
    // desks read everything when they start on the new register.
    if (m_new.isOpen())
        QSqlQuery(m_new).exec(QStringLiteral("SET @quadrillo_bulk_load = 1"));
}

void Converter::log(const QString &line) const
{
    if (m_hooks.log)
        m_hooks.log(line);
}

QStringList Converter::columnsOf(QSqlDatabase db, const QString &table) const
{
    QSqlQuery query(db);
    // LIMIT 0 brings no rows, but the result still describes the columns, in the order SELECT *
    // delivers them.
    if (!query.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(table))))
        throw DbError(query.lastError().text(), query.lastQuery());
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

qint64 Converter::countOf(QSqlDatabase db, const QString &table) const
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table))) || !query.next())
        throw DbError(query.lastError().text(), query.lastQuery());
    return query.value(0).toLongLong();
}

// Works on the new catalog only. TRUNCATE also sets the generated ids back to 1, which gives a
// repeated import the same numbering; MySQL commits it at once, so it cannot be rolled back.
void Converter::truncate(const QString &table)
{
    QSqlQuery query(m_new);
    if (!query.exec(QStringLiteral("TRUNCATE TABLE %1").arg(quoted(table))))
        throw DbError(query.lastError().text(), query.lastQuery());
}

// The range is given before the position is set to 0, so the progress of the table before does not
// show against the new total.
void Converter::openTablePair(const QString &oldTable, const QString &newTable, qint64 count)
{
    if (m_hooks.progressRange)
        m_hooks.progressRange(count);
    if (m_hooks.progress)
        m_hooks.progress(0);
    if (m_hooks.status)
        m_hooks.status(QStringLiteral("Importing from %1 to %2 (%3 records)").arg(oldTable, newTable).arg(count));
}

// The number logged is counted in the table itself and not taken from the counters, so it tells
// what the new catalog really holds.
void Converter::closeTablePair(const QString &newTable, TableCount &count)
{
    log(QStringLiteral("Table %1 imported %2 records").arg(newTable).arg(countOf(m_new, newTable)));
    if (count.skipped > 0)
        log(QStringLiteral("Table %1: %2 rows skipped (listed above)").arg(newTable).arg(count.skipped));
}

// Carries out one rule from start to end: columns, emptying, copying, report. The rule is taken by
// reference, since its functions may point back into it and into the caller's variables.
void Converter::convert(Rule &rule)
{
    QSqlDatabase source = rule.source.isValid() ? rule.source : m_old;
    const QStringList oldColumns = columnsOf(source, rule.oldTable);
    // Done before truncate(): a missing or surplus column throws here, while the new table still
    // has its earlier rows. It also sets the indexes that map and expressions read.
    const QStringList newColumns = rule.columns(oldColumns);
    truncate(rule.newTable);
    const qint64 total = countOf(source, rule.oldTable);
    openTablePair(rule.oldTable, rule.newTable, total);

    m_result.tables.append(TableCount{rule.newTable});
    // A reference into the list, good only while nothing is appended to it. That is why
    // personnel() starts clothing() after its own convert() has returned.
    TableCount &count = m_result.tables.last();
    PageReader reader(source, rule.oldTable, oldColumns, m_batchRows);
    // The copy inside the server needs SQL expressions, the old catalog as source, a key to cut
    // chunks by, one common server and the right to read across. The cheap tests stand first, and
    // readsOld() relies on sameServer() having accepted the catalog name. If one fails, the rows
    // pass through the program with the same result.
    if (rule.expressions && !rule.source.isValid() && reader.keyIndex() >= 0 && sameServer() && readsOld(rule.oldTable)) {
        copyInServer(rule, oldColumns, newColumns, reader.keyName(), count);
        closeTablePair(rule.newTable, count);
        return;
    }
    BatchWriter writer(m_new, rule.newTable, newColumns, rule.guarded, m_batchRows, m_hooks, count);
    qint64 rowNumber = 0;
    for (std::vector<QVariantList> page = reader.next(); !page.empty(); page = reader.next()) {
        // Runs before the first row of the page is mapped, because map may need what it looks up
        // for the whole page.
        if (rule.beforePage)
            rule.beforePage(page);
        for (QVariantList &row : page) {
            ++rowNumber;
            QVariantList out;
            out.reserve(newColumns.size());
            rule.map(row, out);
            // The key appears only in messages. A table without one names its rows by reading
            // order, as "row 7".
            const QVariant key = reader.keyIndex() >= 0 ? row.at(reader.keyIndex())
                                                        : QVariant(QStringLiteral("row %1").arg(rowNumber));
            writer.add(std::move(out), key);
        }
    }
    // Sends the last batch, which is usually not full.
    writer.flush();
    closeTablePair(rule.newTable, count);
}

bool Converter::sameServer()
{
    // Both sessions on one server see the same user lock: the old session
    // takes one under a name nobody else uses, the new one looks who holds it.
    if (m_sameServer)
        return *m_sameServer;
    m_sameServer = false;
    // A catalog name that quotedCatalogName() would refuse cannot be written into the copying
    // statements, so such a catalog goes through the program.
    if (!m_serverCopy || !isValidCatalogName(m_old.databaseName()))
        return false;
    // A new random name for each check, so two imports running at the same time do not take each
    // other's lock for their own.
    const QString name = QStringLiteral("transmira-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlQuery take(m_old);
    // The timeout of 0 means not waiting for the lock. The session's id is read in the same query,
    // to be compared with the holder that the new session sees.
    take.prepare(QStringLiteral("SELECT GET_LOCK(?, 0), CONNECTION_ID()"));
    take.addBindValue(name);
    if (!take.exec() || !take.next() || take.value(0).toInt() != 1)
        return false;
    QSqlQuery look(m_new);
    look.prepare(QStringLiteral("SELECT IS_USED_LOCK(?)"));
    look.addBindValue(name);
    // IS_USED_LOCK gives the id of the session holding the lock, or NULL when it is free. On
    // another server the name is unknown, the answer is NULL, and the result is false.
    m_sameServer = look.exec() && look.next() && !look.value(0).isNull() && look.value(0) == take.value(1);
    QSqlQuery release(m_old);
    release.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
    release.addBindValue(name);
    release.exec();
    if (*m_sameServer)
        log(QStringLiteral("Old and new database on the same server: tables copied inside the server"));
    return *m_sameServer;
}

// A failing query is an answer here and not an error: it returns false and convert() takes the way
// through the program.
bool Converter::readsOld(const QString &table)
{
    // The new database's account may lack the right to read the old one.
    QSqlQuery probe(m_new);
    return probe.exec(QStringLiteral("SELECT * FROM %1.%2 LIMIT 0").arg(quotedCatalogName(m_old.databaseName()), quoted(table)));
}

// Walks the key range in chunks (lower, upper] and stores each with one INSERT ... SELECT. A chunk
// the server refuses is read into the program and goes through BatchWriter, and the walk then goes
// on inside the server. The key is handled as a 64-bit integer.
void Converter::copyInServer(Rule &rule, const QStringList &oldColumns, const QStringList &newColumns,
                             const QString &keyName, TableCount &count)
{
    const QString from = quotedCatalogName(m_old.databaseName()) + u'.' + quoted(rule.oldTable);
    const QString key = QStringLiteral("o.") + quoted(keyName);
    // Gives the first column of the first row, or an invalid value when there is no row. The
    // parameter is bound only if it is valid, so {} stands for a query without one.
    const auto scalar = [&](const QString &sql, const QVariant &bound) {
        QSqlQuery query(m_new);
        query.prepare(sql);
        if (bound.isValid())
            query.addBindValue(bound);
        if (!query.exec())
            throw DbError(query.lastError().text(), query.lastQuery());
        return query.next() ? query.value(0) : QVariant();
    };
    // A generated id the rule does not write is given here, in reading order
    // from the highest stored: one statement may reserve more generated ids
    // than it stores, which would leave holes between the chunks.
    const QString generated = scalar(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA "
                                                    "= DATABASE() AND TABLE_NAME = ? AND EXTRA LIKE '%auto_increment%'"),
                                     rule.newTable)
                                  .toString();
    // Ids are given here only if the table generates them and the rule does not write that column
    // itself. A rule that copies the old id keeps it.
    const bool numbered = !generated.isEmpty() && !newColumns.contains(generated);
    const QString highest = QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(quoted(generated), quoted(rule.newTable));
    // The highest id in use, not the next one: the row counter starts at 1, so with 0 here the
    // first row gets id 1.
    qint64 nextId = numbered ? scalar(highest, {}).toLongLong() : 0;
    QStringList names;
    for (const QString &c : newColumns)
        names << quoted(c);
    // The id column goes in front because its expression is the first one in the SELECT.
    if (numbered)
        names.prepend(quoted(generated));
    // The ids count the rows of the chunk as they are read: the rows come by
    // the range of the primary key, in key order with no sort, and the
    // one-row table in front resets the counter for each chunk.
    const QString head = QStringLiteral("INSERT INTO %1 (%2) SELECT %3").arg(quoted(rule.newTable), names.join(u','),
        numbered ? QStringLiteral("? + (@transmira_row := @transmira_row + 1), ") : QString());
    // The placeholders are bound in the order they stand: the id base if there is one, then lower,
    // then upper.
    const QString tail = QStringLiteral(" FROM %1%2 o WHERE %3 > ? AND %3 <= ? ORDER BY %3")
                             .arg(numbered ? QStringLiteral("(SELECT @transmira_row := 0) AS counter JOIN ") : QString(), from, key);

    const QVariant first = scalar(QStringLiteral("SELECT MIN(%1) FROM %2 o").arg(key, from), {});
    // MIN over no rows is NULL, so an empty old table ends here with nothing stored.
    if (first.isNull())
        return;
    // The end of each chunk: the key m_batchRows rows on, or the last key.
    const QString nextBound = QStringLiteral("SELECT %1 FROM %2 o WHERE %1 > ? ORDER BY %1 LIMIT 1 OFFSET %3")
                                  .arg(key, from).arg(m_batchRows - 1);
    const QString lastKey = QStringLiteral("SELECT MAX(%1) FROM %2 o").arg(key, from);
    const qint64 last = scalar(lastKey, {}).toLongLong();

    QSqlQuery insert(m_new);
    QString prepared;
    // A writer used for a refused chunk counts its rows from 0, and its progress calls would throw
    // the position back. They are switched off in this copy, while the log still receives the
    // skipped rows.
    ConversionHooks quiet = m_hooks;
    quiet.progress = nullptr;
    // The lower bound is exclusive, so it starts one below the first key.
    qint64 lower = first.toLongLong() - 1;
    qint64 done = 0;
    while (lower < last) {
        // With chunks of 3 and keys 1, 2, 5, 9, the walk starts at 0 and finds 5, which gives (0,
        // 5]. From 5 there is no third key, so the last key closes the chunk (5, 9].
        const QVariant bound = scalar(nextBound, lower);
        const qint64 upper = bound.isNull() ? last : bound.toLongLong();
        const QString sql = head + rule.expressions(oldColumns, lower, upper).join(u',') + tail;
        // The expressions may differ from chunk to chunk, as services() writes the repeats of the
        // range into them. The statement is prepared again only if its text has changed.
        if (sql != prepared) {
            if (!insert.prepare(sql))
                throw DbError(insert.lastError().text(), sql);
            prepared = sql;
        }
        int position = 0;
        if (numbered)
            insert.bindValue(position++, nextId);
        insert.bindValue(position++, lower);
        insert.bindValue(position, upper);
        // One statement is one transaction: the chunk is stored whole or not
        // at all.
        if (insert.exec()) {
            const qint64 rows = insert.numRowsAffected();
            count.stored += rows;
            done += rows;
            // Moves the base on by the rows stored, so the next chunk continues the numbering
            // without a hole.
            nextId += rows;
        } else {
            // The MySQL client codes for a server that has gone away and for a connection lost
            // during the query. Trying the rows singly would be pointless then, so the import
            // stops instead of logging each row as refused.
            static const QStringList Lost{QStringLiteral("2006"), QStringLiteral("2013")};
            if (!m_new.isOpen() || Lost.contains(insert.lastError().nativeErrorCode()))
                throw Stopped(QStringLiteral("Import stopped at table %1, keys %2 to %3: %4 (%5 records of the table were committed before)")
                                  .arg(rule.newTable).arg(lower + 1).arg(upper).arg(insert.lastError().text()).arg(count.stored));
            // The server refused a row of the chunk: the chunk alone goes row
            // by row through the program, so each refused row is named.
            restartGeneratedIds(m_new, rule.newTable);
            QSqlQuery read(m_old);
            // The same range as the refused chunk, read in key order over the old connection, so
            // the rows keep the order they would have had.
            read.setForwardOnly(true);
            read.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 > ? AND %2 <= ? ORDER BY %2")
                             .arg(quoted(rule.oldTable), quoted(keyName)));
            read.addBindValue(lower);
            read.addBindValue(upper);
            if (!read.exec())
                throw DbError(read.lastError().text(), read.lastQuery());
            std::vector<QVariantList> page;
            while (read.next()) {
                QVariantList row;
                row.reserve(oldColumns.size());
                for (int i = 0; i < oldColumns.size(); ++i)
                    row << read.value(i);
                page.push_back(std::move(row));
            }
            // This way bypasses PageReader, so the rule's preparation has to be run here before
            // the rows are mapped.
            if (rule.beforePage)
                rule.beforePage(page);
            const int keyIndex = int(oldColumns.indexOf(keyName));
            // The batch size is one more than the page, so add() does not reach it and the single
            // flush() below sends the chunk as a whole.
            BatchWriter writer(m_new, rule.newTable, newColumns, rule.guarded, int(page.size()) + 1, quiet, count);
            for (QVariantList &row : page) {
                QVariantList out;
                out.reserve(newColumns.size());
                rule.map(row, out);
                writer.add(std::move(out), row.at(keyIndex));
            }
            writer.flush();
            done += qint64(page.size());
            // On this way the server generated the ids, so the base is read back from the table
            // before the next chunk.
            if (numbered)
                nextId = scalar(highest, {}).toLongLong();
        }
        if (m_hooks.progress)
            m_hooks.progress(done);
        lower = upper;
    }
}

// Replacing the teams empties personale as well, so the people have to be converted after the
// teams in the same import. run() keeps that order.
void Converter::teams(const QString &table)
{
    if (countOf(m_new, QStringLiteral("personale")) > 0)
        truncate(QStringLiteral("personale"));
    Rule rule;
    rule.oldTable = rule.newTable = table;
    // The people carry team numbers worked out by teamCode(), while only the name of the team is
    // written here. A skipped team could therefore shift the numbers of those after it, and a
    // refused row stops the import.
    rule.guarded = false;
    // Set when convert() calls columns, and captured by reference so that map and expressions see
    // the value.
    int squadra = -1;
    rule.columns = [&](const QStringList &old) {
        squadra = requireColumn(old, QStringLiteral("squadra"), table);
        return QStringList{QStringLiteral("squadra")};
    };
    rule.map = [&](const QVariantList &row, QVariantList &out) { out << row.at(squadra); };
    rule.expressions = [&](const QStringList &old, qint64, qint64) {
        return QStringList{QStringLiteral("o.") + quoted(old.at(squadra))};
    };
    convert(rule);
}

// Has no expressions, so the people pass through the program even on one server: the mapping may
// have to ask the user for a qualification. Refused people are skipped and logged, as the rule
// keeps its default.
void Converter::personnel()
{
    // The grades offered for "AM" and "TT", as the new catalog lists them.
    QList<Grade> grades;
    {
        QSqlQuery query(m_new);
        if (!query.exec(QStringLiteral("SELECT id_qualifica, grado FROM qualifiche_soccorritori ORDER BY id_qualifica")))
            throw DbError(query.lastError().text(), query.lastQuery());
        while (query.next())
            grades.append(Grade{query.value(0).toInt(), query.value(1).toString()});
    }
    static const QStringList copied{
        QStringLiteral("sesso"), QStringLiteral("id_posizione"), QStringLiteral("dae"), QStringLiteral("servizio"),
        QStringLiteral("aspett"), QStringLiteral("dimiss"), QStringLiteral("serv_int"), QStringLiteral("indisposto"),
        QStringLiteral("nato_a"), QStringLiteral("nato_il"), QStringLiteral("residenza"), QStringLiteral("abitazione"),
        QStringLiteral("cf"), QStringLiteral("ci"), QStringLiteral("patente"), QStringLiteral("data_acc"),
        QStringLiteral("data_dim"), QStringLiteral("data_pres"), QStringLiteral("note"), QStringLiteral("foto")};
    Rule rule;
    rule.oldTable = QStringLiteral("gestvol");
    rule.newTable = QStringLiteral("personale");
    QList<int> from;
    // Positions in the old row, found by name when convert() calls columns; they are not usable
    // before that.
    int tessera = -1, cognome = -1, profession = -1, grado = -1, studio = -1, sqFer = -1, sqFes = -1;
    rule.columns = [&](const QStringList &old) {
        const QString &t = rule.oldTable;
        tessera = requireColumn(old, QStringLiteral("tessera"), t);
        cognome = requireColumn(old, QStringLiteral("cognome"), t);
        profession = requireColumn(old, QStringLiteral("profession"), t);
        for (const QString &c : copied)
            from << requireColumn(old, c, t);
        grado = requireColumn(old, QStringLiteral("grado"), t);
        studio = requireColumn(old, QStringLiteral("studio"), t);
        sqFer = requireColumn(old, QStringLiteral("sq_fer"), t);
        sqFes = requireColumn(old, QStringLiteral("sq_fes"), t);
        // This order is the one in which map appends its values; a column added here needs its
        // value at the same place there.
        return QStringList{QStringLiteral("matricola"), QStringLiteral("nominativo"), QStringLiteral("professione")}
               + copied
               + QStringList{QStringLiteral("id_qualifica"), QStringLiteral("id_autista"), QStringLiteral("id_studio"),
                             QStringLiteral("id_feriale"), QStringLiteral("id_festivo")};
    };
    rule.map = [&](const QVariantList &row, QVariantList &out) {
        // The card number is stored as an integer; a text that is no number becomes 0.
        out << row.at(tessera).toInt() << row.at(cognome) << row.at(profession);
        for (int i : from)
            out << row.at(i);
        GradeCodes codes = gradeCodes(row.at(grado).toString());
        // Without a hook, or with no grades in the new catalog, nobody is asked and the code from
        // gradeCodes() stays.
        if (codes.askQualifica && m_hooks.chooseQualification && !grades.isEmpty()) {
            const QString nominativo = row.at(cognome).toString();
            const int chosen = m_hooks.chooseQualification(nominativo, grades);
            // The hook returns a place in the list of grades, not an id. A value outside the list
            // keeps the default: "AM" stays at qualification 1. The driver code, 2 for "AM", is
            // not touched by the choice.
            if (chosen >= 0 && chosen < grades.size()) {
                codes.qualifica = grades.at(chosen).id;
                log(QStringLiteral("Scelta qualifica %1 per %2").arg(grades.at(chosen).grado, nominativo));
            }
        }
        // The weekday teams have codes with S and the holiday teams with R, so "S2" and "R0" are
        // stored as 3 and 1.
        out << codes.qualifica << codes.autista << studioCode(row.at(studio).toString())
            << teamCode(row.at(sqFer).toString(), u'S') << teamCode(row.at(sqFes).toString(), u'R');
    };
    convert(rule);
    // Must follow the conversion of the people, because it reads the ids they have just been
    // given.
    clothing();
}

void Converter::clothing()
{
    // One clothing row per person, made again from scratch: the people were
    // just renumbered, so rows of an earlier run would point at others.
    log(QStringLiteral("Creating table vestiario entry (%1 records)").arg(countOf(m_new, QStringLiteral("personale"))));
    Rule rule;
    rule.oldTable = QStringLiteral("personale");
    rule.newTable = QStringLiteral("vestiario");
    // Reads and writes over the same connection. That works because PageReader has fetched a whole
    // page and dropped its query before the writer starts. A source set here also keeps convert()
    // from copying inside the server.
    rule.source = m_new;
    int id = -1;
    rule.columns = [&](const QStringList &old) {
        id = requireColumn(old, QStringLiteral("id_volontario"), rule.oldTable);
        return QStringList{QStringLiteral("id_volontario")};
    };
    rule.map = [&](const QVariantList &row, QVariantList &out) { out << row.at(id); };
    convert(rule);
}

void Converter::streets()
{
    Rule rule;
    rule.oldTable = rule.newTable = QStringLiteral("ortelio");
    const QStringList names{QStringLiteral("citta"), QStringLiteral("via"), QStringLiteral("tavola"),
                            QStringLiteral("cord"), QStringLiteral("ortelio"), QStringLiteral("note")};
    QList<int> from;
    rule.columns = [&](const QStringList &old) {
        for (const QString &c : names)
            from << requireColumn(old, c, rule.oldTable);
        // provincia and CAP have no old column and are filled with a constant. citta stands
        // between them, so map takes it first by hand and the remaining names follow in their
        // order.
        return QStringList{QStringLiteral("provincia"), QStringLiteral("citta"), QStringLiteral("CAP")}
               + names.mid(1);
    };
    rule.map = [&](const QVariantList &row, QVariantList &out) {
        out << QString(QStringLiteral("")) << row.at(from.at(0)) << QString(QStringLiteral(""));
        for (int i = 1; i < from.size(); ++i)
            out << row.at(from.at(i));
    };
    // Has to give the same values in the same order as map, since a refused chunk is mapped by the
    // other one.
    rule.expressions = [&](const QStringList &old, qint64, qint64) {
        QStringList expressions{QStringLiteral("''"), QStringLiteral("o.") + quoted(old.at(from.at(0))), QStringLiteral("''")};
        for (int i = 1; i < from.size(); ++i)
            expressions << QStringLiteral("o.") + quoted(old.at(from.at(i)));
        return expressions;
    };
    convert(rule);
}

// Pairs the columns by place, whatever their names: the first old column goes to the first new
// one, and so on. Old ids are copied with the rest. A refused row stops the import.
void Converter::copyByPosition(const QString &table)
{
    Rule rule;
    rule.oldTable = rule.newTable = table;
    rule.guarded = false;
    int width = 0;
    rule.columns = [&](const QStringList &old) {
        const QStringList target = columnsOf(m_new, table);
        // The new table may be wider but not narrower. With 3 old and 5 new columns, the first 3
        // are written and the other 2 take their defaults.
        if (old.size() > target.size())
            throw Error(QStringLiteral("The old table %1 has %2 columns, the new one only %3")
                            .arg(table).arg(old.size()).arg(target.size()));
        width = int(old.size());
        return target.mid(0, width);
    };
    rule.map = [&](const QVariantList &row, QVariantList &out) { out = row; };
    rule.expressions = [](const QStringList &old, qint64, qint64) {
        QStringList expressions;
        for (const QString &c : old)
            expressions << QStringLiteral("o.") + quoted(c);
        return expressions;
    };
    convert(rule);
}

namespace {
// A rule that copies the named columns to the columns of the same name.
void copyByName(Converter::Rule &rule, const QStringList &names, QList<int> &from)
{
    // The functions keep references to rule and from, so both must stay in place until convert()
    // has finished. The names are copied, and callers may pass a temporary list.
    rule.columns = [&rule, names, &from](const QStringList &old) {
        for (const QString &c : names)
            from << requireColumn(old, c, rule.oldTable);
        return names;
    };
    rule.map = [&from](const QVariantList &row, QVariantList &out) {
        for (int i : from)
            out << row.at(i);
    };
    rule.expressions = [&from](const QStringList &old, qint64, qint64) {
        QStringList expressions;
        for (int i : from)
            expressions << QStringLiteral("o.") + quoted(old.at(i));
        return expressions;
    };
}
} // namespace

void Converter::templates()
{
    Rule rule;
    rule.oldTable = rule.newTable = QStringLiteral("modelli");
    const QStringList names{
        QStringLiteral("identificativo"), QStringLiteral("nominativo"), QStringLiteral("indirizzo"), QStringLiteral("cap"),
        QStringLiteral("paese"), QStringLiteral("motivo"), QStringLiteral("luogo"), QStringLiteral("luogo_citta"),
        QStringLiteral("destinaz"), QStringLiteral("destinaz_citta"), QStringLiteral("km"), QStringLiteral("costo"),
        QStringLiteral("viaggio"), QStringLiteral("richiedente"), QStringLiteral("ora_serv"), QStringLiteral("ora_fine")};
    QList<int> from;
    copyByName(rule, names, from);
    // The functions made by copyByName() are copied before they are replaced, because the new ones
    // call them; a reference would make them call themselves.
    auto byName = rule.columns;
    rule.columns = [byName](const QStringList &old) { return byName(old) << QStringLiteral("datan"); };
    auto copy = rule.map;
    const QDate zero(1899, 12, 30);   // the date-time value 0
    rule.map = [copy, zero](const QVariantList &row, QVariantList &out) {
        copy(row, out);
        // The value for datan, which stands last in the column list. The SQL expression below
        // writes the same date.
        out << zero;
    };
    auto byNameExpressions = rule.expressions;
    rule.expressions = [byNameExpressions](const QStringList &old, qint64 lower, qint64 upper) {
        return byNameExpressions(old, lower, upper) << QStringLiteral("'1899-12-30'");
    };
    convert(rule);
}

void Converter::members()
{
    Rule rule;
    rule.oldTable = rule.newTable = QStringLiteral("soci");
    QList<int> from;
    copyByName(rule,
               {QStringLiteral("id_socio"), QStringLiteral("tessera"), QStringLiteral("nominativo"),
                QStringLiteral("indirizzo"), QStringLiteral("cap"), QStringLiteral("citta"), QStringLiteral("prov"),
                QStringLiteral("luogo_di_nascita"), QStringLiteral("data_di_nascita"), QStringLiteral("cf"),
                QStringLiteral("data_tesseramento"), QStringLiteral("trattamento_dati"), QStringLiteral("telefono"),
                QStringLiteral("professione"), QStringLiteral("zona")},
               from);
    // id_socio is among the written columns, so the members keep their old ids. A refused member
    // is skipped, while a refused row of the two tables below stops the import.
    convert(rule);
    copyByPosition(QStringLiteral("soci_rinnovi"));
    copyByPosition(QStringLiteral("soci_familiari"));
}

void Converter::clients()
{
    Rule rule;
    rule.oldTable = rule.newTable = QStringLiteral("cliente");
    QList<int> from;
    copyByName(rule,
               {QStringLiteral("cod"), QStringLiteral("ragsoc"), QStringLiteral("indirizzo"), QStringLiteral("telefono"),
                QStringLiteral("part_iva"), QStringLiteral("fax")},
               from);
    convert(rule);
}

void Converter::services()
{
    Rule rule;
    rule.oldTable = rule.newTable = QStringLiteral("servizi");
    // A row the new register refuses (a text longer than its new column) is
    // skipped and logged with its key; every other service is converted.
    rule.guarded = true;
    QList<int> from;
    // Old registers repeat sheet numbers: every service keeps the number of
    // its paper sheet, and the second, third... service with a number gets
    // num_repeat 1, 2... in reading order (the first keeps 0, as every
    // number the program draws).
    const std::map<qint64, int> repeats = repeatedNumbers();
    const int key = 0;   // the old id
    bool repeatsKept = true;
    rule.columns = [&](const QStringList &old) {
        QStringList target = columnsOf(m_new, QStringLiteral("servizi"));
        // Taken out of the list so that the pairing by place below does not give it an old column.
        // It is added again at the end with its own value.
        repeatsKept = target.removeAll(QStringLiteral("num_repeat")) > 0;
        if (!repeatsKept && !repeats.empty())
            log(QStringLiteral("The new database has no column servizi.num_repeat: the %1 services that repeat a sheet "
                               "number are skipped (run data/schema/upgrade-repeats.sql on it to keep them)")
                    .arg(repeats.size()));
        QStringList written;
        // The ids are skipped (new ones are generated in reading order), the
        // old table's last column is never copied, bolla, bolla2, num_fatt
        // and the column after num_fatt are dropped, id_fattura stays empty.
        int o = 1, n = 1;
        while (o < old.size() - 1) {
            if (old.at(o) == QLatin1String("bolla") || old.at(o) == QLatin1String("bolla2"))
                ++o;
            if (o < old.size() && old.at(o) == QLatin1String("num_fatt"))
                o += 2;
            if (n < target.size() && target.at(n) == QLatin1String("id_fattura"))
                ++n;
            // Passing over two columns can lead beyond the end of the old table, so the position
            // is checked again before it is used.
            if (o >= old.size())
                break;
            if (n >= target.size())
                throw Error(QStringLiteral("The old table servizi has more columns than the new one (from %1)").arg(old.at(o)));
            from << o;
            written << target.at(n);
            ++o;
            ++n;
        }
        if (repeatsKept)
            written << QStringLiteral("num_repeat");
        return written;
    };
    rule.map = [&](const QVariantList &row, QVariantList &out) {
        for (int i : from)
            out << row.at(i);
        if (!repeatsKept)
            return;
        // Looked up by old key; a service not in the list is the first with its number and gets 0.
        const auto repeat = repeats.find(row.at(key).toLongLong());
        out << (repeat == repeats.end() ? 0 : repeat->second);
    };
    rule.expressions = [&](const QStringList &old, qint64 lower, qint64 upper) {
        QStringList expressions;
        for (int i : from)
            expressions << QStringLiteral("o.") + quoted(old.at(i));
        if (!repeatsKept)
            return expressions;
        // The repeats of the chunk by old key (our own integers).
        QString repeat;
        // upper_bound gives the first key above lower, which matches the open lower end of the
        // chunk. With repeats at keys 12 and 40, the chunk (10, 30] gets "CASE o.`id` WHEN 12 THEN
        // 1 ELSE 0 END" if the key column is called id.
        for (auto it = repeats.upper_bound(lower); it != repeats.end() && it->first <= upper; ++it)
            repeat += QStringLiteral(" WHEN %1 THEN %2").arg(it->first).arg(it->second);
        // A chunk without repeats gets a plain 0. Its text is then the same as that of other such
        // chunks, and copyInServer() can reuse the prepared statement.
        expressions << (repeat.isEmpty() ? QStringLiteral("0")
                                         : QStringLiteral("CASE o.%1%2 ELSE 0 END").arg(quoted(old.at(key)), repeat));
        return expressions;
    };
    convert(rule);
}

std::map<qint64, int> Converter::repeatedNumbers() const
{
    // The old key of every service whose number an earlier service (lower
    // key) holds too, with its place among them; usually a handful.
    // One pass over the numbers (the old index on num answers it alone).
    const QString key = quoted(columnsOf(m_old, QStringLiteral("servizi")).value(0));
    QSqlQuery query(m_old);
    query.setForwardOnly(true);
    // GROUP_CONCAT cuts its result at the session's limit. A long list of keys would come back
    // shortened and repeats would be lost, so the limit is raised first.
    if (!query.exec(QStringLiteral("SET SESSION group_concat_max_len = 4294967295"))
        || !query.exec(QStringLiteral("SELECT GROUP_CONCAT(%1 ORDER BY %1) FROM servizi GROUP BY num HAVING COUNT(*) > 1")
                           .arg(key)))
        throw DbError(query.lastError().text(), query.lastQuery());
    std::map<qint64, int> repeats;
    while (query.next()) {
        const QStringList keys = query.value(0).toString().split(u',');
        // Place 0 is the first service and is not recorded. The keys "12,40,77" give 40 the repeat
        // 1 and 77 the repeat 2.
        for (int place = 1; place < keys.size(); ++place)
            repeats.emplace(keys.at(place).toLongLong(), place);
    }
    return repeats;
}

// The new servizi table must be filled before this runs, because each person is tied to a service
// through its number. Persons without a match are stored with no id_servizio and counted at the
// end.
void Converter::transported()
{
    Rule rule;
    rule.oldTable = rule.newTable = QStringLiteral("trasport");
    // A person the new register refuses (a text longer than its new column)
    // is skipped and logged with its key.
    rule.guarded = true;
    // Stands in the list of old positions where no old column is read; -1 cannot be a real
    // position.
    constexpr int Lookup = -1;
    QList<int> from;   // old index per written column, Lookup for id_servizio
    int num = -1;
    QHash<qint64, QVariant> serviceOf;
    qint64 unmatched = 0;
    rule.columns = [&](const QStringList &old) {
        const QStringList target = columnsOf(m_new, QStringLiteral("trasport"));
        num = requireColumn(old, QStringLiteral("num"), rule.oldTable);
        QStringList written;
        int o = 0, n = 0;
        // Pairs by place, with two exceptions: id_servizio is looked up, and luogon is passed over
        // and left unwritten. New id, id_servizio, num, a, luogon, b, end with old id, num, a, b
        // gives id, lookup, num, a, b. The last new column is not written.
        while (n < target.size() - 1) {
            if (target.at(n) == QLatin1String("id_servizio")) {
                from << Lookup;
                written << target.at(n);
                if (o >= old.size())
                    throw Error(QStringLiteral("The old table trasport has too few columns"));
                from << o;
                written << target.at(n + 1);
                n += 2;
                ++o;
                continue;
            }
            if (target.at(n) == QLatin1String("luogon"))
                ++n;
            if (o >= old.size())
                throw Error(QStringLiteral("The old table trasport has too few columns"));
            from << o;
            written << target.at(n);
            ++n;
            ++o;
        }
        return written;
    };
    // The first new service with the old number: the lowest id.
    rule.beforePage = [&](const std::vector<QVariantList> &page) {
        // Filled again for each page, so it holds no more numbers than a page has rows.
        serviceOf.clear();
        QSet<qint64> numbers;
        for (const QVariantList &row : page)
            if (!row.at(num).isNull())
                numbers.insert(row.at(num).toLongLong());
        // IN () with nothing between the brackets is not valid SQL.
        if (numbers.isEmpty())
            return;
        QSqlQuery query(m_new);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT num, MIN(id_servizio) FROM servizi WHERE num IN (%1) GROUP BY num")
                          .arg(QStringList(numbers.size(), QStringLiteral("?")).join(u',')));
        int position = 0;
        for (qint64 number : numbers)
            query.bindValue(position++, number);
        if (!query.exec())
            throw DbError(query.lastError().text(), query.lastQuery());
        while (query.next())
            serviceOf.insert(query.value(0).toLongLong(), query.value(1));
    };
    rule.map = [&](const QVariantList &row, QVariantList &out) {
        for (int i : from) {
            if (i != Lookup) {
                out << row.at(i);
                continue;
            }
            const QVariant id = row.at(num).isNull() ? QVariant() : serviceOf.value(row.at(num).toLongLong());
            // A missing service is given as a null of integer type, which is stored as NULL. The
            // row is kept.
            out << ((!id.isValid() || id.isNull()) ? QVariant(QMetaType::fromType<int>()) : id);
        }
    };
    // The same lookup as a subquery: MIN over no matching service is NULL, just as in map.
    rule.expressions = [&](const QStringList &old, qint64, qint64) {
        QStringList expressions;
        for (int i : from)
            expressions << (i == Lookup ? QStringLiteral("(SELECT MIN(s.id_servizio) FROM servizi s WHERE s.num = o.%1)")
                                              .arg(quoted(old.at(num)))
                                        : QStringLiteral("o.") + quoted(old.at(i)));
        return expressions;
    };
    convert(rule);
    {
        QSqlQuery query(m_new);
        // Counted in the finished table, so the number is right whichever way the rows were
        // copied.
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM trasport WHERE id_servizio IS NULL")) || !query.next())
            throw DbError(query.lastError().text(), query.lastQuery());
        unmatched = query.value(0).toLongLong();
    }
    if (unmatched > 0)
        log(QStringLiteral("Table trasport: %1 transported persons match no service number and have no id_servizio")
                .arg(unmatched));
}

void Converter::missionSequence()
{
    truncate(QStringLiteral("sequence"));
    openTablePair(QStringLiteral("sequence"), QStringLiteral("sequence"), 1);
    QSqlQuery read(m_old);
    if (!read.exec(QStringLiteral("SELECT id FROM sequence LIMIT 1")))
        throw DbError(read.lastError().text(), read.lastQuery());
    // An old table without a row gives 0.
    const int id = read.next() ? read.value(0).toInt() : 0;
    QSqlQuery write(m_new);
    write.prepare(QStringLiteral("INSERT INTO sequence (id) VALUES (?)"));
    write.addBindValue(id);
    if (!write.exec())
        throw DbError(write.lastError().text(), write.lastQuery());
    // Needs no WHERE, as the table was emptied above and holds the one row just inserted. It sets
    // the wanted number even if the INSERT stored another, as MySQL does for 0 in an
    // AUTO_INCREMENT column.
    write.prepare(QStringLiteral("UPDATE sequence SET id = ?"));
    write.addBindValue(id);
    if (!write.exec())
        throw DbError(write.lastError().text(), write.lastQuery());
    m_result.tables.append(TableCount{QStringLiteral("sequence"), 1, 0});
    if (m_hooks.progress)
        m_hooks.progress(1);
    closeTablePair(QStringLiteral("sequence"), m_result.tables.last());
}

ConversionResult Converter::run(const QList<TableBox> &checked)
{
    // Starts from an empty result, so counts and a stop message of an earlier run do not carry
    // over.
    m_result = ConversionResult{};
    const auto on = [&](TableBox box) { return checked.contains(box); };
    try {
        // The order here decides, not that of checked. The teams come before the people because
        // teams() empties personale, and the services before the transported persons because these
        // look up the new service ids.
        if (on(TableBox::TurniFeriali))
            teams(QStringLiteral("sq_feriale"));
        if (on(TableBox::TurniFestivi))
            teams(QStringLiteral("sq_festivi"));
        if (on(TableBox::Personale))
            personnel();
        if (on(TableBox::Ortelio))
            streets();
        if (on(TableBox::Ospedali))
            copyByPosition(QStringLiteral("ospedali"));
        if (on(TableBox::Colonnine))
            copyByPosition(QStringLiteral("colonnine"));
        if (on(TableBox::Modelli))
            templates();
        if (on(TableBox::Soci))
            members();
        if (on(TableBox::Autoparco))
            copyByPosition(QStringLiteral("park"));
        if (on(TableBox::Clienti))
            clients();
        if (on(TableBox::Servizi))
            services();
        if (on(TableBox::Trasportati))
            transported();
        if (on(TableBox::Sequence))
            missionSequence();
    } catch (const Stopped &e) {
        // Stopped is itself an Error, so its handler has to stand before the general one; its
        // message is taken as it is, with nothing put in front.
        m_result.stopped = true;
        m_result.stopMessage = e.message();
    } catch (const DbError &e) {
        m_result.stopped = true;
        m_result.stopMessage = QStringLiteral("Import stopped: %1").arg(e.message());
        // Statements can be very long, so only the first 200 characters are shown.
        if (!e.statement().isEmpty())
            m_result.stopMessage += QStringLiteral(" (%1)").arg(e.statement().left(200));
    } catch (const Error &e) {
        m_result.stopped = true;
        m_result.stopMessage = QStringLiteral("Import stopped: %1").arg(e.message());
    }
    // Nothing is undone after a stop: the tables finished before it, and the committed rows of the
    // one in work, stay in the new catalog and in the counts.
    if (m_result.stopped)
        log(m_result.stopMessage);
    return m_result;
}

} // namespace quadrillo::wizard
