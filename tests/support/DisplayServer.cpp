#include "DisplayServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "RootShot.h"

namespace {

// A loaded machine may take long to start a server: wait for it generously.
constexpr int kServerStartTimeoutMs = 30000;
constexpr int kServerEndTimeoutMs = 3000;

void sleepMilliseconds(int ms)
{
    const timespec pause{0, ms * 1000000L};
    nanosleep(&pause, nullptr);
}

} // namespace

DisplayServer::DisplayServer(QSize size)
{
    if (!m_frameBuffer.isValid())
        m_error = QStringLiteral("no folder for the frame buffer: ") + m_frameBuffer.errorString();
    else
        start(size);
}

DisplayServer::~DisplayServer()
{
    if (m_screen >= 0)
        close(m_screen);
    if (m_pid <= 0 || !isRunning())
        return;
    // Ended, not killed, first: Xvfb then removes its lock file and socket.
    kill(m_pid, SIGTERM);
    for (int waited = 0; waited < kServerEndTimeoutMs; waited += 10) {
        if (!isRunning())
            return;
        sleepMilliseconds(10);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

bool DisplayServer::start(QSize size)
{
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe for the display number");
        return false;
    }
    const QByteArray logPath = QFile::encodeName(m_frameBuffer.filePath(QStringLiteral("server.log")));
    const int log = open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Everything the child needs is made before the fork: between fork and exec a child of a
    // threaded process may only make async-signal-safe calls.
    const std::vector<std::string> arguments{"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0",
                                             std::to_string(size.width()) + 'x' + std::to_string(size.height()) + "x24",
                                             "-fbdir", QFile::encodeName(m_frameBuffer.path()).toStdString(),
                                             "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();

    m_pid = fork();
    if (m_pid == 0) {
        // Ends with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        fcntl(pipe[1], F_SETFD, 0);
        if (log >= 0)
            dup2(log, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipe[1]);
    if (log >= 0)
        close(log);
    if (m_pid < 0) {
        close(pipe[0]);
        m_error = QStringLiteral("could not start Xvfb");
        return false;
    }

    // -displayfd: the server writes its display number once it serves.
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < kServerStartTimeoutMs) {
        pollfd wait{pipe[0], POLLIN, 0};
        if (poll(&wait, 1, 200) <= 0)
            continue;
        char buffer[32];
        const ssize_t got = read(pipe[0], buffer, sizeof buffer);
        if (got <= 0)
            break; // the server ended
        number.append(buffer, int(got));
    }
    close(pipe[0]);
    const QString screenPath = m_frameBuffer.filePath(QStringLiteral("Xvfb_screen0"));
    m_screen = number.contains('\n') ? open(QFile::encodeName(screenPath).constData(), O_RDONLY | O_CLOEXEC) : -1;
    if (m_screen < 0) {
        QFile serverLog(QFile::decodeName(logPath));
        serverLog.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(serverLog.readAll());
        return false;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    // The open frame buffer stays readable without its folder, and a test killed from outside
    // then leaves no screen-sized file behind.
    m_frameBuffer.remove();
    return true;
}

bool DisplayServer::isRunning() const
{
    if (m_pid <= 0 || m_ended)
        return false;
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_ended = true;
    return !m_ended;
}

QImage DisplayServer::grab(const QRect& region) const
{
    struct stat file;
    if (m_screen < 0 || !isRunning() || fstat(m_screen, &file) != 0)
        return QImage();
    // Mapped rather than read: a region is then read alone, in a few milliseconds.
    void* mapped = mmap(nullptr, size_t(file.st_size), PROT_READ, MAP_SHARED, m_screen, 0);
    if (mapped == MAP_FAILED)
        return QImage();
    const QImage shot =
        RootShot::fromXwd(QByteArray::fromRawData(static_cast<const char*>(mapped), int(file.st_size)), region);
    munmap(mapped, size_t(file.st_size));
    return shot;
}
