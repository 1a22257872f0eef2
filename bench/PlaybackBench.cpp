// Playback of a 30 s timeline at 20 frames per second into a 640 x 360 display widget, with
// sound, as the preview plays it: a main track of two clips with a 1 s transition across their
// cut and two overlays over a quarter of the canvas each (three layers, four sources), at
// source sizes 1280 x 720 and 1920 x 1080 (and 3840 x 2160, a decoder slower than real time on
// one core). The second main-track clip starts 15 s into its file. The sources are either H.264
// files with AAC sound at 30 frames per second read by the FFmpeg reader ("video"; made with the
// project's ffmpeg on first use and kept in the temporary folder), or ready pictures that cost
// only their upload and placement, with a sine ("ready"; the player and the GPU work without
// decoding).
// Printed per configuration:
//   - late_pct: the share of composed frames that started more than 5 ms (a tenth of a period)
//     later than their distance from the frame composed before allows (a period per frame), and
//     max_late_ms, the largest such delay, at the frame max_late_at;
//   - dropped_pct: the share of the timeline's frames never composed (the player skips frames
//     to catch up with the sound when the pictures fall behind);
//   - max_stall_ms: the longest gap between the starts of two composed frames after the first
//     one (which builds the GPU programs and opens the readers), ending at frame max_stall_at;
//   - p95_compose_ms: the 95th percentile of Timeline::GetFrame until the GPU has finished,
//     and p95_audio_ms and max_audio_ms, the same of Timeline::GetAudioFrame (both hold the
//     the timeline's clip list only briefly, so a slow picture no longer delays the sound);
//   - underruns: gaps in the sound, counted in what SDL's disk driver wrote (the device plays
//     silence whenever its queue runs dry; the driver writes a 1024-sample buffer every 23 ms,
//     a little faster than real time).
// The "_sinc" configurations scale the decoded pictures with the sinc filter the preview used
// before (VORLIN_PREVIEW_SCALER=sinc), beside the bilinear filter it uses now.
// The loop's sleeps make the figures sensitive to other load on the machine.
// Needs a display: xvfb-run -a build/bench/bench_PlaybackBench; with Mesa's software OpenGL
// (LIBGL_ALWAYS_SOFTWARE=1), for the 2-core figure under `taskset -c 0,1`.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGLFormat>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "model/Frame.h"
#include "model/Timeline.h"
#include "playback/Player.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

#include "PlaybackScene.h"

namespace {

using namespace PlaybackScene;

constexpr double kLateMs = 5.0;

using Clock = std::chrono::steady_clock;

// The timeline with a stopwatch on every composed frame (written by the playback thread, read
// once it has ended).
class TimedTimeline : public Timeline
{
public:
    using Timeline::Timeline;

    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        const Clock::time_point start = Clock::now();
        std::shared_ptr<Frame> frame = Timeline::GetFrame(number);
        hiddenWidget->makeCurrent();
        glFinish();
        hiddenWidget->doneCurrent();
        starts.push_back(start);
        numbers.push_back(number);
        composeMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return frame;
    }

    // On the audio thread.
    std::shared_ptr<Frame> GetAudioFrame(long long number) override
    {
        const Clock::time_point start = Clock::now();
        std::shared_ptr<Frame> frame = Timeline::GetAudioFrame(number);
        audioMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return frame;
    }

    std::vector<Clock::time_point> starts;
    std::vector<long long> numbers;
    std::vector<double> composeMs;
    std::vector<double> audioMs;
};

// A source whose decoding costs nothing: each frame uploads the same ready picture and places
// it on the canvas, as a file reader does after decoding; its sound is a sine.
class ReadySource : public ReaderBase
{
public:
    ReadySource(QSize picture, const QColor& colour, Timeline& timeline)
        : m_picture(picture, QImage::Format_RGBA8888)
    {
        m_picture.fill(colour);
        info.has_video = true;
        info.has_audio = true;
        info.fps = Fraction(kFps, 1);
        info.video_length = kFrames + kFps;
        info.duration = static_cast<float>(info.video_length) / kFps;
        info.width = picture.width();
        info.height = picture.height();
        info.sample_rate = 44100;
        info.channels = 2;
        info.channel_layout = CHANNEL_LAYOUT_STEREO;
        SetGLWidget(&timeline);
    }

    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        auto frame = std::make_shared<Frame>(number, m_glwidget);
        m_glhiddenwidget->makeCurrentOut();
        frame->texture_id =
            m_glhiddenwidget->load2DTextureInOut(m_picture.width(), m_picture.height(), m_picture.constBits());
        m_glhiddenwidget->doneCurrentOut();
        dealImageAttributes(frame, frame->texture_id, 1, 1);
        adaptClip(frame, frame->fbo_idx >= 0 ? m_glhiddenwidget->GetTexture(frame->fbo_idx) : frame->texture_id,
                  m_glhiddenwidget->glw, m_glhiddenwidget->glh, m_picture.width(), m_picture.height(), 1, 1);
        return frame;
    }

    std::shared_ptr<Frame> GetAudioFrame(long long number) override
    {
        const int samples = Frame::GetSamplesPerFrame(number, info.fps, info.sample_rate, info.channels);
        auto frame = std::make_shared<Frame>(number, samples, info.channels);
        std::vector<float> values(static_cast<size_t>(samples));
        const double first = (number - 1) * static_cast<double>(info.sample_rate) / kFps;
        for (int i = 0; i < samples; ++i) {
            const double phase = 2.0 * M_PI * 440.0 * (first + i) / info.sample_rate;
            values[static_cast<size_t>(i)] = static_cast<float>(0.3 * std::sin(phase));
        }
        for (int channel = 0; channel < info.channels; ++channel)
            frame->AddAudio(true, channel, 0, values.data(), samples, 1.0f);
        return frame;
    }

    bool IsOpen() override { return true; }
    void Open() override {}
    void Close(bool) override {}
    std::string Name() override { return "ReadySource"; }

private:
    QImage m_picture;
};

class Scene
{
public:
    // Video clips of `source`, or ready pictures of `readySize` when `source` is empty.
    Scene(const QString& source, QSize readySize, GLDisplayWidget* display)
        : timeline(display, kCanvas.width(), kCanvas.height(), Fraction(kFps, 1), 44100, 2, CHANNEL_LAYOUT_STEREO)
    {
        timeline.Begin();
        ready = addTo(&timeline, [&](const QString& key, int layer) -> ReaderBase* {
            if (!source.isEmpty())
                return videoReader(&timeline, key, source);
            readySources.push_back(std::make_unique<ReadySource>(readySize, QColor(40 * layer, 200, 90), timeline));
            return readySources.back().get();
        });
        timeline.End();
    }

    ~Scene()
    {
        timeline.Begin();
        timeline.End();
    }

    std::vector<std::unique_ptr<ReadySource>> readySources; // outlive the clips
    TimedTimeline timeline;
    bool ready = false;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()))];
}

// A display, the scene on it and a player opened on the scene's timeline, as the preview has
// them; no player when the scene could not be built.
struct PlayingScene {
    PlayingScene(const QString& source, QSize sourceSize)
        : hidden(format)
        , display(format, &hidden)
    {
        display.resize(kCanvas);
        display.show();
        scene = std::make_unique<Scene>(source, sourceSize, &display);
        if (!scene->ready)
            return;
        player = std::make_unique<Player>();
        player->setGLWidget(&display);
        player->open(&scene->timeline);
    }

    QGLFormat format = QGLFormat::defaultFormat();
    GLHiddenWidget hidden;
    GLDisplayWidget display;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Player> player;
};

// The frame numbers that were composed, each once, in order.
std::vector<long long> distinct(std::vector<long long> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

void playback(benchmark::State& state, QSize sourceSize, bool video, bool sinc = false)
{
    if (sinc)
        qputenv("VORLIN_PREVIEW_SCALER", "sinc");
    else
        qunsetenv("VORLIN_PREVIEW_SCALER");
    const QString source = video ? sourceFile(sourceSize) : QString();
    if (video && source.isEmpty()) {
        state.SkipWithError("no source file");
        return;
    }
    const QString soundFile = QDir::temp().filePath(QStringLiteral("vorlin-bench/playback-sound.raw"));
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(soundFile));

    for (auto _ : state) {
        PlayingScene rig(source, sourceSize);
        if (!rig.player) {
            state.SkipWithError("the transition program could not be built");
            return;
        }
        std::unique_ptr<Player>& player = rig.player;
        const std::unique_ptr<Scene>& scene = rig.scene;

        QEventLoop loop;
        QObject::connect(player.get(), &Player::sigPositionChanged, &loop, [&](qint64 position) {
            if (position >= kFrames)
                QTimer::singleShot(500, &loop, &QEventLoop::quit); // the sound queued last plays out
        });
        QTimer::singleShot(3 * kSeconds * 1000, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        player->play();
        loop.exec();
        player->stopThread();
        state.SetIterationTime(clock.elapsed() / 1000.0);
        player.reset(); // closes the sound device and its file

        const TimedTimeline& timeline = scene->timeline;
        int late = 0;
        double maxLate = 0.0;
        long long maxLateAt = 0;
        for (size_t k = 1; k < timeline.starts.size(); ++k) {
            const long long advance = std::max(timeline.numbers[k] - timeline.numbers[k - 1], 1LL);
            const double lateness =
                std::chrono::duration<double, std::milli>(timeline.starts[k] - timeline.starts[k - 1]).count()
                - kPeriodMs * static_cast<double>(advance);
            if (lateness > maxLate)
                maxLateAt = timeline.numbers[k];
            maxLate = std::max(maxLate, lateness);
            late += lateness > kLateMs ? 1 : 0;
        }
        // The first composition builds the GPU programs and opens every reader: a stall is a
        // gap between two composed frames after it.
        double stall = 0.0;
        long long stallAt = 0;
        for (size_t k = 2; k < timeline.starts.size(); ++k) {
            const double gap =
                std::chrono::duration<double, std::milli>(timeline.starts[k] - timeline.starts[k - 1]).count();
            if (gap > stall) {
                stall = gap;
                stallAt = timeline.numbers[k];
            }
        }
        const size_t ticks = timeline.starts.size() > 1 ? timeline.starts.size() - 1 : 1;
        const std::vector<long long> composed = distinct(timeline.numbers);
        const auto shown = std::count_if(composed.begin(), composed.end(),
                                         [](long long number) { return number >= 1 && number <= kFrames; });
        state.counters["frames"] = static_cast<double>(timeline.starts.size());
        state.counters["late_pct"] = 100.0 * late / static_cast<double>(ticks);
        state.counters["dropped_pct"] = 100.0 * static_cast<double>(kFrames - shown) / kFrames;
        state.counters["max_late_ms"] = maxLate;
        state.counters["max_late_at"] = static_cast<double>(maxLateAt);
        state.counters["max_stall_ms"] = stall;
        state.counters["max_stall_at"] = static_cast<double>(stallAt);
        state.counters["p95_compose_ms"] = percentile(timeline.composeMs, 0.95);
        state.counters["p95_audio_ms"] = percentile(timeline.audioMs, 0.95);
        state.counters["max_audio_ms"] = percentile(timeline.audioMs, 1.0);
        state.counters["underruns"] = soundGaps(soundFile);
    }
}

// Runs the event loop for `ms` milliseconds.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// How long the GUI thread waits for Player::pause, Player::stop and Player::stopThread while
// the video plays (the largest of three pauses, each after 3 s of playing); meant to be run on
// one core (`taskset -c 5`), where the decoders of the 3840 x 2160 source are slower than real
// time. Also printed:
// shown_pct, the share of the frames due while playing that were composed.
void answers(benchmark::State& state, QSize sourceSize)
{
    qunsetenv("VORLIN_PREVIEW_SCALER");
    const QString source = sourceFile(sourceSize);
    if (source.isEmpty()) {
        state.SkipWithError("no source file");
        return;
    }
    qputenv("SDL_AUDIODRIVER", "dummy");
    constexpr int kPlayMs = 3000;
    constexpr int kPauses = 3;
    for (auto _ : state) {
        PlayingScene rig(source, sourceSize);
        if (!rig.player) {
            state.SkipWithError("the transition program could not be built");
            return;
        }
        std::unique_ptr<Player>& player = rig.player;
        const std::unique_ptr<Scene>& scene = rig.scene;

        auto waitFor = [](const std::function<void()>& call) {
            QElapsedTimer clock;
            clock.start();
            call();
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        };
        double pauseMs = 0.0;
        for (int k = 0; k < kPauses; ++k) {
            player->play();
            runFor(kPlayMs);
            pauseMs = std::max(pauseMs, waitFor([&] { player->pause(); }));
            runFor(200);
        }
        player->play();
        runFor(kPlayMs);
        const double stopMs = waitFor([&] { player->stop(); });
        player->play();
        runFor(kPlayMs);
        const double stopThreadMs = waitFor([&] { player->stopThread(); });
        state.SetIterationTime((kPauses + 2) * kPlayMs / 1000.0);
        player.reset();

        const std::vector<long long> composed = distinct(scene->timeline.numbers);
        state.counters["pause_ms"] = pauseMs;
        state.counters["stop_ms"] = stopMs;
        state.counters["stop_thread_ms"] = stopThreadMs;
        state.counters["shown_pct"] =
            100.0 * static_cast<double>(composed.size()) / ((kPauses + 2) * kPlayMs / kPeriodMs);
    }
}

BENCHMARK_CAPTURE(playback, 720p_video, QSize(1280, 720), true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playback, 1080p_video, QSize(1920, 1080), true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
// A decoder slower than real time when run on one core (`taskset -c 5`).
BENCHMARK_CAPTURE(playback, 2160p_video, QSize(3840, 2160), true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playback, 720p_video_sinc, QSize(1280, 720), true, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playback, 1080p_video_sinc, QSize(1920, 1080), true, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playback, 720p_ready, QSize(1280, 720), false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playback, 1080p_ready, QSize(1920, 1080), false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_CAPTURE(answers, 1080p_video, QSize(1920, 1080))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(answers, 2160p_video, QSize(3840, 2160))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
