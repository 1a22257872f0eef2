#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// The second half of the crash report: the program started again in reporter mode by the
/// crash handler of a process that crashed. It reads the report file that the handler
/// wrote, writes the framed crash block into the crashed process's day log, sends the
/// "CrashOS" event, uploads the day log to the trace server and shows the user an error
/// box.
///
/// The report file is the header (reportHeader) followed by the crash description as UTF-8.
class MCrashReporter
{
public:
    /// The first argument that selects reporter mode; the report file's path follows it.
    static QString modeWord();

    /// The entry of reporter mode; `main` calls it for the mode word after it made the
    /// QApplication and set the application name, and before it installs the log handler
    /// or loads the settings, which this does itself. Returns the process's exit code.
    static int run(const QString& reportPath);

    /// The start of a report file: what the reporter needs to know of the crashed process.
    static QByteArray reportHeader(const QStringList& arguments, const QString& processMode, const QString& logPath);

    /// The address that receives crash reports.
    static QString uploadUrl();
};
