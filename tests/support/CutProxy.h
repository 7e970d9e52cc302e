#pragma once
// A TCP relay between the program and the test server, on 127.0.0.1, that
// can break the connection at a chosen client command: before the server
// sees it, or after the server ran it, dropping its answer. It reads the
// client protocol's packet headers only: a packet with sequence number 0 is
// the start of a command (the login exchange numbers its packets from 1).
// The relay runs on a thread of its own, since the data layer blocks.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <thread>

namespace quadrillo::test {

class CutProxy {
public:
    enum class Cut { BeforeCommand, AfterAnswer };

    // Relays to the server at host:port; listens on a free local port.
    CutProxy(const QString &host, int port);
    ~CutProxy();
    CutProxy(const CutProxy &) = delete;
    CutProxy &operator=(const CutProxy &) = delete;

    int port() const { return m_listenPort; }

    // Counts commands from now on, over every connection (those without an
    // answer, COM_QUIT and COM_STMT_CLOSE, apart);
    // the `number`th (from 1) is cut the way asked. disarm() only counts.
    // With `thenDown`, the relay is down (see setDown) from the cut on.
    void arm(int number, Cut how, bool thenDown = false);
    void disarm();
    // While down, every new connection is taken and closed at once, as a
    // server being restarted does; the open ones go on.
    void setDown(bool down) { m_down = down; }
    int commandsSeen() const { return m_seen.load(); }
    bool fired() const { return m_fired.load(); }
    // A short description of each command seen since the last arm/disarm
    // ("Q START TRANSACTION", "P INSERT ...", "E", ...).
    QList<QByteArray> commands() const;

private:
    struct Link;
    void run();

    int m_listenFd = -1;
    int m_listenPort = 0;
    int m_wakeFd[2] = {-1, -1};
    QByteArray m_host;
    int m_port;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_seen{0};
    std::atomic<int> m_target{0};
    std::atomic<int> m_how{0};
    std::atomic<bool> m_fired{false};
    std::atomic<bool> m_down{false};
    std::atomic<bool> m_downAfterCut{false};
    mutable QMutex m_mutex;
    QList<QByteArray> m_commands;
};

} // namespace quadrillo::test
