// A process of the program for the crash-report tests. Started with no argument, or with
// "--export" and the export arguments, it starts like the program does (day log of that
// mode, settings, crash handler) and crashes as the environment variable VORLIN_TEST_CRASH
// asks. Started with the reporter's mode word it is the crash reporter, and writes each
// message box it would show as one line "title|text" to the file that the environment
// variable VORLIN_CRASHPEER_BOXES names.

#include <QApplication>
#include <QFile>
#include <QTimer>

#include "online/MCrashHandler.h"
#include "online/MCrashReporter.h"
#include "readers/FFmpegStartup.h"
#include "shell/Logging.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"

namespace {

int recordBox(MessageBoxKind, const QString& title, const QString& text)
{
    QFile file(qEnvironmentVariable("VORLIN_CRASHPEER_BOXES"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((title + QLatin1Char('|') + text + QLatin1Char('\n')).toUtf8());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    useCNumericLocale();
    QApplication::setApplicationName(QStringLiteral("Vorlin"));
    const QStringList arguments = QApplication::arguments();

    if (arguments.value(1) == MCrashReporter::modeWord()) {
        setMessageBoxAnswererForTest(recordBox);
        return MCrashReporter::run(arguments.value(2));
    }

    const bool exportMode = arguments.value(1) == QLatin1String("--export");
    processMode = exportMode ? QStringLiteral("Export") : QStringLiteral("Preview");
    logPath = logFilePath(exportMode ? QStringLiteral("_export") : QString());
    qInstallMessageHandler(logMessageHandler);
    loadConfig();
    MCrashHandler::install();
    // A peer that was not asked to crash does not stay around.
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    return app.exec();
}
