#include "shell/MActivationServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace {

// A request is one short line; anything longer is not one of ours.
constexpr qint64 kMaxRequestBytes = 64 * 1024;
// A client that connects and then says nothing must not hold a socket for ever.
constexpr int kRequestTimeoutMs = 5000;

} // namespace

MActivationServer::MActivationServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &MActivationServer::acceptConnections);
}

MActivationServer::~MActivationServer()
{
    stop();
}

QString MActivationServer::socketFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/vorlin-windows");
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

QString MActivationServer::socketPath(qint64 pid)
{
    return socketFolder() + QLatin1Char('/') + QString::number(pid);
}

bool MActivationServer::start()
{
    if (m_server.isListening())
        return true;
    const QString path = socketPath(QCoreApplication::applicationPid());
    // A socket left by an earlier process that had the same id.
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(path)) {
        qInfo() << "MActivationServer::start error:" << m_server.errorString() << path;
        return false;
    }
    return true;
}

void MActivationServer::stop()
{
    if (!m_server.isListening())
        return;
    const QString path = m_server.fullServerName();
    m_server.close();
    QFile::remove(path);
}

QByteArray MActivationServer::encodeRequest(const QString& title)
{
    return title.toUtf8().toBase64() + '\n';
}

QByteArray MActivationServer::foundAnswer()
{
    return QByteArrayLiteral("found\n");
}

QByteArray MActivationServer::notFoundAnswer()
{
    return QByteArrayLiteral("none\n");
}

QWidget* MActivationServer::activateWindow(const QString& title)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!window->isWindow() || !window->isVisible() || window->windowTitle() != title)
            continue;
        if (window->isMinimized() || window->isMaximized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        // A modal dialog of that window is what the user has to answer first.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            for (QWidget* owner = modal->parentWidget(); owner; owner = owner->parentWidget()) {
                if (owner == window) {
                    modal->raise();
                    modal->activateWindow();
                    break;
                }
            }
        }
        return window;
    }
    return nullptr;
}

void MActivationServer::acceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            answer(socket);
    }
}

void MActivationServer::answer(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequestBytes).trimmed();
    const QString title = QString::fromUtf8(QByteArray::fromBase64(line));
    QWidget* window = activateWindow(title);
    socket->write(window ? foundAnswer() : notFoundAnswer());
    socket->flush();
    socket->disconnectFromServer();
    if (window)
        emit windowActivated(window);
}
