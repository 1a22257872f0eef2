// How soon the user hears how an export ended. Two figures, medians of 3 runs:
//  - from Export on the YouTube page at 720P (a 40 s project of a picture, a valid stored token)
//    to the first part of the video at the fake site on 127.0.0.1, beside the render time alone
//    (goal: render time plus under 1 s);
//  - from the export panel's report of a finished export (format page, "Do Nothing") to the
//    finish message on the screen (goal under 200 ms).
// Needs a display: xvfb-run -a build/bench/bench_ExportUploadBench. Runs in a private HOME.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchApplication.h"
#include "export/FormatProfiles.h"
#include "export/MExportData.h"
#include "export/FourCCTable.h"
#include "export/MExportPanel.h"
#include "export/MExportWnd.h"
#include "export/MOutputFormat.h"
#include "export/MSavePanel.h"
#include "export/MYoutubUpload.h"
#include "export/PythonRuntime.h"
#include "export/UploadSettings.h"
#include "export/UploadThread.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/MMessageBox.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedConstants.h"

namespace {

// Root of the source tree; both the fake upload service script and the Python upload module folder
// are found under it.
const QString kSourceRoot = QStringLiteral(VORLIN_SOURCE_DIR);
// Each printed figure is the median of this many runs.
constexpr int kRuns = 3;

// Takes the values by copy, so sorting leaves the caller's vector alone. It picks index size/2:
// {3,1,2} sorts to {1,2,3} and gives 2. An even count gives the upper of the two middle values,
// and an empty vector gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Pumps the event loop for up to 5 ms per pass until the condition holds. There is no timeout, so
// a condition that never comes true stalls the bench for good.
void spin(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Makes a GET blocking by spinning until the reply finishes. The reply is deleted before the
// manager that made it goes out of scope.
QByteArray get(const QString& url)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(url)));
    spin([reply] { return reply->isFinished(); });
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

// An export data file of one picture shown for `seconds`.
QString writeDataFile(const QString& name, int seconds)
{
    // The picture is made only once per HOME; later data files reuse the saved PNG.
    const QString picture = QDir::home().absoluteFilePath(QStringLiteral("picture.png"));
    if (!QFile::exists(picture)) {
        QImage image(1280, 720, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 160));
        image.save(picture);
    }
    MItemData item;
    item.itemtype = ItemTypeVideo;
    item.timelinePostion = 0;
    item.timelineLayer = 0;
    item.starttime = 0;
    // Item times are in milliseconds, so 40 seconds gives an end time of 40000.
    item.endtime = seconds * 1000;
    item.max_duration = seconds * 1000;
    item.imageFiles << picture;
    item.imageWidth = 1280;
    item.imageHeight = 720;
    // totalframe is seconds times 20, so the 40 s project declares 800 frames.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                        "<Project count='1' aspect='169' totalframe='%1' name='Bench' >%2</Project>")
                             .arg(seconds * 20)
                             .arg(item.toXml());
    const QString path = QDir::home().absoluteFilePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return path;
}

// Blocks until the window reports its data loaded. The caller owns the returned window and deletes
// it at the end of each run.
MExportWnd* openWindow(const QString& data, int outputType)
{
    auto* window = new MExportWnd(data, outputType);
    window->show();
    spin([window] { return window->dataLoaded; });
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before BenchApplication is built, so the variable is already in place during start-up.
    qputenv("VORLIN_ANALYTICS_SERVER", "http://127.0.0.1:9");
    BenchApplication app(argc, argv, BenchApplication::Log::Quiet);
    if (!app.isValid())
        return 1;
    // The FourCC table, all three format lists and the config are loaded before any export window
    // opens.
    initFourCCTable();
    for (int kind : {0, 1, 2})
        loadFormatList(kind);
    loadConfig();

    QProcess service;
    service.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                    : QStandardPaths::findExecutable(QStringLiteral("python3")),
                  {kSourceRoot + QStringLiteral("/tests/app/upload/fake_upload_service.py")});
    // The service's first output line is read as its port. Without any output within 10 s, the
    // bench exits with 1.
    if (!service.waitForReadyRead(10000)) {
        std::fprintf(stderr, "export upload bench: the fake service did not start\n");
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(service.readLine().trimmed().toInt());
    {
        QSettings settings(UploadSettings::filePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("upload/redirectBase"), base);
        settings.setValue(QStringLiteral("youtube/clientId"), QStringLiteral("bench"));
        settings.setValue(QStringLiteral("youtube/authUrl"), base + QStringLiteral("/youtube/auth"));
        settings.setValue(QStringLiteral("youtube/tokenUrl"), base + QStringLiteral("/youtube/token"));
        settings.setValue(QStringLiteral("youtube/uploadUrl"), base + QStringLiteral("/youtube/upload"));
    }
    setUploadModuleFolderForTest(kSourceRoot + QStringLiteral("/app/export/pyupload"));
    // The token is minted by the fake service. Its expiry is set two hours ahead, so the stored
    // token counts as valid during the runs.
    g_config.youtubeToken = QJsonDocument::fromJson(get(base + QStringLiteral("/mint?site=youtube")))
                                .object().value(QStringLiteral("access_token")).toString();
    g_config.youtubeExpired = QDateTime::currentDateTime().addSecs(7200).toString(DATETIME_FORMAT);

    bool uploaded = false;
    // Answers every box with 1. It latches uploaded once a box with the success title appears, and
    // each run resets the flag before pressing Export.
    setMessageBoxAnswererForTest([&uploaded](MessageBoxKind, const QString& title, const QString&) {
        uploaded = uploaded || title == QLatin1String("Upload video sucessfully");
        return 1;
    });

    // Export on the YouTube page to the first part at the site.
    const QString uploadData = writeDataFile(QStringLiteral("upload.data"), 40);
    std::vector<double> renderSeconds;
    std::vector<double> firstPartSeconds;
    std::vector<double> afterRenderSeconds;
    for (int run = 0; run < kRuns; ++run) {
        // Opens the upload window and picks the second entry of the YouTube page's quality box.
        MExportWnd* window = openWindow(uploadData, 2);
        auto* chooser = qobject_cast<MSavePanel*>(window->chooser()->widget());
        chooser->page(2)->youtubePage()->qualityBox()->setCurrentIndex(1);
        uploaded = false;
        // Two clocks run here. The epoch time is compared with the service's timestamps in
        // seconds, and the elapsed timer measures the render.
        const qint64 pressedAt = QDateTime::currentMSecsSinceEpoch();
        QElapsedTimer clock;
        clock.start();
        window->btnExport->click();
        MExportPanel* panel = window->exportPanel;
        if (!panel) {
            std::fprintf(stderr, "export upload bench: Export started nothing\n");
            return 1;
        }
        double rendered = 0;
        // The handler is connected after the click. If the finish signal never arrives, rendered
        // stays 0 and the after-render figure equals the whole time to the first part.
        QObject::connect(panel, &MExportPanel::signalExportFinished, panel,
                         [&] { rendered = clock.nsecsElapsed() / 1e9; });
        spin([&] { return uploaded; });
        // Takes the latest first_part_at over all uploads the service has recorded. For example,
        // pressed at 1000.0 s with a first part at 1012.5 s gives 12.5; with a 12.0 s render, that
        // is 0.5 s after the render.
        const QJsonObject uploads = QJsonDocument::fromJson(get(base + QStringLiteral("/state")))
                                        .object().value(QStringLiteral("uploads")).toObject();
        double firstPartAt = 0;
        for (const QJsonValue& upload : uploads)
            firstPartAt = std::max(firstPartAt, upload.toObject().value(QStringLiteral("first_part_at")).toDouble());
        renderSeconds.push_back(rendered);
        firstPartSeconds.push_back(firstPartAt - pressedAt / 1000.0);
        afterRenderSeconds.push_back(firstPartSeconds.back() - rendered);
        // Waits until no upload thread is left running before the window is deleted.
        spin([] { return !UploadThread::anyRunning(); });
        delete window;
    }

    // The export's report to the finish message on the screen: the real box, closed once seen.
    setMessageBoxAnswererForTest({});
    const QString shortData = writeDataFile(QStringLiteral("short.data"), 1);
    // The export takes its category, format and output folder from the config. The folder is
    // created under HOME beforehand.
    g_config.lastCategoryId = QStringLiteral("0");
    g_config.lastFormatId = QStringLiteral("1003");
    g_config.outputDir = QDir::home().absoluteFilePath(QStringLiteral("out"));
    QDir().mkpath(g_config.outputDir);
    std::vector<double> finishMs;
    for (int run = 0; run < kRuns; ++run) {
        MExportWnd* window = openWindow(shortData, 0);
        // Export is pressed only once the button is enabled.
        spin([window] { return window->btnExport->isEnabled(); });
        window->btnExport->click();
        MExportPanel* panel = window->exportPanel;
        // Selects the first finish action of the export panel.
        panel->finishAction->setCurrentIndex(0);
        QElapsedTimer sinceReport;
        // The timer starts at the panel's finish report. A box seen before that report is ignored,
        // because the timer is still invalid.
        QObject::connect(panel, &MExportPanel::signalExportFinished, panel, [&] { sinceReport.start(); });
        double shownMs = -1;
        QTimer watch;
        // Polls every millisecond for a visible MMessageBox. It records the milliseconds since the
        // report and rejects the box, which ends the wait below.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<MMessageBox*>(top);
                if (box && box->isVisible() && sinceReport.isValid()) {
                    shownMs = sinceReport.nsecsElapsed() / 1e6;
                    box->reject();
                }
            }
        });
        watch.start(1);
        // shownMs stays at -1 until a box has been seen.
        spin([&] { return shownMs >= 0; });
        watch.stop();
        finishMs.push_back(shownMs);
        // The window is deleted only after it has hidden itself.
        spin([window] { return !window->isVisible(); });
        delete window;
    }

    std::printf("machine shared with other developers' builds: figures are medians of %d runs under that load\n",
                kRuns);
    std::printf("YouTube 720P, 40 s: render %.2f s; Export to the first part at the site %.2f s; after the render "
                "%.2f s (goal < 1 s)\n",
                median(renderSeconds), median(firstPartSeconds), median(afterRenderSeconds));
    std::printf("end of an export to the shown finish message: %.0f ms (goal < 200 ms)\n", median(finishMs));
    // Waits for the global thread pool to go idle before the fake service is killed.
    while (QThreadPool::globalInstance()->activeThreadCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    service.kill();
    // Gives the killed service up to 3 s to exit before main returns.
    service.waitForFinished(3000);
    return 0;
}
