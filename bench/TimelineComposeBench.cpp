// Composition time of one timeline frame (Timeline::GetFrame until the GPU has finished) at
// 640 x 360 and 1920 x 1080 for 1, 3 and 6 layers: a main track of two clips with a transition
// across their cut, a filter over the whole timeline, and overlays placed over half the canvas.
// Every frame measured lies inside the transition. Sources hand out a ready decoded picture,
// so the figures hold the GPU work of readers (upload, placement) and timeline, not decoding.
// Prints p50 and p95 per configuration. Needs a display (xvfb-run, Mesa's software OpenGL);
// for the reference figures run it on two cores: taskset -c 0,1.
#include <benchmark/benchmark.h>

#include <QGLFormat>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "model/Clip.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

constexpr int kFps = 20;
constexpr const char* kTransition = "Trans038";
constexpr const char* kFilter = "Filter004";

// A reader whose decoding costs nothing: each frame uploads the same ready picture and places
// it on the canvas, as a file reader does after decoding.
class ReadySource : public ReaderBase
{
public:
    ReadySource(const QSize& picture, const QColor& colour, Timeline& timeline)
        : m_picture(picture, QImage::Format_RGBA8888)
    {
        m_picture.fill(colour);
        info.has_video = true;
        info.fps = Fraction(kFps, 1);
        info.video_length = 100000;
        info.duration = static_cast<float>(info.video_length) / kFps;
        info.width = picture.width();
        info.height = picture.height();
        SetGLWidget(&timeline);
    }

    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        auto frame = std::make_shared<Frame>(number, m_glwidget);
        m_glhiddenwidget->makeCurrentOut();
        frame->texture_id = m_glhiddenwidget->load2DTextureInOut(m_picture.width(), m_picture.height(),
                                                                 m_picture.constBits());
        m_glhiddenwidget->doneCurrentOut();
        adaptClip(frame, frame->texture_id, m_glhiddenwidget->glw, m_glhiddenwidget->glh, m_picture.width(),
                  m_picture.height(), 1, 1);
        return frame;
    }
    std::shared_ptr<Frame> GetAudioFrame(long long) override { return nullptr; }
    bool IsOpen() override { return true; }
    void Open() override {}
    void Close(bool) override {}
    std::string Name() override { return "ReadySource"; }

private:
    QImage m_picture;
};

// One rendering context per canvas size, made once and never destroyed: its widgets must not
// outlive the application object.
struct Canvas {
    explicit Canvas(QSize size)
        : hidden(QGLFormat::defaultFormat())
        , display(format, &hidden)
    {
        hidden.contextThread = QThread::currentThread();
        hidden.initializeGLProgram();
        hidden.setGLSize(size.width(), size.height());
        hidden.createBindFramebufferTexture();
    }

    QGLFormat format = QGLFormat::defaultFormat();
    GLHiddenWidget hidden;
    GLDisplayWidget display;
};

Canvas& canvas(QSize size)
{
    static std::map<std::pair<int, int>, Canvas*> canvases;
    Canvas*& entry = canvases[{size.width(), size.height()}];
    if (!entry)
        entry = new Canvas(size);
    return *entry;
}

// The timeline of one configuration: main clips 0..5 s and 5..10 s with a 1 s transition
// across the cut, a filter on the whole timeline, layers - 1 overlays over half the canvas.
class Scene
{
public:
    Scene(QSize size, int layers)
        : m_timeline(&canvas(size).display, size.width(), size.height(), Fraction(kFps, 1), 44100, 2,
                     CHANNEL_LAYOUT_STEREO)
    {
        m_timeline.Begin();
        addClip(QStringLiteral("main1"), 0, 0.0f, 5.0f, size, QColor(200, 60, 40), QRect());
        addClip(QStringLiteral("main2"), 0, 5.0f, 5.0f, size, QColor(40, 60, 200), QRect());
        for (int layer = 1; layer < layers; ++layer) {
            const QRect place(size.width() / 8 * (layer % 4), size.height() / 8 * (layer % 3), size.width() / 2,
                              size.height() / 2);
            addClip(QStringLiteral("overlay%1").arg(layer), layer * 10, 0.0f, 10.0f, size / 2,
                    QColor(40 * layer, 200, 90), place);
        }
        m_ready = m_timeline.AddEffect(QString::fromLatin1(kTransition), QStringLiteral("t"), 3,
                                       QStringLiteral("transition"), 4.5f, 1.0f, 1)
                      == 0
                  && m_timeline.AddEffect(QString::fromLatin1(kFilter), QStringLiteral("f"), 0, QStringLiteral("filter"),
                                          0.0f, -1.0f, -1)
                         == 0;
        m_timeline.End();
        canvas(size).hidden.createBindFramebufferTexture();
    }

    ~Scene()
    {
        m_timeline.Begin();
        m_timeline.End();
    }

    bool ready() const { return m_ready; }
    std::shared_ptr<Frame> compose(long long n) { return m_timeline.GetFrame(n); }

private:
    // A clip of `seconds` over a new source, drawn into `place` when it is not empty.
    void addClip(const QString& key, int layer, float position, float seconds, QSize picture, const QColor& colour,
                 const QRect& place)
    {
        m_sources.push_back(std::make_unique<ReadySource>(picture, colour, m_timeline));
        if (!place.isEmpty()) {
            m_sources.back()->SetMaxSize(place.width(), place.height());
            m_sources.back()->setParentPos(place.x(), place.y());
        }
        bool existed = false;
        Clip* clip = Clip::NewObject(ObjectKey{&m_timeline, key}, existed);
        clip->layer = layer;
        clip->position = position;
        clip->end = seconds;
        clip->Reader(m_sources.back().get());
        m_timeline.AddClip(clip);
    }

    std::vector<std::unique_ptr<ReadySource>> m_sources; // outlive the clips
    Timeline m_timeline;
    bool m_ready = false;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()));
    return values[index];
}

void composeFrame(benchmark::State& state, QSize size)
{
    const int layers = static_cast<int>(state.range(0));
    Scene scene(size, layers);
    if (!scene.ready()) {
        state.SkipWithError("the transition or filter program could not be built");
        return;
    }
    GLHiddenWidget& hidden = canvas(size).hidden;
    std::vector<double> milliseconds;
    long long n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::shared_ptr<Frame> frame = scene.compose(91 + n++ % 20); // inside the transition
        hidden.makeCurrent();
        glFinish();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        milliseconds.push_back(elapsed.count());
        state.SetIterationTime(elapsed.count() / 1000.0);
        if (!frame || frame->fbo_idx < 0) {
            state.SkipWithError("no composed picture");
            break;
        }
    }
    state.counters["p50_ms"] = percentile(milliseconds, 0.50);
    state.counters["p95_ms"] = percentile(milliseconds, 0.95);
}

BENCHMARK_CAPTURE(composeFrame, 640x360, QSize(640, 360))
    ->Arg(1)
    ->Arg(3)
    ->Arg(6)
    ->ArgName("layers")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(composeFrame, 1920x1080, QSize(1920, 1080))
    ->Arg(1)
    ->Arg(3)
    ->Arg(6)
    ->ArgName("layers")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
