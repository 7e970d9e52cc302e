/*
 * Relays whole client packets to the server and bytes back, and closes a connection at the command
 * the test picked. One thread runs run(), which owns every link, so links need no lock. The test's
 * thread reaches it through the atomics, the command list under m_mutex, and a pipe that wakes
 * poll() for shutdown. Sockets are set up in the constructor before the thread starts and are
 * closed only after it has been joined.
 */
#include "tests/support/CutProxy.h"

#include <QMutexLocker>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace quadrillo::test {

// Owns its two descriptors, but no destructor closes them, because the vector copies and moves
// links as it grows and shrinks. Whoever drops a link must call close() first.
struct CutProxy::Link {
    int client = -1;
    int server = -1;
    QByteArray fromClient;       // bytes not yet forwarded, whole packets are cut off the front
    bool dropAnswer = false;     // the next bytes from the server end the link
    bool dead = false;

    void close()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
        // With both set to -1, a second close() does nothing and cannot hit a descriptor number
        // that has been reused since.
        client = server = -1;
        dead = true;
    }
};

namespace {
bool sendAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that
        // has gone into an error return; otherwise SIGPIPE would end the test program.
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

int connectTo(const QByteArray &host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    // Tries each address of the host in turn until one connects. A failed socket is closed and fd
    // goes back to -1, which is also the result when none answers.
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd >= 0) {
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

// Expects the packet without its 4-byte header, so the first byte is the command. 0x03 followed by
// COMMIT gives "Q COMMIT", cut to 60 bytes of text; an unlisted 0x1c gives "0x1c".
QByteArray describe(const QByteArray &payload)
{
    if (payload.isEmpty())
        return "?";
    switch (quint8(payload[0])) {
    case 0x03: return "Q " + payload.mid(1, 60);
    case 0x16: return "P " + payload.mid(1, 60);
    case 0x17: return "E";
    case 0x19: return "C";
    case 0x1a: return "R";
    case 0x01: return "QUIT";
    case 0x0e: return "PING";
    default: return "0x" + QByteArray::number(quint8(payload[0]), 16);
    }
}
} // namespace

CutProxy::CutProxy(const QString &host, int port) : m_host(host.toUtf8()), m_port(port)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 16) != 0)
        throw std::runtime_error("proxy: cannot listen");
    // Port 0 let the system choose a free port, so the real number has to be read back from the
    // bound socket.
    socklen_t length = sizeof address;
    getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length);
    m_listenPort = ntohs(address.sin_port);
    if (::pipe(m_wakeFd) != 0)
        throw std::runtime_error("proxy: no pipe");
    // Comes last: run() uses the listening socket, the pipe and the server address without a lock.
    m_thread = std::thread([this] { run(); });
}

CutProxy::~CutProxy()
{
    m_stop = true;
    const char byte = 0;
    // The byte makes poll() return at once; without it the join could wait for the rest of the
    // 1000 ms timeout. m_stop is set first, so the woken loop sees it.
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd[1], &byte, 1);
    m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakeFd[0]);
    ::close(m_wakeFd[1]);
}

void CutProxy::arm(int number, Cut how, bool thenDown)
{
    QMutexLocker lock(&m_mutex);
    m_commands.clear();
    m_downAfterCut = thenDown;
    m_how = int(how);
    m_fired = false;
    m_seen = 0;
    // Stored last, so a relay thread that reads the new number also sees the new mode and the
    // cleared flags. m_down is left as it was: after a cut with thenDown, only setDown(false) lets
    // connections through again.
    m_target = number;
}

void CutProxy::disarm()
{
    QMutexLocker lock(&m_mutex);
    m_commands.clear();
    m_downAfterCut = false;
    // Command numbers start at 1, so 0 matches none and counting goes on without a cut.
    m_target = 0;
    m_fired = false;
    m_seen = 0;
}

QList<QByteArray> CutProxy::commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

void CutProxy::run()
{
    std::vector<Link> links;
    char buffer[65536];
    while (!m_stop) {
        // Rebuilt each round: the listening socket, the pipe, then two entries per link, so link 1
        // has its client at index 4 and its server at 5.
        std::vector<pollfd> fds;
        fds.push_back({m_listenFd, POLLIN, 0});
        fds.push_back({m_wakeFd[0], POLLIN, 0});
        for (const Link &link : links) {
            fds.push_back({link.client, POLLIN, 0});
            fds.push_back({link.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 1000) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listenFd, nullptr, nullptr);
            if (client >= 0 && m_down.load()) {
                ::close(client);   // as a server that is starting: taken, then closed
            } else if (client >= 0) {
                const int server = connectTo(m_host, m_port);
                if (server < 0) {
                    ::close(client);
                } else {
                    const int one = 1;
                    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    links.push_back({client, server, {}, false, false});
                }
            }
        }
        // A link accepted in this round has no entries in fds yet; the second condition leaves it
        // for the next round.
        for (size_t i = 0; i < links.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
            Link &link = links[i];
            const pollfd &fromClient = fds[2 + 2 * i];
            const pollfd &fromServer = fds[2 + 2 * i + 1];
            if (link.dead)
                continue;
            // The server side goes first, so an answer that has already arrived is handled before
            // the client's next command. With dropAnswer set, the bytes are read but not passed
            // on, and the link closes.
            if (fromServer.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(link.server, buffer, sizeof buffer, 0);
                if (n <= 0 || link.dropAnswer || !sendAll(link.client, buffer, n)) {
                    link.close();
                    continue;
                }
            }
            if (fromClient.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(link.client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    link.close();
                    continue;
                }
                link.fromClient.append(buffer, n);
                // Forward whole packets, one at a time, deciding on each.
                while (!link.dead && link.fromClient.size() >= 4) {
                    const auto *h = reinterpret_cast<const quint8 *>(link.fromClient.constData());
                    // Three bytes, lowest first, giving the payload size without the header: 05 01
                    // 00 is 5 + 256 = 261, so the whole packet takes 265 bytes. An incomplete
                    // packet stays in the buffer until more arrives.
                    const qsizetype length = h[0] | (h[1] << 8) | (h[2] << 16);
                    if (link.fromClient.size() < 4 + length)
                        break;
                    const QByteArray packet = link.fromClient.left(4 + length);
                    link.fromClient.remove(0, 4 + length);
                    // A command starts a packet numbered 0. COM_QUIT and
                    // COM_STMT_CLOSE are not counted: they have no answer, so they
                    // may still be on their way when the test arms the cut for the
                    // next save (a cut there is a cut before the next command).
                    const bool unanswered = length >= 1 && (h[4] == 0x01 || h[4] == 0x19);
                    if (h[3] == 0 && !unanswered) {
                        // This later command is neither counted, listed nor forwarded.
                        if (link.dropAnswer) {   // the next command before the answer: cut now
                            link.close();
                            break;
                        }
                        const int number = ++m_seen;
                        {
                            QMutexLocker lock(&m_mutex);
                            m_commands << describe(packet.mid(4));
                        }
                        if (number == m_target.load() && !m_fired) {
                            m_fired = true;
                            // Set before the link closes, so a client that reconnects at once
                            // already finds the relay down.
                            if (m_downAfterCut.load())
                                m_down = true;
                            if (Cut(m_how.load()) == Cut::BeforeCommand) {
                                link.close();
                                break;
                            }
                            // The command still goes to the server below. fired() is therefore
                            // already true while the answer is on its way.
                            link.dropAnswer = true;
                        }
                    }
                    if (!sendAll(link.server, packet.constData(), packet.size()))
                        link.close();
                }
            }
        }
        // Removing links only after the loop keeps their indexes in step with fds.
        std::erase_if(links, [](const Link &link) { return link.dead; });
    }
    for (Link &link : links)
        link.close();
}

} // namespace quadrillo::test
