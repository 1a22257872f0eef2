/*
 * Reporter-mode side of a crash: reads the report file the crashed process wrote, logs a framed
 * crash block, sends the "CrashOS" event, uploads the day log and tells the user. The file is a
 * QDataStream header (magic, version, arguments, process mode, log path) followed by raw UTF-8
 * description bytes. readReport parses the header with the same stream version reportHeader uses
 * and takes every remaining byte as the description.
 */
#include "online/MCrashReporter.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QSysInfo>

#include "online/HttpRequests.h"
#include "online/MUATracker.h"
#include "shell/Logging.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

namespace {

// Written first by reportHeader and checked first by readReport; a file with another magic or
// version is refused as unreadable rather than misparsed.
constexpr quint32 kReportMagic = 0x564f4352;
constexpr quint32 kReportVersion = 1;

struct CrashReport
{
    QStringList arguments;
    QString processMode;
    QString logPath;
    QString description;
};

bool readReport(const QString& path, CrashReport& report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&file);
    // Must match the version set in reportHeader, or the QStringList and QString encodings could
    // differ between writer and reader.
    stream.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    quint32 version = 0;
    stream >> magic >> version;
    if (magic != kReportMagic || version != kReportVersion)
        return false;
    stream >> report.arguments >> report.processMode >> report.logPath;
    // Catches a header that was cut short; the description is read only after the whole header
    // parsed.
    if (stream.status() != QDataStream::Ok)
        return false;
    report.description = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

QString MCrashReporter::modeWord()
{
    return QStringLiteral("--crash-report");
}

QString MCrashReporter::uploadUrl()
{
    return TRACE_SERVER + QStringLiteral("/api/trace/UploadCrahsInfo");
}

QByteArray MCrashReporter::reportHeader(const QStringList& arguments, const QString& processMode,
                                        const QString& logPath)
{
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << kReportMagic << kReportVersion << arguments << processMode << logPath;
    return header;
}

int MCrashReporter::run(const QString& reportPath)
{
    CrashReport report;
    const bool readable = readReport(reportPath, report);
    // Removed before the readability check, so an unreadable report is deleted as well and no
    // report is handled twice.
    QFile::remove(reportPath);
    if (!readable) {
        qWarning() << "MCrashReporter: unreadable crash report" << reportPath;
        return 1;
    }

    // The crashed process's log path is applied before qInstallMessageHandler, so the crash block
    // logged below goes into that day log.
    if (!report.logPath.isEmpty())
        keepLogFilePath(report.logPath);
    qInstallMessageHandler(logMessageHandler);
    loadConfig();

    MUATracker::instance()->sendEventTracker(QStringLiteral("CrashOS"), appVersion(), QSysInfo::productVersion(), 1);

    qInfo() << "======================Start Exception============================";
    qInfo() << "Arguments:" << report.arguments;
    qInfo() << "Funcs:" << report.processMode;
    for (const QString& piece : report.description.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        qInfo() << piece;
    qInfo() << "======================End Exception==============================";
    // Closed before readTextFile reads the same file back, so the uploaded content includes the
    // crash block just written.
    closeLogFile();

    const FormFields form = {
        {QStringLiteral("version"), appVersion()},
        {QStringLiteral("content"), readTextFile(report.logPath)},
    };
    postDataToWeb(uploadUrl(), form);

    showErrorBox(QStringLiteral("Program Crashed"),
                 QStringLiteral("Sorry,your program crashed,we will resolve this problem soon."));
    return 0;
}
