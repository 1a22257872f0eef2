#include "online/MCrashHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "online/CrashDescription.h"
#include "online/CrashTextBuffer.h"
#include "online/MCrashReporter.h"

QString processMode = QStringLiteral("Preview");
QString logPath;

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handler reads. Made once by install() and never freed, so that a crash
// while the process tears down its statics still finds it.
struct HandlerState
{
    QByteArray reportPath;
    QByteArray executable;
    QByteArray modeWord;
    QByteArray header;
    QByteArray systemVersion;
    std::vector<QByteArray> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
    CrashTextBuffer text;
    bool crashInHandler = false;
};

HandlerState* g_state = nullptr;
// The thread that is writing the report; 0 while none is.
std::atomic<pid_t> g_reportingThread{0};
// The handler of the installing thread runs here, so a stack overflow can still be reported.
alignas(16) char g_alternateStack[64 * 1024];

void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= size_t(written);
    }
}

[[noreturn]] void endBySignal(int signal)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void writeReport(const HandlerState& state)
{
    const int fd = open(state.reportPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    writeAll(fd, state.header.constData(), size_t(state.header.size()));
    writeAll(fd, state.text.data(), state.text.size());
    close(fd);
}

void startReporter(const HandlerState& state)
{
    // vfork runs no fork handlers and takes no lock of this process (a crash inside malloc
    // must not deadlock the report); the child only execs.
    if (vfork() == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(state.argv[0], state.argv.data(), state.envp.data());
        _exit(127);
    }
}

void readFromLowAddress()
{
    volatile uintptr_t address = 0x10;
    volatile int value = *reinterpret_cast<volatile int*>(address);
    (void)value;
}

void crashOnPurpose(const QString& kind)
{
    if (kind == QLatin1String("write")) {
        volatile uintptr_t address = 0x10;
        *reinterpret_cast<volatile int*>(address) = 1;
    } else if (kind == QLatin1String("divide")) {
        // Both operands unknown to the compiler: 1 / x would be folded into a comparison.
        volatile int dividend = 7;
        volatile int zero = 0;
        volatile int result = dividend / zero;
        (void)result;
    } else if (kind == QLatin1String("abort")) {
        std::abort();
    } else if (kind == QLatin1String("illegal")) {
        __builtin_trap();
    } else if (kind == QLatin1String("thread")) {
        std::thread(readFromLowAddress).join();
    } else {
        readFromLowAddress();
    }
}

void scheduleTestCrash(const QString& kind)
{
    if (kind.isEmpty())
        return;
    if (kind == QLatin1String("handler"))
        g_state->crashInHandler = true;
    QTimer::singleShot(0, [kind] { crashOnPurpose(kind); });
}

} // namespace

void crashHandler(int signal, siginfo_t* info, void* context)
{
    const pid_t self = pid_t(syscall(SYS_gettid));
    pid_t reporting = 0;
    if (!g_reportingThread.compare_exchange_strong(reporting, self)) {
        if (reporting == self) {
            static const char line[] = "crashHandler: crash inside the crash handler, process ended\n";
            writeAll(STDERR_FILENO, line, sizeof line - 1);
            endBySignal(signal);
        }
        // Another thread is reporting and ends the process when done; wait for that, briefly.
        const timespec pause = {0, 100 * 1000 * 1000};
        for (int i = 0; i < 100; ++i)
            nanosleep(&pause, nullptr);
        endBySignal(signal);
    }

    HandlerState& state = *g_state;
    if (state.crashInHandler)
        readFromLowAddress();
    state.text.clear();
    describeProcess(state.text, state.systemVersion.constData(), state.executable.constData());
    describeFault(state.text, signal, info, context);
    writeReport(state);
    startReporter(state);
    endBySignal(signal);
}

const char* MCrashHandler::testCrashVariable()
{
    return "VORLIN_TEST_CRASH";
}

void MCrashHandler::install()
{
    if (g_state)
        return;
    auto* state = new HandlerState;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/crash");
    QDir().mkpath(folder);
    state->reportPath =
        QFile::encodeName(folder + QStringLiteral("/crash-%1.report").arg(QCoreApplication::applicationPid()));
    state->executable = QFile::encodeName(QCoreApplication::applicationFilePath());
    state->modeWord = MCrashReporter::modeWord().toUtf8();
    state->header = MCrashReporter::reportHeader(QCoreApplication::arguments(), processMode, logPath);
    state->systemVersion = QSysInfo::productVersion().toUtf8();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(testCrashVariable()));
    for (const QString& entry : environment.toStringList())
        state->environment.push_back(entry.toLocal8Bit());
    for (QByteArray& entry : state->environment)
        state->envp.push_back(entry.data());
    state->envp.push_back(nullptr);
    state->argv = {state->executable.data(), state->modeWord.data(), state->reportPath.data(), nullptr};
    g_state = state;

    stack_t alternateStack = {};
    alternateStack.ss_sp = g_alternateStack;
    alternateStack.ss_size = sizeof g_alternateStack;
    sigaltstack(&alternateStack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = crashHandler;
    // SA_NODEFER: a crash inside the handler enters it again and is recognised, instead of
    // the kernel ending the process silently.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);

    scheduleTestCrash(qEnvironmentVariable(testCrashVariable()));
}
