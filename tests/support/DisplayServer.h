#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// A private Xvfb whose screen is read from its frame buffer file (-fbdir). It is started
// without Qt's help, so a test program can start it before its QApplication connects to a
// display, and it ends with the process that started it even when that process is killed:
// nothing a test leaves behind reaches the next one.
class DisplayServer
{
public:
    explicit DisplayServer(QSize size = QSize(1920, 1080));
    ~DisplayServer();

    DisplayServer(const DisplayServer&) = delete;
    DisplayServer& operator=(const DisplayServer&) = delete;

    // False with error() when the server could not be started.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // ":N", for DISPLAY.
    QString display() const { return m_display; }
    // Whether the server still runs (it may have died under a test).
    bool isRunning() const;
    qint64 processId() const { return m_pid; }
    // The screen as it shows now; only `region` of it when one is given (null: the whole). A
    // null image once the server is gone.
    QImage grab(const QRect& region = QRect()) const;

private:
    bool start(QSize size);

    QTemporaryDir m_frameBuffer; // Xvfb writes the screen here
    int m_screen = -1; // the open frame buffer file
    pid_t m_pid = -1;
    mutable bool m_ended = false;
    QString m_display;
    QString m_error;
};
