#include "data/UnitOfWork.h"

#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Errors.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>

namespace quadrillo {

const QString UnitOfWork::LostAndNotStored =
    QStringLiteral("La connessione con il database si è interrotta durante la registrazione: "
                   "i dati non sono stati registrati e restano da registrare. Riprovare.");
const QString UnitOfWork::LostAndUnknown =
    QStringLiteral("La connessione con il database si è interrotta durante la registrazione e non è stato "
                   "possibile verificare se i dati sono stati registrati. Controllare l'archivio prima di "
                   "registrare di nuovo.");

UnitOfWork::UnitOfWork(Connection &connection) : m_connection(connection) {}

UnitOfWork &UnitOfWork::add(DataSet *editor)
{
    if (editor)
        m_items.push_back({editor, true, {}, {}});
    return *this;
}

UnitOfWork &UnitOfWork::add(std::initializer_list<DataSet *> editors)
{
    for (DataSet *editor : editors)
        add(editor);
    return *this;
}

UnitOfWork &UnitOfWork::accept(DataSet *editor)
{
    if (editor)
        m_items.push_back({editor, false, {}, {}});
    return *this;
}

UnitOfWork &UnitOfWork::addStep(std::function<void()> step, std::function<void()> undo)
{
    m_items.push_back({nullptr, true, std::move(step), std::move(undo)});
    return *this;
}

UnitOfWork &UnitOfWork::afterCommit(std::function<void()> done)
{
    m_done.push_back(std::move(done));
    return *this;
}

void UnitOfWork::apply(Connection &connection, std::initializer_list<DataSet *> editors)
{
    UnitOfWork(connection).add(editors).commit();
}

void UnitOfWork::apply(Connection &connection, const std::vector<DataSet *> &editors)
{
    UnitOfWork unit(connection);
    for (DataSet *editor : editors)
        unit.add(editor);
    unit.commit();
}

void UnitOfWork::runItems()
{
    // An item queued by accept() has an editor but neither `applied` nor a step, so it matches no
    // branch here; acceptAll() deals with it.
    for (const Item &item : m_items) {
        if (item.editor && item.applied)
            item.editor->applyUpdates();
        else if (item.step)
            item.step();
    }
}

void UnitOfWork::commit()
{
    if (UnitOfWork *outer = m_connection.m_activeUnit) {
        // Inside another save: its transaction, its commit, its fate.
        outer->m_joined.insert(outer->m_joined.end(), m_items.begin(), m_items.end());
        outer->m_joinedDone.insert(outer->m_joinedDone.end(), m_done.begin(), m_done.end());
        runItems();
        return;
    }
    int refusals = 0;
    for (int attempt = 0;; ++attempt) {
        Outcome outcome = Outcome::NotCommitted;
        try {
            runOnce();
            acceptAll();
            return;
        } catch (const DbError &e) {
            if (e.connectionLost() && m_commitSent) {
                outcome = resolve();
                if (outcome == Outcome::Committed) {
                    acceptAll();
                    return;
                }
            }
            putBack();
            if (e.transactionRefused() && refusals < RefusedRetries) {
                // The server rolled the whole transaction back (a deadlock, a
                // lock wait given up, a cluster's certification conflict):
                // the other transaction has gone on, so ours runs again.
                pauseAfterRefusal(++refusals);
                continue;
            }
            if (!e.connectionLost())
                throw;
            if (outcome == Outcome::Unknown)
                throw DbError(LostAndUnknown, e.statement(), true);
            if (attempt > 0 || !m_retry)
                throw DbError(LostAndNotStored + QStringLiteral("\n\n") + e.message(), e.statement(), true);
            // The server dropped the transaction with the session: once more
            // on a new one.
        } catch (...) {
            putBack();
            throw;
        }
    }
}

void UnitOfWork::runOnce()
{
    m_commitSent = false;
    m_joined.clear();
    m_joinedDone.clear();
    m_token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_connection.ensureConnected();
    m_connection.execText(QStringLiteral("START TRANSACTION"));
    m_connection.m_depth = 1;
    m_connection.m_activeUnit = this;
    try {
        m_connection.write(QStringLiteral("INSERT INTO save_token (token) VALUES (:token)"),
                           {{QStringLiteral("token"), m_token}});
        runItems();
        m_commitSent = true;
        m_connection.execText(QStringLiteral("COMMIT"));
    } catch (...) {
        m_connection.m_activeUnit = nullptr;
        if (m_connection.m_depth > 0) {
            m_connection.m_depth = 0;
            // A lost session took its transaction with it.
            if (!m_commitSent && m_connection.isConnected()) {
                try {
                    m_connection.execText(QStringLiteral("ROLLBACK"));
                } catch (const DbError &) {
                    // the session is gone, and the transaction with it
                }
            }
        }
        throw;
    }
    m_connection.m_activeUnit = nullptr;
    m_connection.m_depth = 0;
    if (!m_connection.m_tokensPurged) {
        // Tokens only matter for the minutes after their save.
        try {
            m_connection.exec(QStringLiteral("DELETE FROM save_token WHERE saved < NOW() - INTERVAL 1 DAY"));
            m_connection.m_tokensPurged = true;
        } catch (const DbError &) {
            // tried again after the next save
        }
    }
}

namespace {
std::atomic<long long> s_refusedRunsRetried{0};
}

long long UnitOfWork::refusedRunsRetried()
{
    return s_refusedRunsRetried.load();
}

void UnitOfWork::pauseAfterRefusal(int refusals)
{
    ++s_refusedRunsRetried;
    // Random, so that two desks refused by the same conflict do not meet
    // again; short at first (the transaction that won has committed), then
    // growing, so that a busy row gets room: 1-4 ms, then up to 256.
    const int ceiling = 4 << std::min(refusals - 1, 6);
    QThread::msleep(1 + QRandomGenerator::global()->bounded(ceiling));
}

void UnitOfWork::retrying(const std::function<void()> &body, bool againWhenLost)
{
    int refusals = 0;
    bool lostOnce = false;
    for (;;) {
        try {
            body();
            return;
        } catch (const DbError &e) {
            if (e.transactionRefused() && refusals < RefusedRetries) {
                pauseAfterRefusal(++refusals);
                continue;
            }
            if (e.connectionLost() && againWhenLost && !lostOnce) {
                lostOnce = true;
                continue;
            }
            throw;
        }
    }
}

UnitOfWork::Outcome UnitOfWork::resolve()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            QThread::msleep(500);
        try {
            m_connection.reconnect();
            // A locking read waits for a transaction still holding the token
            // row, so the answer is the final one. A cluster node first
            // applies what the cluster committed before the read (the save may
            // have been committed through the node just lost).
            QString lookup = QStringLiteral("SELECT COUNT(*) FROM save_token WHERE token = :token LOCK IN SHARE MODE");
            if (m_connection.isCluster())
                lookup = QStringLiteral("SET STATEMENT wsrep_sync_wait = 1 FOR ") + lookup;
            const QVariant found = m_connection.scalar(lookup, {{QStringLiteral("token"), m_token}});
            return found.toInt() > 0 ? Outcome::Committed : Outcome::NotCommitted;
        } catch (const DbError &) {
        }
    }
    return Outcome::Unknown;
}

void UnitOfWork::putBack()
{
    // Goes backwards through each list, so that a later change is undone before the one it built
    // on: editor A, step S, editor B are put back as B, S, A. Items the run never reached are
    // included, so an `undo` must cope with its step not having run.
    for (const std::vector<Item> *items : {&m_joined, &m_items}) {
        for (auto item = items->rbegin(); item != items->rend(); ++item) {
            if (item->editor) {
                if (item->applied)
                    item->editor->discardApplied();
            }
            else if (item->undo)
                item->undo();
        }
    }
    m_joined.clear();
    m_joinedDone.clear();
}

void UnitOfWork::acceptAll()
{
    for (const Item &item : m_items)
        if (item.editor)
            item.editor->commitUpdates();
    for (const Item &item : m_joined)
        if (item.editor)
            item.editor->commitUpdates();
    const auto joinedDone = std::move(m_joinedDone);
    m_joined.clear();
    m_joinedDone.clear();
    for (const auto &done : joinedDone)
        done();
    for (const auto &done : m_done)
        done();
    // The live lists learn that something was stored (see LiveLists.h).
    if (m_connection.m_afterCommit)
        m_connection.m_afterCommit();
}

} // namespace quadrillo
