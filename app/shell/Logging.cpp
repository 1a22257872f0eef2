#include "shell/Logging.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>

namespace {

struct LogState
{
    // --- Written by start-up before the handler is installed; read without a lock later.
    QString keptPath;
    bool debug = false;
    // --- Guarded by mutex: opening the file and writing one line.
    QMutex mutex;
    QFile file;
};

// Q_GLOBAL_STATIC so that a message sent while the process tears its statics down finds
// no state and is dropped instead of touching a destroyed file.
Q_GLOBAL_STATIC(LogState, logState)

QString logFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs/");
}

QString levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtWarningMsg:
        return QStringLiteral("Warning:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    case QtInfoMsg:
        return QStringLiteral("Info:");
    }
    return QString();
}

// The text up to its first NUL: whatever follows a NUL would be invisible in most viewers
// and could hide a forged line.
QString textBeforeNul(const QString& message)
{
    QByteArray utf8 = message.toUtf8();
    const int nul = utf8.indexOf('\0');
    if (nul >= 0)
        utf8.truncate(nul);
    return QString::fromUtf8(utf8);
}

} // namespace

QString logBannerLine()
{
    const QString rule(28, QLatin1Char('='));
    return rule + QStringLiteral("start") + rule;
}

QString dayLogPath(const QString& suffix)
{
    return QStringLiteral("%1%2%3.log")
        .arg(logFolder())
        .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
        .arg(suffix);
}

QString logFilePath(const QString& suffix)
{
    LogState* state = logState();
    if (!state)
        return QString();
    if (!state->keptPath.isEmpty())
        return state->keptPath;
    QDir().mkpath(logFolder());
    state->keptPath = dayLogPath(suffix);
    return state->keptPath;
}

void keepLogFilePath(const QString& path)
{
    if (LogState* state = logState())
        state->keptPath = path;
}

void setDebugLogging(bool enabled)
{
    if (LogState* state = logState())
        state->debug = enabled;
}

bool isDebugLogging()
{
    LogState* state = logState();
    return state && state->debug;
}

bool resetLogFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray banner = logBannerLine().toUtf8() + '\n';
    const bool written = file.write(banner) == banner.size();
    file.close();
    return written;
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    try {
        LogState* state = logState();
        if (!state)
            return;
        if (type == QtDebugMsg && !state->debug)
            return;

        const QString line = QLatin1Char('[')
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd h:mm:ss.zzz"))
            + QLatin1Char(']') + levelWord(type) + QStringLiteral("0x")
            + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16)
            + QLatin1Char(' ') + QString::number(context.line) + QLatin1Char(' ')
            + textBeforeNul(message) + QLatin1Char('\n');
        const QByteArray bytes = line.toUtf8();

        QMutexLocker lock(&state->mutex);
        if (!state->file.isOpen()) {
            // The kept path: the suffix chosen at start-up stays in force.
            state->file.setFileName(logFilePath(QString()));
            if (!state->file.open(QIODevice::WriteOnly | QIODevice::Append))
                return;
        }
        state->file.write(bytes);
        state->file.flush();
    } catch (...) {
        // A log line is never worth an exception thrown into Qt's message machinery.
    }
}

void closeLogFile()
{
    LogState* state = logState();
    if (!state)
        return;
    QMutexLocker lock(&state->mutex);
    if (state->file.isOpen())
        state->file.close();
}
