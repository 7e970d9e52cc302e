#include "data/NativeRead.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/NativeWrite.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <mysql.h>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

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
    const QChar *chars = text.constData();
    for (unsigned long i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        if (byte >= 0x80 || chars[i].unicode() != byte)
            return false;
    }
    return true;
}

// The texts made so far in one read: a text met again, in any row or column,
// is shared instead of made again (names, places, codes and flags come back
// row after row). A table of recent texts by a cheap hash of their bytes; a
// text is shared only when its bytes are the same.
class ReadTexts {
public:
    QVariant text(const QMetaType &type, const char *p, unsigned long length)
    {
        QVariant &slot = m_slots[hash(p, length) & (Slots - 1)];
        if (slot.isNull() || !sameText(p, length, slot))
            slot = valueOf(type, p, length);
        return slot;
    }

private:
    static constexpr size_t Slots = 512;
    static size_t hash(const char *p, unsigned long length)
    {
        quint64 head = 0, tail = 0;
        std::memcpy(&head, p, std::min<unsigned long>(length, 8));
        if (length > 8)
            std::memcpy(&tail, p + length - 8, 8);
        const quint64 h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ length;
        return size_t(h ^ (h >> 29) ^ (h >> 41));
    }
    std::vector<QVariant> m_slots = std::vector<QVariant>(Slots);
};

// A value given as text (nullptr: NULL); a text the same as the one read
// before in that row (`before`) is kept, one met earlier in this read is
// shared, neither is made again. A NULL is never shared for an empty text.
QVariant textValue(const QMetaType &type, const char *p, unsigned long length, const QVariant *before,
                   ReadTexts &texts)
{
    if (!p)
        return QVariant(type);
    if (type.id() != QMetaType::QString)
        return valueOf(type, p, length);
    if (before && !before->isNull() && sameText(p, length, *before))
        return *before;
    return texts.text(type, p, length);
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
    ReadTexts texts;
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const unsigned long *lengths = mysql_fetch_lengths(result.get());
        const qsizetype at = read.rows.size();
        const QVector<QVariant> *before =
            previous && at < previous->size() && (*previous)[at].size() == qsizetype(columns) ? &(*previous)[at] : nullptr;
        QVector<QVariant> values;
        values.reserve(columns);
        for (unsigned i = 0; i < columns; ++i)
            values << textValue(types[i], row[i], lengths[i], before ? &(*before)[i] : nullptr, texts);
        read.rows << std::move(values);
    }
    result.reset();
    drain();
    return read;
}

PreparedRead::PreparedRead(st_mysql *mysql, const QString &sql, Preparing preparing)
    : ClientStatement(mysql, sql)
{
    // The longest value of each column is measured as the rows arrive: every
    // text fits its buffer.
    const my_bool measure = 1;
    mysql_stmt_attr_set(m_stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &measure);
    if (preparing == Preparing::WithEachRun) {
        // Sent with its values in one round trip at every run.
        const unsigned int count = static_cast<unsigned int>(m_names.size());
        mysql_stmt_attr_set(m_stmt, STMT_ATTR_PREBIND_PARAMS, &count);
        m_direct = true;
        return;
    }
    prepare();
}

ReadRows PreparedRead::run(const QVariantMap &binds)
{
    if (!executeBound(m_stmt, valuesOf(binds), m_direct ? &m_text : nullptr))
        fail();
    ReadRows read;
    if (mysql_stmt_field_count(m_stmt) == 0)
        return read;
    if (mysql_stmt_store_result(m_stmt) != 0)
        fail();
    struct Stored {
        st_mysql_stmt *stmt;
        ~Stored() { mysql_stmt_free_result(stmt); }
    } stored{m_stmt};
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES *)> meta(mysql_stmt_result_metadata(m_stmt), mysql_free_result);
    if (!meta)
        fail();
    const unsigned columns = mysql_num_fields(meta.get());
    const MYSQL_FIELD *fields = mysql_fetch_fields(meta.get());
    // Integers come as numbers; every other value as its text, made the
    // column's type as a text read makes it.
    QVector<QMetaType> types(columns);
    std::vector<MYSQL_BIND> bind(columns);
    std::vector<long long> integers(columns);
    std::vector<QByteArray> buffers(columns);
    std::vector<unsigned long> lengths(columns);
    std::vector<my_bool> nulls(columns), errors(columns);
    std::vector<bool> integer(columns);
    if (columns > 0)
        std::memset(bind.data(), 0, sizeof(MYSQL_BIND) * columns);
    for (unsigned i = 0; i < columns; ++i) {
        read.fields << QString::fromUtf8(fields[i].name);
        types[i] = driverType(fields[i]);
        MYSQL_BIND &b = bind[i];
        switch (fields[i].type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_YEAR:
            integer[i] = true;
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &integers[i];
            b.buffer_length = sizeof(long long);
            b.is_unsigned = (fields[i].flags & UNSIGNED_FLAG) != 0;
            break;
        default:
            buffers[i].resize(qsizetype(std::max<unsigned long>(fields[i].max_length, 1)));
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = buffers[i].data();
            b.buffer_length = static_cast<unsigned long>(buffers[i].size());
            break;
        }
        b.length = &lengths[i];
        b.is_null = &nulls[i];
        b.error = &errors[i];
    }
    if (mysql_stmt_bind_result(m_stmt, bind.data()) != 0)
        fail();
    read.rows.reserve(qsizetype(mysql_stmt_num_rows(m_stmt)));
    ReadTexts texts;
    QVector<QVariant> nullOf(columns);   // each column's NULL
    for (unsigned i = 0; i < columns; ++i)
        nullOf[i] = QVariant(types[i]);
    for (;;) {
        const int fetched = mysql_stmt_fetch(m_stmt);
        if (fetched == MYSQL_NO_DATA)
            break;
        if (fetched == 1)
            fail();
        QVector<QVariant> row(columns);
        QVariant *out = row.data();
        for (unsigned i = 0; i < columns; ++i) {
            if (nulls[i]) {
                out[i] = nullOf[i];
                continue;
            }
            if (integer[i]) {
                const long long n = integers[i];
                switch (types[i].id()) {
                case QMetaType::Char:
                case QMetaType::Int:
                    out[i] = QVariant(int(n));
                    break;
                case QMetaType::Short:
                    out[i] = QVariant::fromValue(short(n));
                    break;
                case QMetaType::UChar:
                case QMetaType::UInt:
                    out[i] = QVariant(uint(n));
                    break;
                case QMetaType::UShort:
                    out[i] = QVariant::fromValue(ushort(n));
                    break;
                case QMetaType::ULongLong:
                    out[i] = QVariant(qulonglong(n));
                    break;
                default:
                    out[i] = QVariant(qlonglong(n));
                    break;
                }
                continue;
            }
            if (lengths[i] > bind[i].buffer_length) {   // longer than measured: read it whole
                QByteArray whole(qsizetype(lengths[i]), Qt::Uninitialized);
                MYSQL_BIND one = bind[i];
                one.buffer = whole.data();
                one.buffer_length = lengths[i];
                if (mysql_stmt_fetch_column(m_stmt, &one, i, 0) != 0)
                    fail();
                out[i] = textValue(types[i], whole.constData(), lengths[i], nullptr, texts);
                continue;
            }
            out[i] = textValue(types[i], buffers[i].constData(), lengths[i], nullptr, texts);
        }
        read.rows << std::move(row);
    }
    return read;
}

} // namespace quadrillo
