#pragma once

#include <QString>

#include <csignal>

/// The process's mode word for the crash report: "Preview" unless start-up sets "Export".
extern QString processMode;
/// The full path of this process's day log, set by start-up.
extern QString logPath;

/// The signal handler of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT in any thread. With
/// async-signal-safe calls only, it writes the crash description and what the reporter
/// needs (arguments, process mode, day-log path) into a report file, starts the program
/// again in reporter mode (MCrashReporter) without waiting for it, and ends the process by
/// the same signal. A crash inside the handler itself, or a second crashing thread, never
/// hangs: the process ends at once, with a line on standard error for the former.
void crashHandler(int signal, siginfo_t* info, void* context);

class MCrashHandler
{
public:
    /// Installs crashHandler for the five signals, once per process. Everything the handler
    /// needs is prepared here, so set processMode and logPath first.
    ///
    /// For tests, the environment variable VORLIN_TEST_CRASH then makes the process crash on
    /// purpose as soon as its event loop runs: "read" or "write" (a read from or a write to
    /// the address 0x10), "divide" (an integer division by zero), "abort", "illegal" (an
    /// illegal instruction), "thread" (a read from 0x10 on a worker thread), "handler" (a
    /// crash inside the crash handler). The reporter is started without that variable.
    static void install();

    /// The name of the test variable above.
    static const char* testCrashVariable();
};
