/*
 * Builds the benchmark's QApplication after forcing the offscreen platform when no display or
 * platform is set, then sets the C numeric locale and application name and, for Log::Quiet, drops
 * every Qt message. The header declares m_home before m_app, so the private HOME exists before
 * QApplication starts. runRegisteredBenchmarks runs the Google Benchmark steps in order and
 * returns 1 on unknown arguments.
 */
#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include "readers/FFmpegStartup.h"

namespace {

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// QApplication reads the platform when it is made, so this must run before it.
int& withPlatformChosen(int& argc)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

} // namespace

BenchApplication::BenchApplication(int& argc, char** argv, Log log)
    : m_app(withPlatformChosen(argc), argv)
{
    useCNumericLocale();
    QApplication::setApplicationName(QStringLiteral("Vorlin"));
    if (log == Log::Quiet)
        qInstallMessageHandler(quietMessages);
}

BenchApplication::~BenchApplication()
{
    // Restores Qt's default handler so nothing calls quietMessages after the application ends.
    qInstallMessageHandler(nullptr);
}

int runRegisteredBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
