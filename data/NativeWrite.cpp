/*
 * Rewrites SQL with ":name" placeholders into the "?" form the client library takes, and runs it
 * with typed values. The ClientStatement constructor opens the statement handle and keeps the
 * rewritten text beside its names in order. Either prepare() follows before any run, or
 * executeBound is handed the text to send along with the values. For named values, valuesOf lines
 * them up with the "?" marks before executeBound binds and executes them. executeBound reports
 * failure by returning false, leaving the error on the handle for fail() to turn into a DbError.
 */
#include "data/NativeWrite.h"

#include "data/Connection.h"
#include "data/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <mysql.h>
#include <cstring>
#include <vector>

namespace quadrillo {

namespace {
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
} // namespace

// One pass that copies quoted stretches untouched and adds a name for every placeholder met,
// repeats included. "a = :x AND b = ':y' OR c = :x" becomes "a = ? AND b = ':y' OR c = ?" with
// names x, x.
QString NativeWrite::positional(const QString &sql, QStringList &names)
{
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out += c;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // text; inside backticks it is an ordinary character. A doubled quote closes and at
            // once reopens, which comes to the same.
            if (c == u'\\' && quote != u'`' && i + 1 < sql.size())
                out += sql.at(++i);
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            out += c;
            continue;
        }
        // A colon with no name character after it, as in ":=", is copied as it is.
        if (c == u':' && i + 1 < sql.size() && isNameCharacter(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameCharacter(sql.at(end)))
                ++end;
            names << sql.mid(i + 1, end - i - 1);
            out += u'?';
            // The loop's own ++i then lands on the first character after the name.
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out;
}

ClientStatement::ClientStatement(st_mysql *mysql, const QString &sql) : m_sql(sql)
{
    if (!mysql)
        throw DbError(QStringLiteral("Connessione al database non aperta"), sql, true);
    m_stmt = mysql_stmt_init(mysql);
    if (!m_stmt)
        throw DbError(QStringLiteral("Memoria esaurita"), sql);
    m_text = NativeWrite::positional(sql, m_names).toUtf8();
}

// Also runs when a derived constructor throws, for instance on a failed prepare(), so the handle
// is still closed.
ClientStatement::~ClientStatement()
{
    if (m_stmt)
        mysql_stmt_close(m_stmt);
}

void ClientStatement::prepare()
{
    if (mysql_stmt_prepare(m_stmt, m_text.constData(), static_cast<unsigned long>(m_text.size())) != 0)
        fail();
    // The library reads one bind entry per parameter the server counted, so both counts must
    // agree. A literal "?" beside one ":b" gives two against one name and is refused here.
    if (mysql_stmt_param_count(m_stmt) != static_cast<unsigned long>(m_names.size()))
        throw DbError(QStringLiteral("Segnaposto non riconosciuti"), m_sql);
}

QVariantList ClientStatement::valuesOf(const QVariantMap &binds) const
{
    QVariantList values;
    values.reserve(m_names.size());
    // A name used twice gives its value twice. A name missing from the map gives an invalid
    // QVariant, which executeBound sends as NULL.
    for (const QString &name : std::as_const(m_names))
        values << binds.value(name);
    return values;
}

void ClientStatement::fail() const
{
    const int code = int(mysql_stmt_errno(m_stmt));
    throw DbError(QString::fromUtf8(mysql_stmt_error(m_stmt)), m_sql, Connection::isConnectionLost(code), code);
}

NativeWrite::NativeWrite(st_mysql *mysql, const QString &sql) : ClientStatement(mysql, sql)
{
    prepare();
}

WriteResult NativeWrite::run(const QVariantMap &binds)
{
    return run(valuesOf(binds));
}


bool executeBound(st_mysql_stmt *statement, const QVariantList &values, const QByteArray *direct)
{
    const qsizetype count = values.size();
    const size_t n = size_t(count);
    // The bind entries point into these vectors, so they are sized once, never grown, and live
    // until the execute call has returned.
    std::vector<MYSQL_BIND> bind(n);
    std::vector<QByteArray> texts(n);
    std::vector<long long> integers(n);
    std::vector<double> reals(n);
    std::vector<MYSQL_TIME> times(n);
    std::vector<unsigned long> lengths(n);
    // Zeroed so that pointers left unset, such as length and is_null, are null and not garbage.
    if (count > 0)
        std::memset(bind.data(), 0, sizeof(MYSQL_BIND) * size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        MYSQL_BIND &b = bind[size_t(i)];
        const QVariant &value = values.at(i);
        if (value.isNull() || !value.isValid()) {
            b.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            integers[size_t(i)] = value.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &integers[size_t(i)];
            // An unsigned value travels as the same 64 bits: 18446744073709551615 is stored as -1
            // and the flag makes it read back whole.
            b.is_unsigned = value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong;
            if (b.is_unsigned)
                integers[size_t(i)] = static_cast<long long>(value.toULongLong());
            break;
        case QMetaType::Double:
            reals[size_t(i)] = value.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &reals[size_t(i)];
            break;
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime: {
            MYSQL_TIME &t = times[size_t(i)];
            std::memset(&t, 0, sizeof t);
            const QDate date = value.typeId() == QMetaType::QTime ? QDate() : value.toDate();
            const QTime time = value.typeId() == QMetaType::QDate ? QTime() : value.toTime();
            if (date.isValid()) {
                t.year = unsigned(date.year());
                t.month = unsigned(date.month());
                t.day = unsigned(date.day());
            }
            if (time.isValid()) {
                t.hour = unsigned(time.hour());
                t.minute = unsigned(time.minute());
                t.second = unsigned(time.second());
                // Milliseconds become microseconds: 250 gives 250000.
                t.second_part = unsigned(time.msec()) * 1000;
            }
            b.buffer_type = value.typeId() == QMetaType::QDate   ? MYSQL_TYPE_DATE
                            : value.typeId() == QMetaType::QTime ? MYSQL_TYPE_TIME
                                                                 : MYSQL_TYPE_DATETIME;
            t.time_type = value.typeId() == QMetaType::QDate   ? MYSQL_TIMESTAMP_DATE
                          : value.typeId() == QMetaType::QTime ? MYSQL_TIMESTAMP_TIME
                                                               : MYSQL_TIMESTAMP_DATETIME;
            b.buffer = &t;
            break;
        }
        // Bytes go as they are, without the UTF-8 conversion of the default case, which also takes
        // types not listed above, such as short.
        case QMetaType::QByteArray:
            texts[size_t(i)] = value.toByteArray();
            b.buffer_type = MYSQL_TYPE_BLOB;
            break;
        default:
            texts[size_t(i)] = value.toString().toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
            break;
        }
        // Addresses are taken after the text is in its final place. The explicit length lets a
        // value hold zero bytes.
        if (b.buffer_type == MYSQL_TYPE_BLOB || b.buffer_type == MYSQL_TYPE_STRING) {
            lengths[size_t(i)] = static_cast<unsigned long>(texts[size_t(i)].size());
            b.buffer = const_cast<char *>(texts[size_t(i)].constData());
            b.buffer_length = lengths[size_t(i)];
            b.length = &lengths[size_t(i)];
        }
    }
    // On the direct path this comes before any prepare, which works because PreparedRead has
    // announced the parameter count with STMT_ATTR_PREBIND_PARAMS.
    if (count > 0 && mysql_stmt_bind_param(statement, bind.data()) != 0)
        return false;
    if (direct)
        return mariadb_stmt_execute_direct(statement, direct->constData(), size_t(direct->size())) == 0;
    return mysql_stmt_execute(statement) == 0;
}

WriteResult NativeWrite::run(const QVariantList &values)
{
    const qsizetype count = m_names.size();
    // Values match the "?" marks by position, so a name used twice needs two entries here.
    if (values.size() != count)
        throw DbError(QStringLiteral("Valori per %1 segnaposto su %2").arg(values.size()).arg(count), m_sql);
    if (!executeBound(m_stmt, values))
        fail();
    WriteResult result;
    result.affected = static_cast<qint64>(mysql_stmt_affected_rows(m_stmt));
    // The library gives 0 when no id was generated; insertId then keeps its default.
    if (const unsigned long long id = mysql_stmt_insert_id(m_stmt))
        result.insertId = QVariant(qulonglong(id));
    return result;
}

} // namespace quadrillo
