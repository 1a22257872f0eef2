#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include "shell/ShownWindowTitles.h"

class ActivationListener;
class QWidget;

// Lets other processes of the program bring a window of this process to the front by its
// title. Every process of the program (editor and export alike) runs one: it listens on a
// local socket named after its process id in a per-user folder, and answers each request
// (a window title) with whether it found, restored and raised a shown top-level window of
// exactly that title. activateWindowByTitle is the asking side. Created and used on the GUI
// thread; the answers come from a thread of their own (ActivationListener), so a busy process
// still answers at once and raises the window when its GUI thread is free again.
class MActivationServer : public QObject
{
    Q_OBJECT

public:
    explicit MActivationServer(QObject* parent = nullptr);
    ~MActivationServer() override;

    /// Starts listening. False (with a log line) when the socket cannot be created.
    bool start();
    /// Stops listening and removes the socket.
    void stop();

    /// The per-user folder of the sockets, created (owner only) when missing.
    static QString socketFolder();
    /// The socket of the process `pid` in socketFolder().
    static QString socketPath(qint64 pid);

    /// Restores (from minimised or maximised) and raises a shown top-level window of this
    /// process titled exactly `title`, and the modal dialog it owns. The window, or null.
    static QWidget* activateWindow(const QString& title);

    /// Request and answer lines of the socket protocol.
    static QByteArray encodeRequest(const QString& title);
    static QByteArray foundAnswer();
    static QByteArray notFoundAnswer();

signals:
    /// A request of another process activated `window` (and the log says so).
    void windowActivated(QWidget* window);

private:
    void activateRequested(const QString& title);

    ShownWindowTitles m_titles;
    QThread m_thread;
    ActivationListener* m_listener = nullptr;
};
