#include "shell/ProcessHelpers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>

#include "shell/MActivationServer.h"

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 3000;

struct ProcessEntry
{
    int pid = 0;
    int parentPid = 0;
    QString executablePath;
    QString executableName;
};

// The fields of /proc/<pid>/stat after the command name, which sits in parentheses and
// may hold blanks: the first is field 3 of the record.
QList<QByteArray> statFields(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const int nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    return line.mid(nameEnd + 2).split(' ');
}

// The processes of this user, in the order of their ids. False when /proc cannot be read.
bool ownProcesses(QVector<ProcessEntry>& entries)
{
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return false;
    const uint user = uint(::getuid());
    QVector<int> pids;
    for (const QString& name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const int pid = name.toInt(&isNumber);
        if (isNumber)
            pids << pid;
    }
    if (pids.isEmpty())
        return false;
    std::sort(pids.begin(), pids.end());
    for (const int pid : pids) {
        const QString folder = QStringLiteral("/proc/%1").arg(pid);
        if (QFileInfo(folder).ownerId() != user)
            continue;
        QString target = QFile::symLinkTarget(folder + QStringLiteral("/exe"));
        if (target.isEmpty())
            continue; // a kernel thread, or gone meanwhile
        target.remove(QStringLiteral(" (deleted)"));
        const QList<QByteArray> fields = statFields(pid);
        const int parentPid = fields.size() > 1 ? fields.at(1).toInt() : 0;
        entries.append({pid, parentPid, target, QFileInfo(target).fileName()});
    }
    return true;
}

// Start time of a process in clock ticks after boot; with the id it names one process
// for good, even after the id is reused. 0 when the process is gone.
quint64 startTime(int pid)
{
    // Field 22 of the record.
    const QList<QByteArray> fields = statFields(pid);
    return fields.size() > 19 ? fields.at(19).toULongLong() : 0;
}

// The processes this process started, by id, with their start times.
struct StartedProcesses
{
    QMutex mutex;
    QHash<int, quint64> started;
};

StartedProcesses& startedProcesses()
{
    static StartedProcesses processes;
    return processes;
}

void rememberStarted(qint64 pid)
{
    if (pid <= 0)
        return;
    StartedProcesses& processes = startedProcesses();
    QMutexLocker lock(&processes.mutex);
    processes.started.insert(int(pid), startTime(int(pid)));
}

// True when `pid` is still the process this process started.
bool isStartedByUs(int pid)
{
    StartedProcesses& processes = startedProcesses();
    QMutexLocker lock(&processes.mutex);
    const auto found = processes.started.constFind(pid);
    if (found == processes.started.constEnd())
        return false;
    const quint64 now = startTime(pid);
    if (now == 0 || now != found.value()) {
        processes.started.remove(pid);
        return false;
    }
    return true;
}

bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

bool askProcess(qint64 pid, const QString& socketPath, const QString& title)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        if (!processRuns(pid))
            QFile::remove(socketPath); // left behind by a process that crashed
        return false;
    }
    socket.write(MActivationServer::encodeRequest(title));
    if (!socket.waitForBytesWritten(kConnectTimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs))
            return false;
    }
    return socket.readLine() == MActivationServer::foundAnswer();
}

ProcessStarter& processStarter()
{
    static ProcessStarter instance;
    return instance;
}

} // namespace

bool findOtherInstance(const QString& executableName, int* pid, int ownPid)
{
    QVector<ProcessEntry> entries;
    if (!ownProcesses(entries))
        return false;
    QString ownExecutable;
    for (const ProcessEntry& entry : entries) {
        if (entry.pid == ownPid)
            ownExecutable = entry.executablePath;
    }
    for (const ProcessEntry& entry : entries) {
        if (entry.executableName.compare(executableName, Qt::CaseInsensitive) != 0)
            continue;
        // A child forked by the own process runs the own executable until it starts its
        // program (Qt forks so for helpers such as the session bus launcher): it is no
        // other instance.
        if (entry.pid != ownPid && entry.parentPid == ownPid && entry.executablePath == ownExecutable)
            continue;
        if (pid)
            *pid = entry.pid;
        if (entry.pid != ownPid)
            return true;
    }
    return false;
}

bool activateWindowByTitle(const QString& title)
{
    if (MActivationServer::activateWindow(title))
        return true;
    const qint64 ownPid = QCoreApplication::applicationPid();
    const QDir folder(MActivationServer::socketFolder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        bool isNumber = false;
        const qint64 pid = name.toLongLong(&isNumber);
        if (!isNumber || pid == ownPid)
            continue;
        if (askProcess(pid, folder.filePath(name), title))
            return true;
    }
    return false;
}

bool killProcessesByName(const QString& executableName)
{
    QVector<ProcessEntry> entries;
    if (!ownProcesses(entries))
        return false;
    for (const ProcessEntry& entry : entries) {
        if (entry.executableName.compare(executableName, Qt::CaseInsensitive) == 0 && isStartedByUs(entry.pid))
            ::kill(pid_t(entry.pid), SIGTERM);
    }
    return true;
}

bool terminateProcessById(int pid)
{
    return pid > 0 && isStartedByUs(pid) && ::kill(pid_t(pid), SIGTERM) == 0;
}

void registerStartedProcess(qint64 pid)
{
    rememberStarted(pid);
}

void forgetStartedProcess(qint64 pid)
{
    StartedProcesses& processes = startedProcesses();
    QMutexLocker lock(&processes.mutex);
    processes.started.remove(int(pid));
}

bool startProcess(const QString& program, const QStringList& arguments, bool wait)
{
    if (processStarter())
        return processStarter()(program, arguments, wait);
    if (!wait) {
        qint64 pid = 0;
        if (!QProcess::startDetached(program, arguments, QString(), &pid))
            return false;
        rememberStarted(pid);
        return true;
    }
    QProcess process;
    // Nobody reads the program's output; a full pipe would stall it.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return false;
    rememberStarted(process.processId());
    // The state changes only while events are handled, so a quick program cannot finish
    // between this test and the loop.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return true;
}

void setProcessStarterForTest(ProcessStarter starter)
{
    processStarter() = std::move(starter);
}
