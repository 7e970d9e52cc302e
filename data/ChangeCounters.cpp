#include "data/ChangeCounters.h"

#include "data/Connection.h"
#include "data/Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace quadrillo {

QStringList LiveList::all()
{
    return {Services, Vehicles, Crews, Attendance, Sms};
}

const QString &ChangeCounters::statement()
{
    // A list's counter is the sum of its rows, one per server that wrote a
    // change (so that desks on different servers of a cluster never update
    // the same row). By primary key prefix: a few short index ranges, no lock.
    // The list names are the program's own: written in, the read is one round
    // trip (prepared through the driver it takes three: prepare, reset, run).
    static const QString sql = [] {
        QStringList names;
        for (const QString &list : LiveList::all())
            names << u'\'' + list + u'\'';
        return QStringLiteral("SELECT list, SUM(counter) FROM change_counter WHERE list IN (%1) GROUP BY list")
            .arg(names.join(u','));
    }();
    return sql;
}

QHash<QString, quint64> ChangeCounters::counters(QSqlQuery &result)
{
    QHash<QString, quint64> counters;
    while (result.next())
        counters.insert(result.value(0).toString(), result.value(1).toULongLong());
    return counters;
}

QHash<QString, quint64> ChangeCounters::counters(const QVector<QVector<QVariant>> &rows)
{
    QHash<QString, quint64> counters;
    for (const QVector<QVariant> &row : rows)
        counters.insert(row.value(0).toString(), row.value(1).toULongLong());
    return counters;
}

QHash<QString, quint64> ChangeCounters::read(QSqlDatabase db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A session the server dropped says so (connectionLost()): the caller may
    // take a new one.
    if (!query.exec(statement())) {
        const QSqlError error = query.lastError();
        throw DbError(error.text(), statement(), Connection::isConnectionLost(error), error.nativeErrorCode().toInt());
    }
    return counters(query);
}

// Compares with "not equal" rather than "greater", so a counter set back to a lower value also
// counts as moved. A list absent from `after` is skipped. With before {crews 4, sms 7} and after
// {sms 9, crews 4, vehicles 1} the result is vehicles, sms, in the order of LiveList::all().
QStringList ChangeCounters::moved(const QHash<QString, quint64> &before, const QHash<QString, quint64> &after)
{
    QStringList lists;
    for (const QString &list : LiveList::all()) {
        const auto now = after.constFind(list);
        const auto then = before.constFind(list);
        if (now == after.constEnd())
            continue;
        if (then == before.constEnd() || *then != *now)
            lists << list;
    }
    return lists;
}

// Lives in the poller's thread: its session, its timer, the last counters.
class ChangePollerWorker : public QObject {
public:
    // Connection names are shared by the whole process, so the UUID keeps two workers from using
    // each other's session.
    ChangePollerWorker(ChangePoller *poller, const ConnectionSettings &settings, int intervalMs)
        : m_poller(poller), m_settings(settings), m_intervalMs(intervalMs),
          m_name(QStringLiteral("quadrillo-changes-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
    }

    void begin()
    {
        // Created here and not in the constructor, which runs in the caller's thread: a QTimer
        // must be started in the thread it belongs to.
        m_timer = new QTimer(this);
        m_timer->setInterval(m_intervalMs);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer->start();
        // Reads at once to set the baseline. Success posts nothing, since there is nothing to
        // compare with yet; failure is posted straight away.
        poll();
    }

    void finish()
    {
        if (m_timer)
            m_timer->stop();
        {
            // The inner scope destroys this handle before removeDatabase(), which needs every
            // handle to the connection gone. Passing false keeps the lookup from opening a closed
            // session.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        if (QSqlDatabase::contains(m_name))
            QSqlDatabase::removeDatabase(m_name);
    }

private:
    // Registers the connection on first use and returns the same one afterwards, never opened
    // here: poll() opens it, so that a failed open is reported like a failed read.
    QSqlDatabase session()
    {
        if (QSqlDatabase::contains(m_name))
            return QSqlDatabase::database(m_name, false);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
        db.setHostName(m_settings.host);
        db.setPort(m_settings.port);
        db.setUserName(m_settings.user);
        db.setPassword(m_settings.password);
        db.setDatabaseName(QStringLiteral("quadrillo_5"));
        // Short waits: a read that hangs is a lost server, said at once.
        db.setConnectOptions(QStringLiteral(
            "MYSQL_OPT_RECONNECT=0;MYSQL_OPT_CONNECT_TIMEOUT=2;MYSQL_OPT_READ_TIMEOUT=3;MYSQL_OPT_WRITE_TIMEOUT=3"));
        return db;
    }

    void poll()
    {
        QSqlDatabase db = session();
        QHash<QString, quint64> now;
        // The servers of a cluster in turn, from the one in use: the desk is
        // told of a lost connection only when none of them answers.
        const int servers = int(m_settings.servers().size());
        for (int tried = 0;; ++tried) {
            try {
                if (!db.isOpen()) {
                    const ServerAddress server = m_settings.servers()[m_server];
                    db.setHostName(server.host);
                    db.setPort(server.port);
                    if (!db.open())
                        throw DbError(db.lastError().text());
                }
                now = ChangeCounters::read(db);
                break;
            } catch (const DbError &e) {
                db.close();   // a new session, on the next server
                m_server = (m_server + 1) % servers;
                if (tried + 1 < servers)
                    continue;
                if (m_connected) {
                    m_connected = false;
                    post({}, false, e.message());
                }
                return;
            }
        }
        QStringList lists;
        if (!m_connected)
            lists = LiveList::all();   // back again: what changed meanwhile is unknown
        else if (m_haveBaseline)
            lists = ChangeCounters::moved(m_last, now);
        const bool cameBack = !m_connected;
        m_last = now;
        m_haveBaseline = true;
        m_connected = true;
        if (cameBack || !lists.isEmpty())
            post(lists, true, {});
    }

    void post(const QStringList &lists, bool ok, const QString &reason)
    {
        ChangePoller *poller = m_poller;
        // The lambda holds copies, so the worker can go on polling while the call waits in the
        // event queue of the poller's thread.
        QMetaObject::invokeMethod(
            poller, [poller, lists, ok, reason] { poller->onRead(lists, ok, reason); }, Qt::QueuedConnection);
    }

    friend class ChangePoller;
    ChangePoller *m_poller;
    ConnectionSettings m_settings;
    int m_intervalMs;
    QString m_name;
    QTimer *m_timer = nullptr;
    QHash<QString, quint64> m_last;
    int m_server = 0;   // in m_settings.servers()
    bool m_haveBaseline = false;
    bool m_connected = true;
};

ChangePoller::ChangePoller(QObject *parent) : QObject(parent) {}

ChangePoller::~ChangePoller()
{
    stop();
}

void ChangePoller::start(const ConnectionSettings &settings, int intervalMs)
{
    stop();
    m_connected = true;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("ChangePoller"));
    m_worker = new ChangePollerWorker(this, settings, intervalMs);
    m_worker->moveToThread(m_thread);
    ChangePollerWorker *worker = m_worker;
    // With the worker as context object, begin() runs in the new thread and not in the one calling
    // start().
    connect(m_thread, &QThread::started, worker, [worker] { worker->begin(); });
    m_thread->start();
}

void ChangePoller::stop()
{
    if (!m_thread)
        return;
    if (!m_finishing) {
        ChangePollerWorker *worker = m_worker;
        QMetaObject::invokeMethod(worker, [worker] { worker->finish(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
    }
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
    m_finishing = false;
}

void ChangePoller::finishSoon()
{
    if (!m_thread || m_finishing)
        return;
    m_finishing = true;
    ChangePollerWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            worker->finish();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
}

void ChangePoller::onRead(const QStringList &lists, bool ok, const QString &reason)
{
    if (!m_thread || m_finishing)
        return;   // stopped meanwhile
    if (ok != m_connected) {
        m_connected = ok;
        emit connectionChanged(ok, reason);
    }
    if (ok && !lists.isEmpty())
        emit changed(lists);
}

} // namespace quadrillo
