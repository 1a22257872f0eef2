#include "online/MUsageTracer.h"

#include <QDateTime>
#include <QDebug>
#include <QSysInfo>
#include <QThreadPool>

#include "online/MUATracker.h"
#include "shell/MBaseFrame.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

MUsageTracer* MUsageTracer::instance()
{
    static MUsageTracer tracer;
    return &tracer;
}

void MUsageTracer::frameStarted(MBaseFrame* frame)
{
    // The start time is taken here, on the GUI thread, so the pool task never touches the
    // window (which may be gone when it runs) and a close before the task ran still counts
    // the seconds since the show.
    const qint64 startTime = QDateTime::currentMSecsSinceEpoch();
    frame->setStartTime(startTime);
    const QString name = frame->appName();
    QThreadPool::globalInstance()->start([name, startTime] {
        const QString page = QStringLiteral("/start/") + appVersion() + QLatin1Char('/') + name;
        MUATracker::instance()->sendPageTrackerRequest(name, page, 0);
        qInfo() << "startGATrace:Start" << startTime;
    });
}

void MUsageTracer::frameExited(MBaseFrame* frame)
{
    const qint64 startTime = frame->startTime();
    const int seconds = startTime > 0 ? int((QDateTime::currentMSecsSinceEpoch() - startTime) / 1000) : 0;
    const QString name = frame->appName();
    const QString page = QStringLiteral("/exit/") + appVersion() + QLatin1Char('/') + name;
    MUATracker::instance()->sendPageTrackerRequest(name, page, seconds);
    qInfo() << "startGATrace:Exit,TimeSec:" << seconds;
}

void MUsageTracer::newUserDue()
{
    if (g_config.firstRun > 0)
        return;
    // Marked before the send: another window's timer may fire inside the send's event loop.
    g_config.firstRun = 1;
    MUATracker::instance()->sendEventTracker(QStringLiteral("NewUser"), appVersion(), g_config.appId, 1);
}

void MUsageTracer::actionTraced(const QString& appName)
{
    const QString appId = g_config.appId;
    QThreadPool::globalInstance()->start([appName, appId] {
        MUATracker* tracker = MUATracker::instance();
        tracker->sendEventTracker(QStringLiteral("Active"), appId, appName, 1);
        tracker->sendEventTracker(QStringLiteral("System"), QSysInfo::currentCpuArchitecture(),
                                  QSysInfo::productVersion(), 1);
        tracker->sendEventTracker(QStringLiteral("Version"), appVersion(), appId, 1);
    });
}
