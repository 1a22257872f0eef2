#include "videoeditor/GrabVideoFrame.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <memory>

#include "shell/MConfig.h"
#include "shell/ProcessHelpers.h"
#include "shell/SharedUtils.h"

namespace {

constexpr int kDefaultWaitMs = 30000;
// How often a cancellable wait looks at its flag.
constexpr int kCancelPollMs = 50;

std::atomic_int& waitLimit()
{
    static std::atomic_int limit{kDefaultWaitMs};
    return limit;
}

// The time alone repeats when two strip jobs grab within one millisecond; the counter keeps
// every call's file its own.
QString newOutputPath()
{
    static std::atomic_uint counter{0};
    return QStringLiteral("%1/%2_%3.png")
        .arg(g_config.videExtractDir, makeUniqueId(false))
        .arg(++counter);
}

QStringList toolArguments(const QString& videoFile, qint64 timeMs, int width, int height, const QString& output)
{
    // An absolute name never starts with "-" or reads as "protocol:".
    QStringList arguments = {QStringLiteral("-type"),
                             QStringLiteral("convert"),
                             QStringLiteral("ffmpeg"),
                             QStringLiteral("-ss"),
                             msToTimeString(timeMs < 0 ? qint64(1000) : timeMs, true),
                             QStringLiteral("-i"),
                             QFileInfo(videoFile).absoluteFilePath(),
                             QStringLiteral("-f"),
                             QStringLiteral("image2"),
                             QStringLiteral("-frames:v"),
                             QStringLiteral("1")};
    if (width > 0 && height > 0)
        arguments << QStringLiteral("-vf") << QStringLiteral("scale=%1:%2").arg(width).arg(height);
    arguments << QStringLiteral("-y") << output;
    return arguments;
}

// Waits for the tool up to the limit, or until cancelled; true when it ended by itself.
bool waitForTool(QProcess& process, const std::atomic_bool* cancelled)
{
    QDeadlineTimer deadline(grabWaitLimitMs());
    while (!deadline.hasExpired()) {
        if (cancelled && cancelled->load())
            return false;
        const int slice = cancelled ? int(qMin<qint64>(kCancelPollMs, deadline.remainingTime()))
                                    : int(deadline.remainingTime());
        if (process.waitForFinished(qMax(slice, 1)))
            return true;
        if (process.state() == QProcess::NotRunning)
            return true;
    }
    return false;
}

void runTool(const QStringList& arguments, const std::atomic_bool* cancelled)
{
    // Lives and dies on the calling thread: a pool thread has no event loop that could run a
    // deferred deletion.
    QProcess process;
    // Nobody reads the tool's words; a full pipe would stall it.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(g_config.toolsPath, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted())
        return;
    const qint64 pid = process.processId();
    registerStartedProcess(pid);
    process.closeWriteChannel();
    if (!waitForTool(process, cancelled)) {
        process.kill();
        process.waitForFinished(-1);
    }
    forgetStartedProcess(pid);
}

} // namespace

QString grabVideoFrame(const QString& videoFile, qint64 timeMs, int width, int height)
{
    return grabVideoFrame(videoFile, timeMs, width, height, nullptr);
}

QString grabVideoFrame(const QString& videoFile, qint64 timeMs, int width, int height,
                       const std::atomic_bool* cancelled)
{
    try {
        const QString output = newOutputPath();
        runTool(toolArguments(videoFile, timeMs, width, height, output), cancelled);
        return output;
    } catch (...) {
        return QString();
    }
}

int grabWaitLimitMs()
{
    return waitLimit().load();
}

void setGrabWaitLimitForTest(int ms)
{
    waitLimit() = ms > 0 ? ms : kDefaultWaitMs;
}
