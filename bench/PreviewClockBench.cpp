// Whether the preview keeps the wall clock: the scene of PlaybackBench (a full picture and two
// picture-in-picture layers on a 640 x 360 canvas at 20 frames per second, cut from one H.264
// file with sound) played by a Player into a bare display widget for 8 s of wall clock, with
// SDL's dummy audio driver, whose device takes samples at its own pace rather than the
// listener's. Sources at 1280 x 720 and 1920 x 1080, and 3840 x 2160 (a decoder slower than
// real time on one core).
// Printed per run, each beside its goal:
//   - reached: the last position reported 8 s after Play, over the 160 frames a player that
//     keeps time has reached by then (goal at least 0.97 with 720p sources, 0.95 with 1080p
//     ones, on 2 cores; the 2160p source is held to the 1080p goal);
//   - first_ms: from Play to the first position report, which comes with the first picture
//     shown after it (goal at most 150 ms). Play is pressed as in the editor, on a preview that
//     shows the first frame of a loaded project (the playback thread runs, the readers are
//     open); prepare_ms is the time it took to show that frame after the player was opened;
//   - composed: the last frame the playback thread began to compose in those 8 s (the gap to
//     the last position reported is the GUI thread's delay);
//   - out_of_order: reports not later than the one before (goal 0), and skipped: frames never
//     reported up to the last one (a player behind the clock skips frames rather than fall
//     further behind).
// The "_disk" runs play into SDL's disk driver instead, to count underruns (gaps in what the
// device played, goal 0); the driver takes a buffer every 23 ms, a little faster than real time.
// Run: taskset -c 6,7 scripts/headless.sh build/bench/bench_PreviewClockBench
//      --benchmark_repetitions=3 (medians are printed after the runs).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGLFormat>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "model/Timeline.h"
#include "playback/Player.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

#include "PlaybackScene.h"

namespace {

using namespace PlaybackScene;

constexpr int kWallMs = 8000;
constexpr qint64 kDueFrames = kWallMs / 1000 * kFps;
constexpr double kFirstPictureGoalMs = 150.0;

enum class Driver { Dummy, Disk };

using Clock = std::chrono::steady_clock;

// The timeline with the start time of every composition (written by the playback thread, read
// once it has ended), to tell the playback thread's lag from the GUI thread's.
class TimedTimeline : public Timeline
{
public:
    using Timeline::Timeline;

    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        starts.emplace_back(Clock::now(), number);
        return Timeline::GetFrame(number);
    }

    std::vector<std::pair<Clock::time_point, long long>> starts;
};

QString soundFile()
{
    return QDir::temp().filePath(QStringLiteral("vorlin-bench/preview-clock-sound.raw"));
}

// Play is measured from a shown preview.
void waitExposed(QWidget* widget)
{
    QElapsedTimer clock;
    clock.start();
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

void wallClock(benchmark::State& state, QSize sourceSize, double goal, Driver driver)
{
    const QString source = sourceFile(sourceSize);
    if (source.isEmpty()) {
        state.SkipWithError("no source file");
        return;
    }
    if (driver == Driver::Disk) {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(soundFile()));
    } else {
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
    for (auto _ : state) {
        QGLFormat format = QGLFormat::defaultFormat();
        GLHiddenWidget hidden(format);
        GLDisplayWidget display(format, &hidden);
        display.resize(kCanvas);
        display.show();
        waitExposed(&display);
        TimedTimeline timeline(&display, kCanvas.width(), kCanvas.height(), Fraction(kFps, 1), 44100, 2,
                          CHANNEL_LAYOUT_STEREO);
        timeline.Begin();
        const bool built = addTo(&timeline, [&](const QString& key, int) { return videoReader(&timeline, key, source); });
        timeline.End();
        if (!built) {
            state.SkipWithError("the transition program could not be built");
            return;
        }
        auto player = std::make_unique<Player>();
        player->setGLWidget(&display);
        player->open(&timeline);

        // As the editor's preview has a loaded project: its first frame shown, paused.
        QElapsedTimer clock;
        clock.start();
        bool shown = false;
        auto preparing = QObject::connect(player.get(), &Player::sigPositionChanged,
                                          [&](qint64 position) { shown = shown || position == 1; });
        player->play();
        player->pause();
        player->seek(1);
        while (!shown && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QObject::disconnect(preparing);
        const double prepareMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

        std::vector<qint64> positions;
        double firstMs = -1.0;
        QObject::connect(player.get(), &Player::sigPositionChanged, [&](qint64 position) {
            if (clock.elapsed() > kWallMs)
                return;
            if (positions.empty())
                firstMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            positions.push_back(position);
        });
        QEventLoop loop;
        QTimer::singleShot(kWallMs, &loop, &QEventLoop::quit);
        clock.start();
        const Clock::time_point play = Clock::now();
        player->play();
        loop.exec();
        player->stopThread();
        state.SetIterationTime(clock.elapsed() / 1000.0);
        player.reset(); // closes the sound device (and the disk driver's file)
        timeline.Begin();
        timeline.End();

        long long composed = 0;
        for (const auto& [start, number] : timeline.starts)
            if (start > play && start - play <= std::chrono::milliseconds(kWallMs))
                composed = number;
        int outOfOrder = 0;
        for (size_t k = 1; k < positions.size(); ++k)
            outOfOrder += positions[k] <= positions[k - 1] ? 1 : 0;
        const qint64 last = positions.empty() ? 0 : positions.back();
        const double reached = static_cast<double>(last) / kDueFrames;
        // Frame 1 was shown before Play.
        const qint64 skipped = last - 1 - static_cast<qint64>(positions.size()) + outOfOrder;
        state.counters["reached"] = reached;
        state.counters["reached_goal"] = goal;
        state.counters["first_ms"] = firstMs;
        state.counters["first_goal_ms"] = kFirstPictureGoalMs;
        state.counters["prepare_ms"] = prepareMs;
        state.counters["composed"] = static_cast<double>(composed);
        state.counters["out_of_order"] = outOfOrder;
        state.counters["skipped"] = static_cast<double>(skipped);
        if (driver == Driver::Disk)
            state.counters["underruns"] = soundGaps(soundFile());
        std::printf("%dp: position %lld of %lld after %d s = %.3f (goal >= %.2f); first picture %.0f ms (goal <= %.0f); "
                    "%d out of order, %lld skipped; first frame shown %.0f ms after opening; composing frame %lld at 8 s\n",
                    sourceSize.height(), static_cast<long long>(last), static_cast<long long>(kDueFrames),
                    kWallMs / 1000, reached, goal, firstMs, kFirstPictureGoalMs, outOfOrder,
                    static_cast<long long>(skipped), prepareMs, composed);
        std::fflush(stdout);
    }
}

BENCHMARK_CAPTURE(wallClock, 720p, QSize(1280, 720), 0.97, Driver::Dummy)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(wallClock, 1080p, QSize(1920, 1080), 0.95, Driver::Dummy)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
// A decoder slower than real time when run on one core (`taskset -c 7`): the position still
// keeps the clock, the pictures skipping to key frames while the decoders are behind.
BENCHMARK_CAPTURE(wallClock, 2160p, QSize(3840, 2160), 0.95, Driver::Dummy)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(wallClock, 720p_disk, QSize(1280, 720), 0.97, Driver::Disk)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(wallClock, 2160p_disk, QSize(3840, 2160), 0.95, Driver::Disk)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
