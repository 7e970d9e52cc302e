/*
 * Probes TCP ports with plain sockets that are closed again before the result is returned. The
 * remote check resolves the host, then tries its addresses one by one with non-blocking connects
 * until one succeeds or the shared time runs out. The local check briefly binds and listens on
 * loopback, so the port is no longer held when the caller gets its number.
 */
#include "data/TcpPorts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quadrillo {

namespace {
// Tries one address within `milliseconds`.
bool connects(const addrinfo &address, int milliseconds)
{
    const int descriptor = ::socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return false;
    bool connected = ::connect(descriptor, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd watched{descriptor, POLLOUT, 0};
        int ready;
        QElapsedTimer clock;
        clock.start();
        // A signal restarts the wait with only the time left: interrupted 300 ms into 1000, poll
        // gets 700.
        do
            ready = ::poll(&watched, 1, int(qMax<qint64>(0, milliseconds - clock.elapsed())));
        while (ready < 0 && errno == EINTR);
        // The socket also turns writable when the attempt fails, so SO_ERROR tells a refusal from
        // a connection.
        int error = 0;
        socklen_t size = sizeof error;
        connected = ready == 1 && ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ::close(descriptor);
    return connected;
}
} // namespace

bool tcpPortAnswers(const QString &host, int port, int timeoutMs)
{
    if (port <= 0 || port > 65535)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(QFile::encodeName(host).constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    bool answers = false;
    // Each address gets what the earlier ones left: if the first uses 1500 of 2000 ms, the second
    // has 500.
    for (const addrinfo *address = found; address && !answers && clock.elapsed() < timeoutMs; address = address->ai_next)
        answers = connects(*address, int(timeoutMs - clock.elapsed()));
    ::freeaddrinfo(found);
    return answers;
}

int freeLocalPort(int wanted)
{
    // Port 0 lets the system choose, and is tried only after the wanted port fails.
    for (const int port : {wanted, 0}) {
        const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0)
            return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // As a server would take it (a port in TIME_WAIT counts as free).
        const int reuse = 1;
        ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        // getsockname writes the port actually bound into address, which turns a requested 0 into
        // a real number.
        const bool taken = ::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                           ::listen(descriptor, 1) == 0 &&
                           ::getsockname(descriptor, reinterpret_cast<sockaddr *>(&address), &size) == 0;
        ::close(descriptor);
        if (taken)
            return ntohs(address.sin_port);
    }
    return 0;
}

} // namespace quadrillo
