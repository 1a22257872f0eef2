// Cost of the frame mapper per mapped frame (pictures: passed through and interlaced; audio:
// copied windows and resampled), and of a reader's colour and placement passes at 1920 x 1080.
// Needs a display (run under xvfb-run with Mesa's software OpenGL for comparable figures).

#include <benchmark/benchmark.h>

#include <QGLFormat>
#include <QImage>
#include <QThread>

#include <cmath>
#include <map>
#include <memory>

#include "model/Frame.h"
#include "readers/FrameMapper.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The rendering context of every benchmark: a 1920 x 1080 pool on this thread.
struct Canvas {
    Canvas()
        : hidden(QGLFormat::defaultFormat())
        , display(format, &hidden)
    {
        hidden.contextThread = QThread::currentThread();
        hidden.initializeGLProgram();
        hidden.setGLSize(kWidth, kHeight);
        hidden.createBindFramebufferTexture();
    }

    QGLFormat format = QGLFormat::defaultFormat();
    GLHiddenWidget hidden;
    GLDisplayWidget display;
};

// Made once and never destroyed: its widgets must not outlive the application object.
Canvas& canvas()
{
    static Canvas* instance = new Canvas;
    return *instance;
}

// A source whose frames are made once and then handed out again, so that only the mapper's own
// work is measured: full-canvas pictures in the pool and a sine of 48 kHz stereo.
class CachedSource : public ReaderBase
{
public:
    CachedSource(Fraction fps, long long frames, int sampleRate)
    {
        info.has_video = true;
        info.has_audio = true;
        info.fps = fps;
        info.video_length = frames;
        info.duration = static_cast<float>(frames / fps.ToDouble());
        info.sample_rate = sampleRate;
        info.channels = 2;
        info.channel_layout = CHANNEL_LAYOUT_STEREO;
        m_glwidget = &canvas().display;
        m_glhiddenwidget = &canvas().hidden;
    }

    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        std::shared_ptr<Frame>& frame = m_pictures[number];
        if (!frame) {
            frame = std::make_shared<Frame>(number, m_glwidget);
            QImage picture(64, 36, QImage::Format_RGBA8888);
            picture.fill(QColor(static_cast<int>(number % 256), 90, 160));
            m_glhiddenwidget->makeCurrentOut();
            const GLuint texture = m_glhiddenwidget->load2DTextureInOut(64, 36, picture.constBits());
            frame->texture_id = texture;
            m_glhiddenwidget->doneCurrentOut();
            adaptClip(frame, texture, kWidth, kHeight, kWidth, kHeight, 1, 1);
        }
        return frame;
    }

    std::shared_ptr<Frame> GetAudioFrame(long long number) override
    {
        std::shared_ptr<Frame>& frame = m_audio[number];
        if (!frame) {
            const int samples = Frame::GetSamplesPerFrame(number, info.fps, info.sample_rate, 2);
            frame = std::make_shared<Frame>(number, samples, 2);
            frame->sample_rate = info.sample_rate;
            frame->channel_layout = CHANNEL_LAYOUT_STEREO;
            std::vector<float> values(static_cast<size_t>(samples));
            for (int i = 0; i < samples; ++i)
                values[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(0.01 * (number * samples + i)));
            frame->AddAudio(true, 0, 0, values.data(), samples, 1.0f);
            frame->AddAudio(true, 1, 0, values.data(), samples, 1.0f);
        }
        return frame;
    }

    bool IsOpen() override { return true; }
    void Open() override {}
    void Close(bool) override {}
    std::string Name() override { return "CachedSource"; }

private:
    std::map<long long, std::shared_ptr<Frame>> m_pictures;
    std::map<long long, std::shared_ptr<Frame>> m_audio;
};

// Every cached picture holds a 1080p pool entry: keep the picture source short.
constexpr long long kPictureFrames = 30;
constexpr long long kAudioFrames = 600;

// Mapped pictures of a 30 fps source at `target`; every target frame of the table in turn.
void mappedPictures(benchmark::State& state, Fraction target, PulldownType pulldown)
{
    CachedSource source({30, 1}, kPictureFrames, 48000);
    FrameMapper mapper(&source, target, pulldown, 48000, 2, CHANNEL_LAYOUT_STEREO);
    const long long count = static_cast<long long>(mapper.frames.size());
    for (long long k = 1; k <= count; ++k)
        mapper.GetFrame(k); // make every source picture once
    long long k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(mapper.GetFrame(k++ % count + 1));
    state.SetItemsProcessed(state.iterations());
}
// The GPU works outside this process's CPU time: wall time is the figure.
BENCHMARK_CAPTURE(mappedPictures, equal_rates_passed_through, Fraction(30, 1), PULLDOWN_FRAME)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(mappedPictures, fields_30_to_24_interlaced_1080p, Fraction(24, 1), PULLDOWN_FIELD)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Mapped audio of a source at `from` and `rate` into 20 fps, 44.1 kHz stereo.
void mappedAudio(benchmark::State& state, Fraction from, int rate)
{
    CachedSource source(from, kAudioFrames, rate);
    FrameMapper mapper(&source, {20, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    const long long count = static_cast<long long>(mapper.frames.size()) - 2;
    for (long long k = 1; k <= count; ++k)
        mapper.GetAudioFrame(k);
    long long k = 0;
    for (auto _ : state) {
        // Wrapping round would restart the resampler's input in the middle of its stream;
        // harmless for timing.
        benchmark::DoNotOptimize(mapper.GetAudioFrame(k++ % count + 1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(mappedAudio, windows_copied_25fps_44k, Fraction(25, 1), 44100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mappedAudio, resampled_30fps_48k, Fraction(30, 1), 48000)->Unit(benchmark::kMicrosecond);

// A reader's picture passes on a 1920 x 1080 picture: the colour pass, then the placement.
void attributePasses(benchmark::State& state, bool colour, bool crop)
{
    CachedSource reader({25, 1}, 1, 48000);
    if (colour) {
        reader.setBrightness(20);
        reader.setSaturation(30);
        reader.setTemperature(40);
    }
    if (crop) {
        reader.setCropPos(100, 50);
        reader.setCropSize(1280, 720);
    }
    QImage picture(kWidth, kHeight, QImage::Format_RGBA8888);
    picture.fill(QColor(120, 80, 40));
    GLHiddenWidget& hidden = canvas().hidden;
    hidden.makeCurrentOut();
    const GLuint texture = hidden.load2DTextureInOut(kWidth, kHeight, picture.constBits());
    hidden.doneCurrentOut();
    for (auto _ : state) {
        auto frame = std::make_shared<Frame>(1, &canvas().display);
        reader.dealImageAttributes(frame, texture, 1, 1);
        const GLuint input = frame->fbo_idx >= 0 ? hidden.GetTexture(frame->fbo_idx) : texture;
        reader.adaptClip(frame, input, kWidth, kHeight, kWidth, kHeight, 1, 1);
        benchmark::DoNotOptimize(frame->fbo_idx);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(attributePasses, placement_only_1080p, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(attributePasses, colour_and_placement_1080p, true, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(attributePasses, colour_and_crop_1080p, true, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
