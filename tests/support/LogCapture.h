/*
 * Replaces Qt's message handler for the lifetime of one object and appends each message text to a
 * process-wide list under a mutex; messages() hands out a copy. Only the text is kept: type and
 * context are dropped, and nothing is passed on to the previous handler while capturing.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the Qt messages logged while it lives, from any thread, so a test can check log lines.
class LogCapture
{
public:
    LogCapture()
    {
        QMutexLocker locker(&mutex());
        lines().clear();
        // Clearing before installing drops lines left by an earlier capture, since the list is
        // static.
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // Restores whichever handler was active when this capture started.
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList messages() const
    {
        QMutexLocker locker(&mutex());
        return lines();
    }

    bool contains(const QString& text) const
    {
        for (const QString& line : messages()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

private:
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

    static QMutex& mutex()
    {
        static QMutex guard;
        return guard;
    }

    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker locker(&mutex());
        lines().append(message);
    }

    QtMessageHandler m_previous = nullptr;
};
