// The video editor's tool panel: the latency from an edit to the preview's next painted frame
// (the display's sigGLPainted), on 640 x 360 (the reference row, beside the timeline builder's
// live_edit_ms of bench_TimelineBuilderBench), 1280 x 720 and 1920 x 1080 videos:
//   - slider_ms: a brightness slider step on the effect page (a live edit);
//   - crop_step_ms: one step of the crop box reported by the box (a live edit);
//   - subtitle_style_ms: a font size change of an SRT script (a live edit reloading the script);
//   - preset_ms: an effect preset chosen (a rebuild of the preview's timeline).
// Goal: a live edit within one preview tick (50 ms) at 720p on 2 cores; 1080p reported. Run
// under scripts/headless.sh, on two cores: taskset -c 4,5.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchHome.h"
#include "preview/MPlayerWidget.h"
#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "readers/FFmpegStartup.h"
#include "shell/MConfig.h"
#include "shell/MFolderTextEdit.h"
#include "shell/MValueSliderBar.h"
#include "videoeditor/MEditorPanel.h"

namespace {

constexpr int kRounds = 20;

// Turns the event loop until `done` holds or `ms` have passed.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void wait(int ms)
{
    waitFor([] { return false; }, ms);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

QString makeClip(const QTemporaryDir& folder, const QSize& size)
{
    const QString path = folder.filePath(QStringLiteral("clip_%1.mp4").arg(size.height()));
    QProcess::execute(QStringLiteral(VORLIN_FFMPEG_PROGRAM),
                      {"-y", "-v", "error", "-f", "lavfi", "-i",
                       QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=6").arg(size.width()).arg(size.height()),
                       "-c:v", "libx264", "-pix_fmt", "yuv420p", path});
    return path;
}

// Milliseconds from `edit` until the display has painted a frame again, `kRounds` times.
std::vector<double> latencies(MEditorPanel& panel, const std::function<void(int)>& edit)
{
    MPlayerWidget* display = panel.player()->displayWidget();
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        bool painted = false;
        const QMetaObject::Connection link =
            QObject::connect(display, &GLDisplayWidget::sigGLPainted, [&painted] { painted = true; });
        QElapsedTimer clock;
        clock.start();
        edit(round);
        while (!painted && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        times.push_back(clock.nsecsElapsed() / 1e6);
        QObject::disconnect(link);
        wait(30);
    }
    return times;
}

void print(const char* figure, const QSize& size, const std::vector<double>& times, const char* goal)
{
    const QString name = QStringLiteral("%1 (%2x%3)").arg(figure).arg(size.width()).arg(size.height());
    std::printf("%-36s %10.2f %10.2f %10s\n", qPrintable(name), median(times), worst(times), goal);
}

void measure(const QString& clip, const QSize& size, const QString& subtitles)
{
    MEditorPanel panel(0);
    panel.setGeometry(40, 40, 1300, 720);
    panel.show();
    waitFor([&panel] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }, 5000);
    waitFor([&panel] { return panel.player()->getTimeline() != nullptr; }, 5000);
    QMetaObject::invokeMethod(&panel, "setVideoFile", Q_ARG(QString, clip));
    MVideoPlayerEx* player = panel.player();
    waitFor([player] { return player->playState() == 3 || player->playState() == 4; }, 5000);
    player->pause(true);
    waitFor([player] { return player->playState() == 4; }, 5000);
    player->seekByFrame(30);
    wait(1000);
    const char* liveGoal = size.height() == 720 ? "< 50" : "reported";

    // Effect page: brightness steps, then presets.
    MPanel* effects = panel.shownPage();
    MValueSliderBar* brightness = effects->findChildren<MValueSliderBar*>().value(0);
    const std::vector<double> slider =
        latencies(panel, [brightness](int round) { brightness->slider()->setValue(round % 2 ? 30 : -30); });
    QComboBox* presets = effects->findChild<QComboBox*>();
    const std::vector<double> preset =
        latencies(panel, [presets](int round) { presets->setCurrentIndex(round % 2 ? 0 : 2); });
    presets->setCurrentIndex(0);

    // Crop page: the box reports a step.
    panel.setMode(1);
    MSizePanel* box = player->sizePanel();
    const std::vector<double> crop = latencies(panel, [box](int round) {
        box->move(10 + round % 2 * 4, 10);
        box->reportGeometry(false);
    });

    // Subtitle page: an SRT, then its size changes.
    panel.setMode(3);
    if (auto* chooser = panel.findChild<MFolderTextEdit*>(QStringLiteral("textSelectFile")))
        emit chooser->folderSelected(subtitles);
    wait(500);
    QComboBox* sizes = nullptr;
    for (QComboBox* combo : panel.shownPage()->findChildren<QComboBox*>()) {
        if (combo->count() == 91)
            sizes = combo;
    }
    const std::vector<double> style = latencies(panel, [sizes](int round) {
        if (sizes)
            sizes->setCurrentIndex(round % 2 ? 20 : 30);
    });

    print("slider_ms", size, slider, liveGoal);
    print("crop_step_ms", size, crop, liveGoal);
    print("subtitle_style_ms", size, style, liveGoal);
    print("preset_ms (rebuild)", size, preset, "reported");
}

} // namespace

int main(int argc, char** argv)
{
    BenchHome home;
    QApplication app(argc, argv);
    useCNumericLocale();
    loadConfig();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QTemporaryDir folder;
    const QString subtitles = folder.filePath(QStringLiteral("lines.srt"));
    QFile file(subtitles);
    if (file.open(QIODevice::WriteOnly))
        file.write("1\n00:00:00,000 --> 00:00:06,000\nA line of subtitle text\n");
    file.close();

    std::printf("%-36s %10s %10s %10s\n", "figure", "median", "worst", "goal");
    for (const QSize& size : {QSize(640, 360), QSize(1280, 720), QSize(1920, 1080)})
        measure(makeClip(folder, size), size, subtitles);
    std::printf("reference: bench_TimelineBuilderBench live_edit_ms (640x360, five layers)\n");
    return 0;
}
