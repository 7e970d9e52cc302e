#include "shell/SqlSearch.h"

#include "data/Errors.h"
#include "data/Formats.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace quadrillo {

namespace {

// The statement's words outside quotes and comments, upper-cased; `;` is a
// word of its own. Executable comments ("/*!", "/*M!") make it unreadable.
struct Words {
    QStringList list;
    bool unreadable = false;
};

Words wordsOf(const QString &text)
{
    Words words;
    QString current;
    auto flush = [&] {
        if (!current.isEmpty())
            words.list << current.toUpper();
        current.clear();
    };
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"' || c == u'`') {
            flush();
            words.list << QStringLiteral("<literal>");
            for (++i; i < n; ++i) {
                if (text.at(i) == u'\\' && c != u'`') {
                    ++i;
                    continue;
                }
                if (text.at(i) == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {   // doubled quote
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            if (i >= n)
                words.unreadable = true;   // unterminated
            continue;
        }
        if (c == u'#' || (c == u'-' && i + 1 < n && text.at(i + 1) == u'-'
                          && (i + 2 >= n || text.at(i + 2).isSpace()))) {
            flush();
            while (i < n && text.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            flush();
            if (i + 2 < n && (text.at(i + 2) == u'!' || text.at(i + 2) == u'M'))
                words.unreadable = true;
            const int end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                words.unreadable = true;
                break;
            }
            i = end + 1;
            continue;
        }
        if (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'@') {
            current += c;
            continue;
        }
        flush();
        if (c == u';')
            words.list << QStringLiteral(";");
    }
    flush();
    return words;
}

} // namespace

QString refusalOfStatement(const QString &statement)
{
    const Words words = wordsOf(statement);
    if (words.list.isEmpty())
        return QStringLiteral("nessuna istruzione da eseguire.");
    if (words.unreadable)
        return QStringLiteral("l'istruzione contiene commenti eseguibili o virgolette non chiuse.");
    static const QStringList readers = {QStringLiteral("SELECT"), QStringLiteral("SHOW"), QStringLiteral("DESCRIBE"),
                                        QStringLiteral("DESC"), QStringLiteral("EXPLAIN"), QStringLiteral("WITH")};
    if (!readers.contains(words.list.first()))
        return QStringLiteral("sono ammesse solo interrogazioni in lettura (SELECT, SHOW, DESCRIBE, EXPLAIN, WITH).");
    const int semicolon = words.list.indexOf(QStringLiteral(";"));
    if (semicolon >= 0 && semicolon != words.list.size() - 1)
        return QStringLiteral("è ammessa una sola istruzione.");
    if (words.list.contains(QStringLiteral("INTO")))
        return QStringLiteral("INTO non è ammesso: la ricerca non scrive dati né file.");
    return {};
}

// ---------------------------------------------------------------- rows

void QueryRows::reset(const QStringList &columns, const QVector<QVector<QVariant>> &rows)
{
    beginResetModel();
    m_columns = columns;
    m_rows = rows;
    endResetModel();
}

int QueryRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int QueryRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant QueryRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const QVariant value = m_rows.at(index.row()).value(index.column());
    if (value.isNull())
        return {};
    // Dates as everywhere in the program (four-digit years), not the locale's short form.
    if (value.typeId() == QMetaType::QDate)
        return formatDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return formatDateTime(value.toDateTime());
    return value;
}

QVariant QueryRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section);
    return section + 1;
}

// ---------------------------------------------------------------- search

namespace {
QString searchConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("quadrillo-find-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

SqlSearch::SqlSearch(const ConnectionSettings &settings) : m_connection(searchConnectionName())
{
    m_connection.configure(settings);
}

void SqlSearch::run(const QString &statement, QueryRows &rows)
{
    const QString refusal = refusalOfStatement(statement);
    if (!refusal.isEmpty())
        throw Error(refusal);
    QString text = statement.trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();

    try {
        // A runaway query must not hold the desk: the server stops it after two minutes.
        m_connection.execText(QStringLiteral("SET SESSION max_statement_time = 120"));
    } catch (const DbError &) {
        // servers without the variable run without the limit
    }
    m_connection.execText(QStringLiteral("START TRANSACTION READ ONLY"));
    QStringList columns;
    QVector<QVector<QVariant>> read;
    try {
        QSqlQuery query = m_connection.execText(text);
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        while (query.next()) {
            QVector<QVariant> row(record.count());
            for (int i = 0; i < record.count(); ++i)
                row[i] = query.value(i);
            read << row;
        }
    } catch (...) {
        try {
            m_connection.execText(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
        }
        throw;
    }
    m_connection.execText(QStringLiteral("ROLLBACK"));
    rows.reset(columns, read);
}

} // namespace quadrillo
