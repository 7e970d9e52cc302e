#pragma once
// One copy of the program per user and desktop: the first copy listens on a
// local socket named after the application title, reachable by its own user
// only; a later copy asks it to come forward and ends.
#include <QObject>
#include <QString>

class QLocalServer;

namespace quadrillo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &title, QObject *parent = nullptr);

    // True when another copy answered (it has been asked to come forward).
    bool raiseRunningCopy();
    // Starts listening; false when the name cannot be taken.
    bool listen();

    static QString socketName(const QString &title);

signals:
    void raiseRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace quadrillo
