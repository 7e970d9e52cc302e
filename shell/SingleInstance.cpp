#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <sys/socket.h>
#include <sys/stat.h>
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

bool SingleInstance::raiseRunningCopy()
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(500))
        return false;
    if (!m_peerCheck(socket.socketDescriptor())) {
        socket.abort();   // not a copy of ours: start, and take the name
        return false;
    }
    socket.write(kRaise);
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    if (m_name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A name left behind by a copy that crashed, or held by a peer we do
        // not obey: nobody of ours answered on it.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            if (!m_peerCheck(client->socketDescriptor())) {
                client->abort();
                continue;
            }
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().startsWith(kRaise.trimmed()))
                    emit raiseRequested();
                client->disconnectFromServer();
            });
        }
    });
    return true;
}

} // namespace quadrillo
