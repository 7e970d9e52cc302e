#pragma once
// The free query of the search window. It can read, never change: only one
// SELECT, SHOW, DESCRIBE, EXPLAIN or WITH statement is accepted (no INTO, no
// executable comments, no named locks, no writes to user variables), and it
// runs inside a read-only transaction that is rolled back afterwards.
//
// It never holds the desk: the statement runs on a thread and a session of
// its own, "Interrompi" has the server stop it (KILL QUERY from another
// session), the server ends it after two minutes anyway, and the rows are
// read from the server one at a time (never the whole result in memory): the
// first MaxRows are kept, each text cut at MaxCellCharacters, and the
// statement is stopped there, saying that there were more.
#include "data/Settings.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>
#include <QVector>
#include <memory>

namespace quadrillo {

// Empty when the statement may run; otherwise why it may not.
QString refusalOfStatement(const QString &statement);

struct SearchResult {
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    bool capped = false;        // the statement had more rows than those kept
    bool interrupted = false;   // stopped by "Interrompi"
    QString error;              // the server's message; empty when it ran
};

// The rows of the last search, for the grid.
class QueryRows : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void reset(QStringList columns, QVector<QVector<QVariant>> rows);
    void clear() { reset({}, {}); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
};

class SqlSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxRows = 10000;
    static constexpr int MaxCellCharacters = 2000;
    // All the texts kept together; past it the rows read so far are shown.
    static constexpr qsizetype MaxHeldCharacters = 24 * 1000 * 1000;
    static constexpr int TimeLimitSeconds = 120;

    // Connects, at each search, with the program's connection settings.
    explicit SqlSearch(const ConnectionSettings &settings, QObject *parent = nullptr);
    // Stops a statement still running and waits for its thread; when the
    // server cannot stop it within a few seconds, the session is dropped.
    ~SqlSearch() override;

    // Checks the statement and starts it; finished() tells the result. Throws
    // Error for a refused statement (or while another one runs): nothing starts.
    void start(const QString &statement);
    bool isRunning() const { return m_running; }
    // "Interrompi": the server stops the running statement; finished() follows
    // with `interrupted`. Nothing happens when none runs.
    void interrupt();

signals:
    void finished(const quadrillo::SearchResult &result);

private:
    struct Run;
    static SearchResult execute(const ConnectionSettings &settings, const QString &text, Run &run);
    static void killQuery(const ConnectionSettings &settings, qint64 sessionId);

    ConnectionSettings m_settings;
    QThreadPool m_threads;
    std::shared_ptr<Run> m_run;   // of the statement running now
    bool m_running = false;
};

} // namespace quadrillo
