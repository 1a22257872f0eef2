#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the Qt messages logged while it lives, so a test can check the engine's log lines.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& messages() const { return lines(); }

    bool contains(const QString& text) const
    {
        for (const QString& line : lines()) {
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

    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }

    QtMessageHandler m_previous = nullptr;
};
