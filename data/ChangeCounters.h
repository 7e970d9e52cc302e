#pragma once
// Live lists across desks. MariaDB pushes nothing, so every change to the
// tables of a live list bumps that list's row of `change_counter` for the
// server written to (triggers, in the change's own transaction, whoever
// writes: a desk or the SMS daemon; one row per list and server, so that the
// servers of a cluster never fight over a row). Each desk reads the sum of
// each list's rows every second by primary key on a session of
// its own, in a thread of its own so that a slow or lost server never holds
// up the desk, and re-reads only the lists whose counter moved.
//
//     ChangePoller &changes = mod.changes();
//     connect(&changes, &ChangePoller::changed, this, [](const QStringList &lists) { ... });
//     changes.start();
#include "data/Settings.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;
class QThread;

namespace quadrillo {

// The names of the counted lists (change_counter.list).
namespace LiveList {
inline const QString Services = QStringLiteral("services");     // servizi, trasport
inline const QString Vehicles = QStringLiteral("vehicles");     // orari_disponibilita_mezzi
inline const QString Crews = QStringLiteral("crews");           // orari_disponibilita_equipaggio
inline const QString Attendance = QStringLiteral("attendance"); // orari_presenza_personale
inline const QString Sms = QStringLiteral("sms");               // inbox
QStringList all();
} // namespace LiveList

// The owner of change_counter: its one statement.
class ChangeCounters {
public:
    // The counters of every list, by name. Throws DbError.
    static QHash<QString, quint64> read(QSqlDatabase db);
    // The statement that reads them (sent as text: it holds no outside
    // value), and the counters from its result, for a caller that runs it on
    // its own connection.
    static const QString &statement();
    static QHash<QString, quint64> counters(QSqlQuery &result);
    static QHash<QString, quint64> counters(const QVector<QVector<QVariant>> &rows);
    // The lists whose counter differs between two reads (a list missing from
    // `before` counts as moved).
    static QStringList moved(const QHash<QString, quint64> &before, const QHash<QString, quint64> &after);
};

class ChangePollerWorker;

class ChangePoller : public QObject {
    Q_OBJECT
public:
    explicit ChangePoller(QObject *parent = nullptr);
    ~ChangePoller() override;

    // Starts reading every `intervalMs` on a session of its own (the desk's
    // server and account). Starting again restarts with the new settings.
    void start(const ConnectionSettings &settings, int intervalMs = 1000);
    // Stops reading, closes the session and ends the thread, and returns
    // when that is done.
    void stop();
    // The same in the background (the end of a run: it goes on while the
    // windows are deleted); nothing is reported after it, and stop() or the
    // destructor then only waits for the thread's end.
    void finishSoon();
    bool isRunning() const { return m_thread != nullptr; }
    // False after a read that failed, until a read succeeds again.
    bool isConnected() const { return m_connected; }

    static constexpr int IntervalMs = 1000;

signals:
    // Lists whose counter moved since the last read. After the connection
    // came back, every list (what changed meanwhile is unknown).
    void changed(const QStringList &lists);
    // The server could not be read (connected = false, with the reason) or
    // can be read again.
    void connectionChanged(bool connected, const QString &reason);

private:
    friend class ChangePollerWorker;
    void onRead(const QStringList &lists, bool ok, const QString &reason);

    QThread *m_thread = nullptr;
    ChangePollerWorker *m_worker = nullptr;
    bool m_connected = true;
    bool m_finishing = false;
};

} // namespace quadrillo
