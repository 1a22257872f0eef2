#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QProcess;
class ScreenSession;

// The test host (screenhost/) on a session's display: started with the window it shows and the
// files its open dialogs choose, then asked where its widgets are and told what to do.
class ScreenHost
{
public:
    ScreenHost(ScreenSession& session, const QString& hostProgram, const QStringList& arguments,
               const QStringList& environment = {});

    // Whether the host said "ready": its window is shown.
    bool isReady() const { return m_ready; }
    qint64 pid() const;

    // Sends one line to the host; its answer, empty if none came within timeoutMs.
    QString ask(const QString& line, int timeoutMs = 30000);
    // The widget's place on the screen; null when it is missing or hidden.
    QRect where(const QString& name);
    // The widget's place once it is shown and stays the same for a moment (a window manager
    // may still be moving a window that was just shown), waiting up to timeoutMs (a loaded
    // machine may take long to show it); null as `where`.
    QRect settledWhere(const QString& name, int timeoutMs = 30000);

private:
    QString readLine(int timeoutMs);

    ScreenSession& m_session;
    QProcess* m_process;
    bool m_ready = false;
    int m_unanswered = 0; // lines sent whose answer was not read yet
};
