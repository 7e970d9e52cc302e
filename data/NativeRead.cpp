#include "data/NativeRead.h"

#include "data/Connection.h"
#include "data/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <mysql.h>
#include <QHash>
#include <limits>
#include <memory>

namespace quadrillo {

namespace {
// The type the Qt driver gives a column of the text protocol.
QMetaType driverType(const MYSQL_FIELD &field)
{
    const bool isUnsigned = field.flags & UNSIGNED_FLAG;
    switch (field.type) {
    case MYSQL_TYPE_TINY:
        return QMetaType(isUnsigned ? QMetaType::UChar : QMetaType::Char);
    case MYSQL_TYPE_SHORT:
        return QMetaType(isUnsigned ? QMetaType::UShort : QMetaType::Short);
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        return QMetaType(isUnsigned ? QMetaType::UInt : QMetaType::Int);
    case MYSQL_TYPE_YEAR:
        return QMetaType(QMetaType::Int);
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_LONGLONG:
        return QMetaType(isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong);
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return QMetaType(QMetaType::Double);
    case MYSQL_TYPE_DATE:
        return QMetaType(QMetaType::QDate);
    case MYSQL_TYPE_TIME:   // a duration of up to 838 hours: a text, as the driver gives it
        return QMetaType(QMetaType::QString);
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QMetaType(QMetaType::QDateTime);
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
        return QMetaType((field.flags & BINARY_FLAG) ? QMetaType::QByteArray : QMetaType::QString);
    default:
        return QMetaType(QMetaType::QString);
    }
}

int digits(const char *p, int count, bool &ok)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            ok = false;
        n = n * 10 + (p[i] - '0');
    }
    return n;
}

// "yyyy-mm-dd" of a real day, else an invalid date (the general reader decides).
QDate plainDate(const char *p, unsigned long length)
{
    if (length < 10 || p[4] != '-' || p[7] != '-')
        return {};
    bool ok = true;
    const int year = digits(p, 4, ok), month = digits(p + 5, 2, ok), day = digits(p + 8, 2, ok);
    return ok && year > 0 && QDate::isValid(year, month, day) ? QDate(year, month, day) : QDate();
}

// A plain "-123" at once; anything else as the general reader reads it.
int integer(const char *p, unsigned long length)
{
    const bool negative = length > 0 && p[0] == '-';
    if (length == 0 || length > 10 || (negative && length == 1))
        return QByteArray::fromRawData(p, qsizetype(length)).toInt();
    long long n = 0;
    for (unsigned long i = negative ? 1 : 0; i < length; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return QByteArray::fromRawData(p, qsizetype(length)).toInt();
        n = n * 10 + (p[i] - '0');
    }
    n = negative ? -n : n;
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()
               ? int(n)
               : QByteArray::fromRawData(p, qsizetype(length)).toInt();
}

// A local date and time costs a look-up of the zone's rules: the ones read
// lately are kept (the same periods and clock-ins come back at every re-read).
QDateTime localDateTime(const char *p, const QDate &date, const QTime &time)
{
    thread_local QHash<QByteArray, QDateTime> made;
    const QByteArray key(p, 19);
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    if (made.size() > 4096)
        made.clear();
    const QDateTime value(date, time);
    made.insert(key, value);
    return value;
}

QVariant valueOf(const QMetaType &type, const char *p, unsigned long length)
{
    const QByteArray bytes = QByteArray::fromRawData(p, qsizetype(length));
    switch (type.id()) {
    case QMetaType::Char:
    case QMetaType::Short:
    case QMetaType::Int:
        return QVariant(integer(p, length));
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
        return QVariant(bytes.toUInt());
    case QMetaType::LongLong:
        return QVariant(bytes.toLongLong());
    case QMetaType::ULongLong:
        return QVariant(bytes.toULongLong());
    case QMetaType::Double: {
        bool ok = false;
        const double value = bytes.toDouble(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    case QMetaType::QDate: {
        if (length == 10)
            if (const QDate date = plainDate(p, length); date.isValid())
                return QVariant(date);
        const QString text = QString::fromUtf8(bytes);
        return QVariant(text.isEmpty() ? QDate() : QDate::fromString(text, Qt::ISODate));
    }
    case QMetaType::QDateTime: {
        // "yyyy-mm-dd hh:mm:ss" at once; anything else as the general reader reads it.
        if (length == 19 && p[10] == ' ' && p[13] == ':' && p[16] == ':') {
            bool ok = true;
            const int hour = digits(p + 11, 2, ok), minute = digits(p + 14, 2, ok), second = digits(p + 17, 2, ok);
            const QDate date = plainDate(p, 10);
            if (ok && date.isValid() && QTime::isValid(hour, minute, second))
                return QVariant(localDateTime(p, date, QTime(hour, minute, second)));
        }
        QString text = QString::fromUtf8(bytes);
        if (text.isEmpty())
            return QVariant(QDateTime());
        if (text.size() == 14)   // an old TIMESTAMP: yyyyMMddhhmmss
            text.insert(4, u'-').insert(7, u'-').insert(10, u'T').insert(13, u':').insert(16, u':');
        return QVariant(QDateTime::fromString(text, Qt::ISODate));
    }
    case QMetaType::QByteArray:
        return QVariant(QByteArray(p, qsizetype(length)));
    default:
        return QVariant(QString::fromUtf8(p, qsizetype(length)));
    }
}

// Whether a text column's bytes say what `value` holds (a text read before):
// compared as they are for plain ASCII, else not at all.
bool sameText(const char *p, unsigned long length, const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString &text = *static_cast<const QString *>(value.constData());
    if (text.size() != qsizetype(length))
        return false;
    for (unsigned long i = 0; i < length; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return text == QLatin1StringView(p, qsizetype(length));
}

[[noreturn]] void fail(st_mysql *mysql, const QString &sql)
{
    const int code = int(mysql_errno(mysql));
    throw DbError(QString::fromUtf8(mysql_error(mysql)), sql, Connection::isConnectionLost(code), code);
}
} // namespace

ReadRows NativeRead::run(st_mysql *mysql, const QString &sql, const QVector<QVector<QVariant>> *previous)
{
    if (!mysql)
        throw DbError(QStringLiteral("Connessione al database non aperta"), sql, true);
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        fail(mysql, sql);
    ReadRows read;
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES *)> result(mysql_store_result(mysql), mysql_free_result);
    if (!result && mysql_field_count(mysql) != 0)
        fail(mysql, sql);
    // Further results (a procedure's) are read and dropped: the session is
    // left ready for the next statement.
    const auto drain = [mysql] {
        while (mysql_more_results(mysql) && mysql_next_result(mysql) == 0)
            if (MYSQL_RES *more = mysql_store_result(mysql))
                mysql_free_result(more);
    };
    if (!result) {
        drain();
        return read;
    }
    const unsigned columns = mysql_num_fields(result.get());
    const MYSQL_FIELD *fields = mysql_fetch_fields(result.get());
    QVector<QMetaType> types(columns);
    for (unsigned i = 0; i < columns; ++i) {
        read.fields << QString::fromUtf8(fields[i].name);
        types[i] = driverType(fields[i]);
    }
    read.rows.reserve(qsizetype(mysql_num_rows(result.get())));
    QVector<QVariant> above(columns);   // each column's value in the row before
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const unsigned long *lengths = mysql_fetch_lengths(result.get());
        const qsizetype at = read.rows.size();
        const QVector<QVariant> *before =
            previous && at < previous->size() && (*previous)[at].size() == qsizetype(columns) ? &(*previous)[at] : nullptr;
        QVector<QVariant> values;
        values.reserve(columns);
        for (unsigned i = 0; i < columns; ++i) {
            if (!row[i])
                values << QVariant(types[i]);
            else if (types[i].id() != QMetaType::QString)
                values << valueOf(types[i], row[i], lengths[i]);
            else if (before && sameText(row[i], lengths[i], (*before)[i]))
                values << (*before)[i];
            else if (sameText(row[i], lengths[i], above[i]))
                values << above[i];
            else
                values << valueOf(types[i], row[i], lengths[i]);
            if (types[i].id() == QMetaType::QString)
                above[i] = values.last();
        }
        read.rows << std::move(values);
    }
    result.reset();
    drain();
    return read;
}

} // namespace quadrillo
