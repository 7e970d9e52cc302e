#pragma once
// A tiny HTTP server on 127.0.0.1 for the tests, in the test's own event loop:
// fixed answers by path (each after a delay of its own, if given), a path that
// never answers, and the requests it saw.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace quadrillo::test {

class LocalHttpServer : public QTcpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/xml; charset=utf-8";
        int delayMs = 0;   // the answer leaves this long after the request
        bool withLength = true;   // false: no Content-Length, the body ends when the connection closes
    };

    LocalHttpServer()
    {
        if (!listen(QHostAddress::LocalHost, 0))
            qFatal("local HTTP server: %s", qPrintable(errorString()));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    void set(const QByteArray &path, const Answer &answer) { m_answers.insert(path, answer); }
    // Requests to this path are read and never answered.
    void silence(const QByteArray &path) { m_silent.append(path); }
    // Any other path gets this answer instead of 404.
    void setFallback(const Answer &answer) { m_fallback = answer; m_hasFallback = true; }

    QList<QByteArray> requests;   // the request targets, in arrival order

private:
    void answer(QTcpSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QByteArray target = pending.split(' ').value(1);
        m_pending.remove(socket);
        requests.append(target);
        const QByteArray path = target.split('?').value(0);
        if (m_silent.contains(path))
            return;
        Answer a = m_answers.value(path, m_fallback);
        if (!m_answers.contains(path) && !m_hasFallback)
            a = {404, "not found", "text/plain"};
        const QByteArray length =
            a.withLength ? "\r\nContent-Length: " + QByteArray::number(a.body.size()) : QByteArray();
        const QByteArray reply = "HTTP/1.0 " + QByteArray::number(a.status) + ' ' + reason(a.status) +
                                 "\r\nContent-Type: " + a.contentType + length +
                                 "\r\nConnection: close\r\n\r\n" + a.body;
        QPointer<QTcpSocket> alive(socket);
        QTimer::singleShot(a.delayMs, this, [alive, reply] {
            if (!alive)
                return;
            alive->write(reply);
            alive->disconnectFromHost();
        });
    }
    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Error";
        }
    }

    QHash<QByteArray, Answer> m_answers;
    QList<QByteArray> m_silent;
    Answer m_fallback;
    bool m_hasFallback = false;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

} // namespace quadrillo::test
