#include "shell/ActivationListener.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "shell/MActivationServer.h"
#include "shell/ShownWindowTitles.h"

namespace {

// A request is one short line; anything longer is not one of ours.
constexpr qint64 kMaxRequestBytes = 64 * 1024;
// A client that connects and then says nothing must not hold a socket for ever.
constexpr int kRequestTimeoutMs = 5000;

} // namespace

ActivationListener::ActivationListener(const ShownWindowTitles* titles)
    : m_titles(titles)
{
}

bool ActivationListener::listen(const QString& path, QString* error)
{
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, &ActivationListener::acceptConnections);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(path))
        return true;
    *error = m_server->errorString();
    delete m_server;
    m_server = nullptr;
    return false;
}

void ActivationListener::close()
{
    if (!m_server)
        return;
    const QString path = m_server->fullServerName();
    m_server->close();
    // Its open connections are its children: they go with it, on this thread.
    delete m_server;
    m_server = nullptr;
    QFile::remove(path);
}

void ActivationListener::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            answer(socket);
    }
}

void ActivationListener::answer(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequestBytes).trimmed();
    const QString title = QString::fromUtf8(QByteArray::fromBase64(line));
    const bool shown = m_titles->contains(title);
    socket->write(shown ? MActivationServer::foundAnswer() : MActivationServer::notFoundAnswer());
    socket->flush();
    socket->disconnectFromServer();
    if (shown)
        emit found(title);
}
