#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "DisplayServer.h"

// A private X display for judging what a user sees: an Xvfb of its own (the suite's shared
// display must not get a window manager), with openbox and xcompmgr running on it for the
// Composited desktop. Programs started through it, and the tools that drive (xdotool) and list
// (xwininfo) its windows, talk to this display only. Everything it started ends with it, and
// with the test process if that is killed.
//
// What the screen shows is read from the server's own frame buffer, which Xvfb keeps as an
// XWD file: `xwd -root` rebuilds the picture window by window from their visuals, and on
// Xvfb's DirectColor root it returns black for dialogs that the screen does show.
class ScreenSession
{
public:
    enum class Desktop { Plain, Composited };

    // One X window as xwininfo lists it: the id, the name and the place on the screen.
    struct Window {
        QString id;
        QString name;
        QRect rect;
        int depth = 0;
        bool viewable = false;
    };

    explicit ScreenSession(Desktop desktop, QSize size = QSize(1920, 1080));
    ~ScreenSession();

    ScreenSession(const ScreenSession&) = delete;
    ScreenSession& operator=(const ScreenSession&) = delete;

    // False with error() when the display or its desktop could not be started.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString display() const { return m_server.display(); }
    static QString desktopName(Desktop desktop);

    // The test process's environment with DISPLAY pointing here, plus `extra` (NAME=value).
    QProcessEnvironment environment(const QStringList& extra = {}) const;
    // Starts `program` on this display; the session ends it, if it still runs, when it goes.
    // Its standard output is kept for the caller to read with `readOutput`, else passed on.
    QProcess* start(const QString& program, const QStringList& arguments, const QStringList& extraEnvironment = {},
                    bool readOutput = false);
    // The ids of the display server and of the processes started here (0 for one that ended).
    QList<qint64> processIds() const;
    // Runs a tool on this display to its end; its standard output, trimmed.
    QString run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;
    QString xdotool(const QStringList& arguments) const;

    // The first viewable window of `pid` (any process: 0) whose name matches `pattern`, waiting
    // up to timeoutMs.
    QString findWindow(const QString& pattern, qint64 pid, int timeoutMs) const;
    // Where window `id` lies on the screen (its frame excluded).
    QRect windowRect(const QString& id) const;
    // Moves the pointer to the screen point and clicks the left button.
    void click(QPoint screenPoint) const;
    // The screen as it shows now; only `region` of it when one is given (null: the whole). A
    // null image once the display server is gone.
    QImage grab(const QRect& region = QRect()) const { return m_server.grab(region); }
    // The visible windows of process `pid` that a user can see (its top-level windows).
    QStringList windowsOf(qint64 pid) const;
    // Every window below window `id` (its native child windows), depth and map state included.
    QList<Window> childWindows(const QString& id) const;

private:
    bool startDesktop();

    DisplayServer m_server;
    QString m_error;
    std::vector<std::unique_ptr<QProcess>> m_processes; // started here, ended in reverse order
};
