#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class ShownWindowTitles;

// The socket side of MActivationServer, living on a thread of its own: it answers each
// request (a window title) from the shown titles at once, however busy the GUI thread is,
// and hands the activation itself to the GUI thread through found().
class ActivationListener : public QObject
{
    Q_OBJECT

public:
    explicit ActivationListener(const ShownWindowTitles* titles);

    /// Listens on `path`, owner only. Call on the listener's thread. False with `error` set.
    bool listen(const QString& path, QString* error);
    /// Stops listening, drops open connections and removes the socket. Listener's thread.
    void close();

signals:
    /// A request named `title`, which is shown: the GUI thread is to bring it to the front.
    void found(const QString& title);

private:
    void acceptConnections();
    void answer(QLocalSocket* socket);

    const ShownWindowTitles* m_titles;
    QLocalServer* m_server = nullptr;
};
