#pragma once
// The suggestion lists of the text boxes: the distinct values a column holds.
// On a large register reading them takes seconds, so they are never read on
// the user-interface thread: a box gets the list held for its column at once
// (empty the first time) and a reader thread, on a session of its own, reads
// the list again in the background when it is missing or older than the
// refresh age; `updated` then hands the new list to the boxes. Values the
// program has just stored can be added at once. Closing never waits for the
// register: the reads not started are dropped and the server ends the
// sessions of those under way (KILL), so the reader stops at once.
#include "data/Settings.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <memory>

namespace quadrillo {

class Suggestions : public QObject {
    Q_OBJECT
public:
    explicit Suggestions(QObject *parent = nullptr);
    // Stops the reads (stop()).
    ~Suggestions() override;

    // The statement that reads the distinct values of a column. Only the
    // column/table pairs the program uses are accepted; anything else throws
    // Error (names never come from the operator).
    static QString statement(const QString &column, const QString &table);

    void configure(const ConnectionSettings &server) { m_server = server; }
    // A list older than this is read again at its next request (ms).
    void setRefreshAge(int milliseconds) { m_refreshAgeMs = milliseconds; }

    // The list held for the column now, without waiting; starts a background
    // read when none is held or it is older than the refresh age. Throws
    // Error for a column that is not a suggestion source.
    QStringList values(const QString &table, const QString &column);
    // True when a list has been read for the column.
    bool holds(const QString &table, const QString &column) const;
    // A value just stored: it joins the held list (in its sorted place) at once.
    void add(const QString &table, const QString &column, const QString &value);
    // Forgets every held list (another database, a reset).
    void clear();

    // Waits, handling events, until no read is pending; false on timeout.
    bool waitUntilIdle(int timeoutMs = 30000);
    // Drops the reads not started, has the server end the sessions of those
    // under way, and returns when the reader has closed them; no list is
    // read after it. The lists held stay.
    void stop();

signals:
    void updated(const QString &table, const QString &column, const QStringList &values);
    // A background read failed (the message of the server); the held list stays.
    void readFailed(const QString &table, const QString &column, const QString &message);

private:
    struct Held {
        QStringList values;
        QDateTime readAt;
    };
    static QString key(const QString &table, const QString &column) { return table + u'.' + column; }
    void startRead(const QString &table, const QString &column);
    void received(const QString &table, const QString &column, const QStringList &values, const QString &error);

    ConnectionSettings m_server;
    int m_refreshAgeMs = 60000;
    QHash<QString, Held> m_held;
    QSet<QString> m_pending;
    struct Sessions;   // the server's ids of the reading sessions, shared with the reader
    std::shared_ptr<Sessions> m_sessions;
    QThreadPool m_readers;
};

} // namespace quadrillo
