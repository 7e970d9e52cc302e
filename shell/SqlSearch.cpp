#include "shell/SqlSearch.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Formats.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QSqlDriver>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <mysql.h>

namespace quadrillo {

namespace {

// The statement's words outside quotes and comments, upper-cased; `;` is a
// word of its own. Executable comments ("/*!", "/*M!") make it unreadable.
struct Words {
    QStringList list;
    bool unreadable = false;
    bool assigns = false;   // ":=" outside quotes and comments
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
        if (c == u':' && i + 1 < n && text.at(i + 1) == u'=')
            words.assigns = true;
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
    if (words.assigns)
        return QStringLiteral("l'assegnazione di variabili (:=) non è ammessa: la ricerca non scrive dati.");
    // A named lock outlives the rollback of the search and holds other sessions.
    if (words.list.contains(QStringLiteral("GET_LOCK")))
        return QStringLiteral("GET_LOCK non è ammesso: la ricerca non prende blocchi.");
    return {};
}

// ---------------------------------------------------------------- rows

void QueryRows::reset(QStringList columns, QVector<QVector<QVariant>> rows)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    endResetModel();
}

int QueryRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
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

// What the thread of a statement and the interface share.
struct SqlSearch::Run {
    std::atomic<qint64> sessionId{0};   // the session running it, once known
    std::atomic<bool> interrupted{false};
    std::atomic<bool> done{false};
    std::atomic<bool> killing{false};
    // The client's handle while the statement is read, for the last resort
    // of a server that no longer answers at all (see the destructor).
    QMutex handleLock;
    MYSQL *handle = nullptr;
};

namespace {
QString sessionName(const char *what)
{
    return QStringLiteral("quadrillo-find-%1-%2").arg(QLatin1String(what), QUuid::createUuid().toString(QUuid::Id128));
}

MYSQL *clientHandle(const Connection &session)
{
    MYSQL *mysql = session.clientHandle();
    if (!mysql)
        throw DbError(QStringLiteral("Il driver del database non permette la ricerca."));
    return mysql;
}

QString clientError(MYSQL *mysql)
{
    return QString::fromUtf8(mysql_error(mysql));
}

// One value as the grid holds it: a date or a date and time as such (the
// grid writes them as the program does), anything else as text, cut when
// very long.
QVariant cell(const char *data, unsigned long length, enum_field_types type, qsizetype &held)
{
    if (!data)
        return {};
    // A zero date ("0000-00-00") is no date: it stays text.
    if (type == MYSQL_TYPE_DATE || type == MYSQL_TYPE_NEWDATE) {
        const QString text = QString::fromLatin1(data, qsizetype(std::min<unsigned long>(length, 32)));
        held += text.size();
        const QDate day = QDate::fromString(text, Qt::ISODate);
        return day.isValid() ? QVariant(day) : QVariant(text);
    }
    if (type == MYSQL_TYPE_DATETIME || type == MYSQL_TYPE_TIMESTAMP) {
        const QString text = QString::fromLatin1(data, qsizetype(std::min<unsigned long>(length, 32)));
        held += text.size();
        const QDateTime when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return when.isValid() ? QVariant(when) : QVariant(text);
    }
    // At most four bytes a character: nothing past the cut is even decoded.
    const qsizetype bytes = qsizetype(std::min<unsigned long>(length, SqlSearch::MaxCellCharacters * 4UL));
    QString text = QString::fromUtf8(data, bytes);
    if (text.size() > SqlSearch::MaxCellCharacters || qsizetype(length) > bytes)
        text = text.left(SqlSearch::MaxCellCharacters) + QChar(0x2026);
    held += text.size();
    return text;
}
} // namespace

SqlSearch::SqlSearch(const ConnectionSettings &settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    // One statement at a time, and one more thread to stop it.
    m_threads.setMaxThreadCount(2);
}

SqlSearch::~SqlSearch()
{
    interrupt();
    if (m_threads.waitForDone(5000))
        return;
    // The server stopped answering (a cut network): the reading ends at once.
    if (const std::shared_ptr<Run> run = m_run) {
        const QMutexLocker locker(&run->handleLock);
        if (run->handle)
            mariadb_cancel(run->handle);
    }
    m_threads.waitForDone();
}

void SqlSearch::start(const QString &statement)
{
    if (m_running)
        throw Error(QStringLiteral("una ricerca è già in corso."));
    const QString refusal = refusalOfStatement(statement);
    if (!refusal.isEmpty())
        throw Error(refusal);
    QString text = statement.trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();

    m_run = std::make_shared<Run>();
    m_running = true;
    m_threads.start([this, settings = m_settings, text, run = m_run] {
        const SearchResult result = execute(settings, text, *run);
        run->done = true;
        // Delivered on the interface's thread; the destructor waits for us.
        QMetaObject::invokeMethod(
            this,
            [this, result, run] {
                if (run != m_run)
                    return;
                m_running = false;
                m_run.reset();
                emit finished(result);
            },
            Qt::QueuedConnection);
    });
}

void SqlSearch::interrupt()
{
    const std::shared_ptr<Run> run = m_run;
    if (!run || run->done)
        return;
    run->interrupted = true;
    if (run->killing.exchange(true))
        return;
    // From another session, on a thread of its own: the interface never waits
    // for the server. Until the statement has ended, since it may only be
    // starting when asked to stop.
    m_threads.start([settings = m_settings, run] {
        QElapsedTimer clock;
        clock.start();
        for (int attempt = 0; attempt < 50 && !run->done && clock.elapsed() < 10000; ++attempt) {
            if (const qint64 id = run->sessionId)
                killQuery(settings, id);
            for (int wait = 0; wait < 10 && !run->done; ++wait)
                QThread::msleep(20);
        }
    });
}

void SqlSearch::killQuery(const ConnectionSettings &settings, qint64 sessionId)
{
    try {
        Connection killer(sessionName("stop"));
        killer.configure(settings);
        killer.execText(QStringLiteral("KILL QUERY %1").arg(sessionId));
    } catch (const DbError &) {
        // the statement has ended, or the server is gone: nothing left to stop
    }
}

SearchResult SqlSearch::execute(const ConnectionSettings &settings, const QString &text, Run &run)
{
    SearchResult result;
    try {
        Connection session(sessionName("run"));
        session.configure(settings);
        try {
            // A runaway statement must not hold even its own thread for long.
            session.execText(QStringLiteral("SET SESSION max_statement_time = %1").arg(TimeLimitSeconds));
        } catch (const DbError &) {
            // servers without the variable run without the limit
        }
        // The server sends no more rows than are kept (a statement's own LIMIT
        // may ask for more: the reading below stops there anyway).
        session.execText(QStringLiteral("SET SESSION sql_select_limit = %1").arg(MaxRows + 1));
        run.sessionId = session.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        if (run.interrupted) {
            result.interrupted = true;
            return result;
        }
        session.execText(QStringLiteral("START TRANSACTION READ ONLY"));

        MYSQL *mysql = clientHandle(session);
        {
            const QMutexLocker locker(&run.handleLock);
            run.handle = mysql;
        }
        const QByteArray sql = text.toUtf8();
        if (mysql_real_query(mysql, sql.constData(), sql.size()) != 0) {
            result.error = clientError(mysql);
        } else if (MYSQL_RES *rows = mysql_use_result(mysql)) {
            // Row by row from the server: only the rows kept are ever held.
            const unsigned count = mysql_num_fields(rows);
            const MYSQL_FIELD *fields = mysql_fetch_fields(rows);
            for (unsigned i = 0; i < count; ++i)
                result.columns << QString::fromUtf8(fields[i].name, fields[i].name_length);
            qsizetype held = 0;
            while (MYSQL_ROW row = mysql_fetch_row(rows)) {
                if (result.rows.size() >= MaxRows || held >= MaxHeldCharacters) {
                    result.capped = true;
                    break;
                }
                const unsigned long *lengths = mysql_fetch_lengths(rows);
                QVector<QVariant> values(count);
                for (unsigned i = 0; i < count; ++i)
                    values[i] = cell(row[i], lengths[i], fields[i].type, held);
                result.rows << values;
            }
            // The rest is not wanted: when there is more than the row past the
            // limit (a statement with a LIMIT of its own), the server stops
            // sending it; what is already under way is read and dropped.
            if (result.capped && mysql_fetch_row(rows))
                killQuery(settings, run.sessionId);
            else if (!result.capped && mysql_errno(mysql) != 0)
                result.error = clientError(mysql);
            mysql_free_result(rows);
        } else if (mysql_field_count(mysql) != 0) {
            result.error = clientError(mysql);
        }
        {
            const QMutexLocker locker(&run.handleLock);
            run.handle = nullptr;
        }
        try {
            session.execText(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
            // the session ends with the connection: its transaction with it
        }
    } catch (const Error &e) {
        result.error = e.message();
    }
    if (run.interrupted) {
        result.interrupted = true;
        result.error.clear();
    }
    return result;
}

} // namespace quadrillo
