#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quadrillo {

namespace {
const QByteArray kRaise = "raise\n";

// A real folder (no link) owned by this user that nobody else may enter.
bool isPrivateFolder(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// The socket's address; false when the path does not fit in one.
bool socketAddress(const QString &name, sockaddr_un &address)
{
    const QByteArray path = QFile::encodeName(name);
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits up to `milliseconds` for `events` on the descriptor.
bool waitFor(int descriptor, short events, int milliseconds)
{
    pollfd watched{descriptor, events, 0};
    int ready;
    do
        ready = ::poll(&watched, 1, milliseconds);
    while (ready < 0 && errno == EINTR);
    return ready == 1 && (watched.revents & events);
}

// Connects to the listener at `address` within `milliseconds`; -1 when
// nobody listens there (no name, or a name left by a copy that crashed).
int connectTo(const sockaddr_un &address, int milliseconds)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return -1;
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return descriptor;
    // A listener whose queue is full takes the connection later.
    if (errno == EAGAIN || errno == EINPROGRESS) {
        int error = 0;
        socklen_t size = sizeof error;
        if (waitFor(descriptor, POLLOUT, milliseconds) &&
            ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            return descriptor;
    }
    ::close(descriptor);
    return -1;
}
} // namespace

SingleInstance::SingleInstance(const QString &title, QObject *parent)
    : SingleInstance(title, &SingleInstance::peerIsSameUser, parent)
{
}

SingleInstance::SingleInstance(const QString &title, PeerCheck peerCheck, QObject *parent)
    : QObject(parent), m_name(socketName(title)), m_peerCheck(std::move(peerCheck))
{
}

QString SingleInstance::privateFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (isPrivateFolder(runtime))
        return runtime;
    // No usable runtime folder: one of our own in the temporary folder, made
    // private; one that exists and is not ours and private is not used.
    const QString own = QDir::tempPath() + QStringLiteral("/quadrillo-runtime-") + QString::number(::getuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

QString SingleInstance::socketName(const QString &title)
{
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray digest = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return folder + QStringLiteral("/quadrillo-") + QString::fromLatin1(digest);
}

bool SingleInstance::peerIsSameUser(qintptr socketDescriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == ::getuid();
}

SingleInstance::~SingleInstance()
{
    if (m_listener < 0)
        return;
    delete m_notifier;
    ::close(m_listener);
    ::unlink(QFile::encodeName(m_name).constData());
}

bool SingleInstance::raiseRunningCopy()
{
    sockaddr_un address;
    if (!socketAddress(m_name, address))
        return false;
    const int socket = connectTo(address, 500);
    if (socket < 0)
        return false;
    bool asked = false;
    // Not a copy of ours: start, and take the name.
    if (m_peerCheck(socket)) {
        qsizetype sent = 0;
        while (sent < kRaise.size() && waitFor(socket, POLLOUT, 500)) {
            const ssize_t n = ::send(socket, kRaise.constData() + sent, size_t(kRaise.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                break;
            sent += qMax<ssize_t>(n, 0);
        }
        asked = true;
    }
    ::close(socket);
    return asked;
}

bool SingleInstance::listen()
{
    sockaddr_un address;
    if (m_listener >= 0 || !socketAddress(m_name, address))
        return m_listener >= 0;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    const auto bindName = [&] { return ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0; };
    bool bound = bindName();
    if (!bound && errno == EADDRINUSE) {
        // A name left behind by a copy that crashed, or held by a peer we do
        // not obey: nobody of ours answered on it.
        ::unlink(address.sun_path);
        bound = bindName();
    }
    if (!bound || ::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(listener, 16) != 0) {
        if (bound)
            ::unlink(address.sun_path);
        ::close(listener);
        return false;
    }
    m_listener = listener;
    m_notifier = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptCallers);
    return true;
}

void SingleInstance::acceptCallers()
{
    for (;;) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;   // none left (EAGAIN), or none to be had now
        }
        if (!m_peerCheck(client)) {
            ::close(client);
            continue;
        }
        auto *notifier = new QSocketNotifier(qintptr(client), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, client, notifier] { readRequest(client, notifier); });
        // Closed with its watcher (a caller that never writes nor leaves:
        // with this object).
        connect(notifier, &QObject::destroyed, [client] { ::close(client); });
    }
}

void SingleInstance::readRequest(int client, QSocketNotifier *notifier)
{
    char request[64];
    const ssize_t n = ::recv(client, request, sizeof request, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;   // woken for nothing: wait for the request
    if (n > 0 && QByteArray::fromRawData(request, n).startsWith(kRaise.trimmed()))
        emit raiseRequested();
    notifier->setEnabled(false);
    notifier->deleteLater();   // closes the connection
}

} // namespace quadrillo
