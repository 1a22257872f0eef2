// Playback through the program's preview widget, beside the same playback on the bare engine:
// the scene of PlaybackBench (30 s at 20 frames per second on a 640 x 360 canvas, a main track
// of two clips with a 1 s transition across their cut and two overlays over a quarter of the
// canvas each; H.264 files with AAC sound at 1280 x 720 and 1920 x 1080, made with the
// project's ffmpeg on first use and shared with PlaybackBench in the temporary folder).
//
//   engine_*: a Player into a bare 640 x 360 display widget, as PlaybackBench plays it;
//   widget_*: a shown MVideoPlayerEx as the editor window shows it (its bar, slider and time
//             label follow every position, 20 times a second), its display fitted to 640 x 360.
// Both are measured the same way, in the GUI thread, where the preview's users see positions:
//   - late_pct: the share of position reports that arrived more than 5 ms (a tenth of a
//     period) later than a period after the previous one; max_late_ms the largest delay;
//   - underruns: gaps in the sound, counted in what SDL's disk driver wrote;
// so the gap between the two columns is the widget's cost. The widget runs also print
//   - max_pause_stall_ms: the longest time the GUI thread spent in a resize of the playing
//     preview (each refit pauses the Player, which waits for its threads), over 10 resizes;
//   - seek_median_ms and seek_max_ms: from seekByFrame to the position report of the frame
//     sought, over 20 seeks of the paused preview.
// Goal: at most 1 % late frames and no underrun with 720p sources on 2 cores.
// Run: taskset -c 0,1 scripts/headless.sh build/bench/bench_PreviewPlaybackBench
// (Mesa's software OpenGL; the disk audio driver is chosen by the benchmark itself).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGLFormat>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "model/Timeline.h"
#include "playback/Player.h"
#include "preview/MPlayerWidget.h"
#include "preview/MVideoPlayerEx.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

#include "PlaybackScene.h"

namespace {

using namespace PlaybackScene;

constexpr double kLateMs = 5.0;

using Clock = std::chrono::steady_clock;

// The scene, its clips reading the source as the preview does.
bool buildScene(Timeline* timeline, const QString& source)
{
    timeline->Begin();
    const bool ready = addTo(timeline, [&](const QString& key, int) { return videoReader(timeline, key, source); });
    timeline->End();
    return ready;
}

// Arrival times of position reports in the GUI thread.
struct Arrivals {
    std::vector<Clock::time_point> times;

    void record() { times.push_back(Clock::now()); }

    void report(benchmark::State& state) const
    {
        int late = 0;
        double maxLate = 0.0;
        for (size_t k = 1; k < times.size(); ++k) {
            const double lateness = std::chrono::duration<double, std::milli>(times[k] - times[k - 1]).count() - kPeriodMs;
            maxLate = std::max(maxLate, lateness);
            late += lateness > kLateMs ? 1 : 0;
        }
        const size_t ticks = times.size() > 1 ? times.size() - 1 : 1;
        state.counters["frames"] = static_cast<double>(times.size());
        state.counters["late_pct"] = 100.0 * late / static_cast<double>(ticks);
        state.counters["max_late_ms"] = maxLate;
    }
};

QString soundFile()
{
    return QDir::temp().filePath(QStringLiteral("vorlin-bench/preview-playback-sound.raw"));
}

// Runs the event loop until `done` or `ms` milliseconds have passed.
void runUntilMs(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

void runUntil(const std::function<bool()>& done, int seconds)
{
    runUntilMs(done, seconds * 1000);
}

void wait(int ms)
{
    runUntilMs([] { return false; }, ms);
}

void waitExposed(QWidget* widget)
{
    runUntil([widget] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, 5);
}

void engineOnly(benchmark::State& state, QSize sourceSize)
{
    const QString source = sourceFile(sourceSize);
    if (source.isEmpty()) {
        state.SkipWithError("no source file");
        return;
    }
    for (auto _ : state) {
        QGLFormat format = QGLFormat::defaultFormat();
        GLHiddenWidget hidden(format);
        GLDisplayWidget display(format, &hidden);
        display.resize(kCanvas);
        display.show();
        waitExposed(&display);
        Timeline timeline(&display, kCanvas.width(), kCanvas.height(), Fraction(kFps, 1), 44100, 2,
                          CHANNEL_LAYOUT_STEREO);
        if (!buildScene(&timeline, source)) {
            state.SkipWithError("the transition program could not be built");
            return;
        }
        auto player = std::make_unique<Player>();
        player->setGLWidget(&display);
        player->open(&timeline);
        Arrivals arrivals;
        qint64 last = 0;
        QObject::connect(player.get(), &Player::sigPositionChanged, [&](qint64 position) {
            arrivals.record();
            last = position;
        });
        QElapsedTimer clock;
        clock.start();
        player->play();
        runUntil([&] { return last >= kFrames; }, 3 * kSeconds);
        wait(500); // the sound queued last plays out
        player->stopThread();
        state.SetIterationTime(clock.elapsed() / 1000.0);
        player.reset(); // closes the sound device and its file
        timeline.Begin();
        timeline.End();
        arrivals.report(state);
        state.counters["underruns"] = soundGaps(soundFile());
    }
}

// The preview as the editor window shows it, its display fitted to the canvas size.
std::unique_ptr<MVideoPlayerEx> editorPreview()
{
    auto preview = std::make_unique<MVideoPlayerEx>(2);
    for (const char* name : {"lbDurationTool", "btnVolTool", "btnSnapshotTool", "btnSetEnd", "btnSetStart"})
        preview->findChild<QPushButton*>(QLatin1String(name))->hide();
    preview->volumeSlider()->hide();
    preview->resize(kCanvas.width() + 20, kCanvas.height() + 20 + 43);
    preview->show();
    waitExposed(preview.get());
    return preview;
}

void throughWidget(benchmark::State& state, QSize sourceSize)
{
    const QString source = sourceFile(sourceSize);
    if (source.isEmpty()) {
        state.SkipWithError("no source file");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<MVideoPlayerEx> preview = editorPreview();
        preview->pause(true);
        if (!buildScene(preview->getTimeline(), source)) {
            state.SkipWithError("the transition program could not be built");
            return;
        }
        preview->seekByFrame(1);
        wait(300);
        state.counters["display_w"] = preview->displayWidget()->width();

        // Playback from the first frame to the end, where the preview rests at frame 1 again.
        Arrivals arrivals;
        bool ended = false;
        auto positions = QObject::connect(preview.get(), &MVideoPlayerEx::onPostionChanged,
                                          [&](qint64, qint64 frame, bool) {
                                              if (frame == 0)
                                                  ended = true;
                                              else if (!ended)
                                                  arrivals.record();
                                          });
        QElapsedTimer clock;
        clock.start();
        preview->play();
        runUntil([&] { return ended; }, 3 * kSeconds);
        state.SetIterationTime(clock.elapsed() / 1000.0);
        QObject::disconnect(positions);
        arrivals.report(state);

        // Resizes while playing: each refit pauses, waiting for the playback threads.
        double maxStall = 0.0;
        preview->play();
        for (int k = 0; k < 10; ++k) {
            wait(1000);
            QElapsedTimer stall;
            stall.start();
            preview->resize(preview->width() + (k % 2 == 0 ? 40 : -40), preview->height());
            maxStall = std::max(maxStall, stall.nsecsElapsed() / 1e6);
            preview->play();
        }
        state.counters["max_pause_stall_ms"] = maxStall;

        // Seeks of the paused preview, to the report of the frame sought.
        preview->pause(true);
        std::vector<double> seeks;
        for (int k = 0; k < 20; ++k) {
            const qint64 frame = 1 + (k * 137) % kFrames;
            bool reported = false;
            auto seen = QObject::connect(preview.get(), &MVideoPlayerEx::onPostionChanged,
                                         [&](qint64, qint64 at, bool) { reported = reported || at == frame; });
            QElapsedTimer seekClock;
            seekClock.start();
            preview->seekByFrame(frame);
            runUntil([&] { return reported; }, 5);
            seeks.push_back(seekClock.nsecsElapsed() / 1e6);
            QObject::disconnect(seen);
        }
        std::sort(seeks.begin(), seeks.end());
        state.counters["seek_median_ms"] = seeks[seeks.size() / 2];
        state.counters["seek_max_ms"] = seeks.back();

        preview.reset(); // ends the threads and closes the sound device and its file
        state.counters["underruns"] = soundGaps(soundFile());
    }
}

// The disk driver writes what the device plays, so gaps in it are underruns. Set before any
// Player initialises SDL's audio.
const bool kDiskAudio = [] {
    QDir().mkpath(QDir::temp().filePath(QStringLiteral("vorlin-bench")));
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(soundFile()));
    return true;
}();

BENCHMARK_CAPTURE(engineOnly, engine_720p, QSize(1280, 720))->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(throughWidget, widget_720p, QSize(1280, 720))->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(engineOnly, engine_1080p, QSize(1920, 1080))->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(throughWidget, widget_1080p, QSize(1920, 1080))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
