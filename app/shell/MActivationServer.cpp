/*
 * Serves window activation for other processes. start() moves a listener onto its own thread and
 * has it listen on a socket named after this process id. The listener's found signal comes back to
 * the GUI thread, where activateWindow raises the matching window. The destructor calls stop(),
 * which tears the thread down before the listener is deleted.
 */
#include "shell/MActivationServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include "shell/ActivationListener.h"

MActivationServer::MActivationServer(QObject* parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("Activation"));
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
        // Permissions are set only when this call creates the folder; a folder that already exists
        // keeps its own.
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
    // A second start() while listening changes nothing.
    if (m_listener)
        return true;
    const QString path = socketPath(QCoreApplication::applicationPid());
    // A socket left by an earlier process that had the same id.
    QFile::remove(path);
    m_listener = new ActivationListener(&m_titles);
    m_listener->moveToThread(&m_thread);
    // The listener lives on the other thread, so this connection is queued and activateRequested
    // runs on the GUI thread.
    connect(m_listener, &ActivationListener::found, this, &MActivationServer::activateRequested);
    m_thread.start();
    bool listening = false;
    QString error;
    // The thread must already run for this blocking call. It waits until listen() has run on the
    // listener's thread and filled the two captured locals.
    QMetaObject::invokeMethod(
        m_listener, [this, &listening, &error, path] { listening = m_listener->listen(path, &error); },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        qInfo() << "MActivationServer::start error:" << error << path;
        stop();
        return false;
    }
    return true;
}

void MActivationServer::stop()
{
    if (!m_listener)
        return;
    // The listener closes on its own thread. The thread is then stopped and awaited, so the delete
    // below runs with nothing left executing in it.
    QMetaObject::invokeMethod(m_listener, [this] { m_listener->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_listener;
    m_listener = nullptr;
}

QByteArray MActivationServer::encodeRequest(const QString& title)
{
    // Base64 keeps a line end inside a title from splitting the one-line request.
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
    // A process without a QApplication has no widgets to raise.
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
        // Only the first shown top-level window with that title is handled.
        return window;
    }
    return nullptr;
}

void MActivationServer::activateRequested(const QString& title)
{
    QWidget* window = activateWindow(title);
    if (!window)
        return;
    qInfo() << "Activation: brought" << title << "to the front";
    emit windowActivated(window);
}
