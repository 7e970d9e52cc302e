#pragma once
// One save: the pending changes of some editors and a few extra steps,
// written in one transaction. It is the only place that begins, commits and
// rolls back, and that accepts (commitUpdates) or puts back (discardApplied)
// the editors' buffers.
//
//     UnitOfWork save(connection);
//     save.add(record).addStep([&] { ... }).add(persons);
//     save.commit();   // throws DbError; on failure every change stays pending
//
// Every save writes a token row in its own transaction. When the connection
// breaks after COMMIT was sent, the answer is lost and nobody knows whether
// the server committed: the unit reconnects and looks the token up. Found,
// the changes are marked stored; not found (or the connection broke before
// COMMIT), everything is put back in memory and tried once more on the new
// session. So a save lands exactly once or reports its failure.
//
// A transaction the server refuses as a deadlock or a lock wait given up (or
// a cluster's certification conflict) was rolled back whole by the server:
// the unit puts everything back and runs it again, after a short random
// pause that grows each time, up to RefusedRetries times before reporting.
// On a cluster the token is looked up once the node has applied everything
// the cluster committed before (a save committed through the node just lost
// is found on the next one).
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

namespace quadrillo {

class Connection;
class DataSet;

class UnitOfWork {
public:
    explicit UnitOfWork(Connection &connection);
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    // Editors and steps run in the order they were added.
    UnitOfWork &add(DataSet *editor);
    UnitOfWork &add(std::initializer_list<DataSet *> editors);
    // A step runs inside the transaction (it may throw to refuse the save);
    // `undo` puts back in memory what the step changed when the save does not
    // commit. A step may run twice (the retry after a lost connection).
    UnitOfWork &addStep(std::function<void()> step, std::function<void()> undo = {});
    // An editor whose changes a step writes its own way: not applied, but
    // accepted with the others on commit.
    UnitOfWork &accept(DataSet *editor);
    // A lost session before COMMIT is reported, not tried again (for steps
    // that cannot run twice).
    UnitOfWork &withoutRetry()
    {
        m_retry = false;
        return *this;
    }
    // Runs after a commit, once the editors have accepted their changes.
    UnitOfWork &afterCommit(std::function<void()> done);

    // Writes everything in one transaction. Throws DbError (ConflictError when
    // another desk changed a row); then nothing was written and every editor
    // keeps its pending changes. Called while another unit is committing on
    // the same connection, it joins that unit's transaction.
    void commit();

    // Shorthand: the editors alone, in one unit.
    static void apply(Connection &connection, std::initializer_list<DataSet *> editors);
    static void apply(Connection &connection, const std::vector<DataSet *> &editors);

    // How often a transaction refused by the server (transactionRefused())
    // runs again before the error reaches the caller.
    static constexpr int RefusedRetries = 8;
    // Runs `body` (its own transaction, or a statement in autocommit), again
    // after a refused transaction as a unit does, and once more on a new
    // session when the session was lost (for a body that may run twice).
    static void retrying(const std::function<void()> &body, bool againWhenLost = false);
    // The pause before the run after `refusals` refused ones.
    static void pauseAfterRefusal(int refusals);
    // Refused runs run again so far, in this process (for the benchmarks).
    static long long refusedRunsRetried();

    // The texts the operator reads when the connection broke during a save.
    static const QString LostAndNotStored;
    static const QString LostAndUnknown;

private:
    struct Item {
        DataSet *editor = nullptr;
        bool applied = true;   // false: only accepted on commit
        std::function<void()> step;
        std::function<void()> undo;
    };
    enum class Outcome { Committed, NotCommitted, Unknown };

    void runOnce();
    void runItems();
    Outcome resolve();
    void putBack();
    void acceptAll();

    Connection &m_connection;
    std::vector<Item> m_items;
    std::vector<std::function<void()>> m_done;
    std::vector<Item> m_joined;   // of the units that joined this one
    std::vector<std::function<void()>> m_joinedDone;
    QString m_token;
    bool m_commitSent = false;
    bool m_retry = true;
};

} // namespace quadrillo
