#pragma once

#include <QString>
#include <QtGlobal>

// The day log of the process: one line per Qt message, appended to
// <app data>/logs/<yyyy-MM-dd><suffix>.log. The editor uses an empty suffix, the export
// process "_export", so the two never share a file. Every thread may log; lines never
// interleave and each one reaches the operating system before the message call returns.
//
// Start-up fixes the path (logFilePath) and the debug flag before it installs
// logMessageHandler; both are read without a lock afterwards.

/// The day-log path of this process. The first call computes it from `suffix` for today's
/// date, creates the "logs" folder and keeps the path; later calls return the kept path
/// and ignore their argument. Call it after the application name is set.
QString logFilePath(const QString& suffix);

/// Fixes the day-log path of this process to `path` before anything is logged: the crash
/// reporter writes into the log of the process that crashed.
void keepLogFilePath(const QString& path);

/// The day-log file name for today and `suffix`, computed afresh; keeps nothing, creates nothing.
QString dayLogPath(const QString& suffix);

/// Debug messages reach the log only while this is on ("--debug" on the command line).
void setDebugLogging(bool enabled);
bool isDebugLogging();

/// Empties the file (creating it when missing) and writes the start banner into it.
/// Returns false when the file cannot be written.
bool resetLogFile(const QString& path);

/// The handler that start-up installs with qInstallMessageHandler. Never throws.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

/// Closes the log file when it is open; a later message opens it again and appends.
void closeLogFile();

/// The banner line that resetLogFile writes (without its line end).
QString logBannerLine();
