// Uploads: the embedded interpreter's start with the import of the three upload modules
// (goal under 100 ms), the throughput of a 256 MB upload in 8 MB parts through the bridge to
// the fake video site on 127.0.0.1 beside curl sending the same file to the same site in one
// request (goal at least 0.8 of curl's), and the GUI thread's time per progress report (the
// queued report reaching the progress dialog). Runs in a private temporary HOME.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>

#include <cstdio>

#include "BenchApplication.h"
#include "export/MYouTubeAPI.h"
#include "export/PythonRuntime.h"
#include "export/UploadSettings.h"
#include "shell/MProgressDlg.h"

namespace {

constexpr qint64 kFileBytes = 256LL * 1024 * 1024;
constexpr qint64 kPartBytes = 8LL * 1024 * 1024;

const QString kSourceRoot = QStringLiteral(VORLIN_SOURCE_DIR);

// Runs curl to the end (at most 300 s) and returns only its standard output; the exit code and
// standard error are ignored.
QByteArray curl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("curl"), arguments);
    process.waitForFinished(300000);
    return process.readAllStandardOutput();
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;

    QProcess service;
    service.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                    : QStandardPaths::findExecutable(QStringLiteral("python3")),
                  {kSourceRoot + QStringLiteral("/tests/app/upload/fake_upload_service.py")});
    // The service prints its port as its first line; without output within 10 s the bench ends.
    if (!service.waitForReadyRead(10000)) {
        std::fprintf(stderr, "upload bench: the fake service did not start\n");
        return 1;
    }
    // The trimmed first line is read as the port number; a line that is not a number gives port 0.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(service.readLine().trimmed().toInt());
    {
        // The settings object is closed at the end of this block, so both values are on disk
        // before the upload modules read them.
        QSettings settings(UploadSettings::filePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("upload/partSize"), kPartBytes);
        settings.setValue(QStringLiteral("youtube/uploadUrl"), base + QStringLiteral("/youtube/upload"));
    }
    qputenv("VORLIN_ANALYTICS_SERVER", "http://127.0.0.1:9");
    setUploadModuleFolderForTest(kSourceRoot + QStringLiteral("/app/export/pyupload"));

    QElapsedTimer timer;
    timer.start();
    MYouTubeAPI api;
    // The && chain stops at the first module that fails, so the time printed then covers fewer
    // imports.
    const bool loaded = api.loadModule(1) && api.loadModule(2) && api.loadModule(0);
    const double startMs = timer.nsecsElapsed() / 1e6;
    std::printf("interpreter start + import of 3 modules: %.1f ms (goal < 100 ms)%s\n", startMs,
                loaded ? "" : " [a module failed to load]");

    const QString file = QDir::home().absoluteFilePath(QStringLiteral("upload.bin"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        // A 1 MB block, filled from each byte's index so that it is not constant, is written 256
        // times, giving the 256 MB of kFileBytes.
        QByteArray block(1024 * 1024, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 131 + (i >> 9));
        for (qint64 written = 0; written < kFileBytes; written += block.size())
            out.write(block);
    }
    // The access token comes from the service's /mint JSON; a reply without access_token gives an
    // empty token.
    const QString token = QJsonDocument::fromJson(curl({QStringLiteral("-s"), base + QStringLiteral("/mint?site=youtube")}))
                              .object().value(QStringLiteral("access_token")).toString();

    auto* dialog = new MProgressDlg(QStringLiteral("Upload to YouTube..."));
    qint64 reportNs = 0;
    int reports = 0;
    // Only the setProgress call is timed, so the figure is the GUI thread's cost per report, not
    // the time the report waits in the queue.
    QObject::connect(&api, &MYouTubeAPI::progressSign, dialog, [&](int value) {
        QElapsedTimer step;
        step.start();
        dialog->setProgress(value);
        reportNs += step.nsecsElapsed();
        ++reports;
    });
    bool done = false;
    QString result;
    // Success and failure both end the wait loop below; result then holds either the video URL or
    // the error text.
    QObject::connect(&api, &MYouTubeAPI::onSucess, [&](const QString& url) { done = true; result = url; });
    QObject::connect(&api, &MYouTubeAPI::onFailed, [&](const QString& text) { done = true; result = text; });
    timer.restart();
    api.startUpload(token, file, QStringLiteral("bench"), QString(), QString(), QStringLiteral("Public"),
                    QStringLiteral("Music"));
    // There is no timeout here: the loop turns events, up to 50 ms a turn, until one of the two
    // signals arrives.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double bridgeSeconds = timer.nsecsElapsed() / 1e9;
    // Rate in MB/s, e.g. 256 MB in 4.0 s gives 64.0 MB/s.
    const double bridgeRate = kFileBytes / (1024.0 * 1024.0) / bridgeSeconds;

    // curl: the same service, a session made the same way, the whole file in one request.
    const QString session = QString::fromUtf8(curl({QStringLiteral("-s"), QStringLiteral("-D"), QStringLiteral("-"),
                                                    QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                                    QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + token,
                                                    QStringLiteral("-H"), QStringLiteral("X-Upload-Content-Length: %1").arg(kFileBytes),
                                                    QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                                                    QStringLiteral("--data"), QStringLiteral("{\"snippet\":{}}"),
                                                    base + QStringLiteral("/youtube/upload")}))
                                .section(QStringLiteral("Location: "), 1).section(QLatin1Char('\r'), 0, 0).trimmed();
    // Restarted after the session request, so only the upload itself is timed.
    timer.restart();
    // The PUT sends the whole file as one range, 0 to 268435455 of 268435456, and the empty Expect
    // header stops curl from waiting for a 100-continue reply.
    curl({QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-X"), QStringLiteral("PUT"),
          QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + token, QStringLiteral("-H"),
          QStringLiteral("Content-Range: bytes 0-%1/%2").arg(kFileBytes - 1).arg(kFileBytes), QStringLiteral("-H"),
          QStringLiteral("Expect:"), QStringLiteral("--data-binary"), QStringLiteral("@") + file, session});
    const double curlRate = kFileBytes / (1024.0 * 1024.0) / (timer.nsecsElapsed() / 1e9);

    std::printf("256 MB in 8 MB parts through the bridge: %.1f MB/s (%s)\n", bridgeRate, qPrintable(result));
    // The ratio meets the goal at 0.8, e.g. 60 MB/s against 75 MB/s.
    std::printf("curl, same file, same service:           %.1f MB/s; bridge/curl %.2f (goal >= 0.8)\n", curlRate,
                bridgeRate / curlRate);
    std::printf("GUI thread per progress report:          %.1f us over %d reports\n",
                reports ? reportNs / 1000.0 / reports : 0.0, reports);
    delete dialog;
    // The service stays up until no thread of the global pool is active, with events turned
    // meanwhile.
    while (QThreadPool::globalInstance()->activeThreadCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    service.kill();
    // The killed service is given up to 3 s to exit.
    service.waitForFinished(3000);
    return 0;
}
