#pragma once
// One copy of the program per user and desktop: the first copy listens on a
// local socket named after the application title in the user's private
// runtime folder (mode 0700, owned by the user); a later copy asks it to come
// forward and ends. Both sides obey only a peer that runs as the same user.
// Plain Unix sockets watched by the event loop: the check runs at every start,
// before anything else, and needs no network library.
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace quadrillo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Tells whether the process at the other end of a connected local socket
    // may be obeyed.
    using PeerCheck = std::function<bool(qintptr socketDescriptor)>;

    explicit SingleInstance(const QString &title, QObject *parent = nullptr);
    SingleInstance(const QString &title, PeerCheck peerCheck, QObject *parent = nullptr);
    // Stops listening and removes the socket's name.
    ~SingleInstance() override;

    // True when another copy of the same user answered (it has been asked to
    // come forward).
    bool raiseRunningCopy();
    // Starts listening; false when the name cannot be taken. A name left
    // behind by a copy that crashed (nobody answers on it) is taken over.
    bool listen();

    // The socket's full path; empty when no private folder can be had.
    static QString socketName(const QString &title);
    // The user's runtime folder when it is a real folder owned by the user
    // with no access for others; otherwise a folder of our own made so.
    // Empty when neither can be had.
    static QString privateFolder();
    // The peer of the socket runs as this process's user.
    static bool peerIsSameUser(qintptr socketDescriptor);

signals:
    void raiseRequested();

private:
    void acceptCallers();
    void readRequest(int client, QSocketNotifier *notifier);

    QString m_name;
    PeerCheck m_peerCheck;
    int m_listener = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quadrillo
