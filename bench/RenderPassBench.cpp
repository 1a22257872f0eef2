// Time of one render pass (Basic, LightRoom with typical picture attributes, and a program with
// two fixed 512 x 512 pictures) at 1920x1080 and 640x360, and at 64x36, where drawing costs
// next to nothing and the time is the pass's own overhead; and the framebuffer pool's
// high-water mark over a run of 1000 passes. Run under a display (xvfb-run) with Mesa's GL.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "model/Frame.h"
#include "render/GLHiddenWidget.h"

namespace {

// One canvas per size, built once: programs are process-wide, pools are per widget.
GLHiddenWidget& canvas(int width, int height)
{
    static std::map<std::pair<int, int>, std::unique_ptr<GLHiddenWidget>> widgets;
    std::unique_ptr<GLHiddenWidget>& widget = widgets[{width, height}];
    if (!widget) {
        widget = std::make_unique<GLHiddenWidget>(QGLFormat::defaultFormat());
        widget->contextThread = QThread::currentThread();
        widget->initializeGLProgram();
        widget->setGLSize(width, height);
        widget->createBindFramebufferTexture();
    }
    widget->makeCurrent();
    return *widget;
}

GLuint uploadGradient(GLHiddenWidget& widget, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor(x * 255 / width, y * 255 / height, 128));
    return widget.load2DTextureInOut(width, height, picture.constBits());
}

// A description with two fixed pictures, like the lookup tables of the colour filters.
QString fixedPictureProgram(GLHiddenWidget& widget)
{
    static QTemporaryDir dir;
    static const QString name = QStringLiteral("BenchFixedPictures");
    static bool built = false;
    if (!built) {
        QDir(dir.path()).mkpath(QStringLiteral("texture"));
        QImage lut(512, 512, QImage::Format_RGBA8888);
        lut.fill(QColor(90, 120, 150));
        lut.save(dir.filePath(QStringLiteral("texture/lut.png")));
        QFile conf(dir.filePath(name + QStringLiteral(".conf")));
        conf.open(QIODevice::WriteOnly);
        conf.write("{\"SHADER\":\"BenchFixedPictures.frag\",\"TEXTURES\":["
                   "{\"INDEX\":0,\"FILE\":\"lut.png\",\"TYPE\":\"image\"},"
                   "{\"INDEX\":1,\"FILE\":\"lut.png\",\"TYPE\":\"image\"}],"
                   "\"PARAMS\":[{\"NAME\":\"mix\",\"TYPE\":\"float\",\"DEFAULT\":0.5}]}");
        conf.close();
        QFile frag(dir.filePath(name + QStringLiteral(".frag")));
        frag.open(QIODevice::WriteOnly);
        frag.write("uniform sampler2D mSample0; uniform sampler2D mSample1; uniform sampler2D mSample2;\n"
                   "uniform float u_mix; varying vec2 textureCoord;\n"
                   "void main() {\n"
                   "  vec4 c = texture2D(mSample0, textureCoord);\n"
                   "  vec4 a = texture2D(mSample1, vec2(c.r, c.g));\n"
                   "  vec4 b = texture2D(mSample2, vec2(c.b, c.g));\n"
                   "  gl_FragColor = vec4(mix(a.rgb, b.rgb, u_mix), c.a);\n"
                   "}\n");
        frag.close();
        built = widget.ParseConfCreateProgram(dir.path() + QLatin1Char('/'), name) == 0;
    }
    return built ? name : QString();
}

STFragmentInfo lightRoomAdjusted(GLHiddenWidget& widget)
{
    STFragmentInfo info = widget.getFragmentInfo(QStringLiteral("LightRoom"));
    assignFragInfo(info, QStringLiteral("temperature"), QStringLiteral("9000"), QStringLiteral("int"));
    assignFragInfo(info, QStringLiteral("brightness"), QStringLiteral("20"), QStringLiteral("float"));
    assignFragInfo(info, QStringLiteral("contrast"), QStringLiteral("15"), QStringLiteral("float"));
    assignFragInfo(info, QStringLiteral("sat"), QStringLiteral("10"), QStringLiteral("float"));
    return info;
}

enum class Program { Basic, LightRoom, FixedPictures };

// One pass from a canvas-sized input into one pool entry (glFinish included, as every pass
// into the pool does).
void onePass(benchmark::State& state, Program which)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    GLHiddenWidget& widget = canvas(width, height);
    QString name;
    STFragmentInfo info;
    switch (which) {
    case Program::Basic:
        name = QStringLiteral("Basic");
        info = widget.getFragmentInfo(name);
        break;
    case Program::LightRoom:
        name = QStringLiteral("LightRoom");
        info = lightRoomAdjusted(widget);
        break;
    case Program::FixedPictures:
        name = fixedPictureProgram(widget);
        info = widget.getFragmentInfo(name);
        break;
    }
    if (info.program == 0) {
        state.SkipWithError("program not built");
        return;
    }
    const GLuint input = uploadGradient(widget, width, height);
    STFboInfo* target = widget.getNewFboInfo();
    for (auto _ : state) {
        const int result = widget.baseFragRenderForAllThreadAgain(name, info, nullptr, 0, input, 1.0f, 1.0f, 0,
                                                                  target, true);
        benchmark::DoNotOptimize(result);
    }
    widget.resetFboUsed(target->index);
    glDeleteTextures(1, &input);
    state.SetLabel(QStringLiteral("%1x%2").arg(width).arg(height).toStdString());
}

void BM_BasicPass(benchmark::State& state)
{
    onePass(state, Program::Basic);
}
void BM_LightRoomPass(benchmark::State& state)
{
    onePass(state, Program::LightRoom);
}
void BM_FixedPicturesPass(benchmark::State& state)
{
    onePass(state, Program::FixedPictures);
}

// What a playback run asks of the pool: per frame an upload, a LightRoom pass and a Basic pass,
// each result handed to the frame (which gives the previous entry back), with the last three
// frames kept alive as a player's queue does. 1000 passes in all.
void BM_PoolHighWaterMark(benchmark::State& state)
{
    GLHiddenWidget& widget = canvas(640, 360);
    const STFragmentInfo lightRoom = lightRoomAdjusted(widget);
    int highWater = 0;
    auto noteUse = [&] {
        int used = 0;
        for (const STFboInfo* entry : widget.vFboInfo)
            used += entry->used ? 1 : 0;
        highWater = std::max(highWater, used);
    };
    for (auto _ : state) {
        std::deque<std::shared_ptr<Frame>> alive;
        int passes = 0;
        for (long long number = 1; passes < 1000; ++number) {
            auto frame = std::make_shared<Frame>(number, nullptr);
            frame->m_glhiddenwidget = &widget;
            frame->texture_id = uploadGradient(widget, 64, 36);
            const int adjusted = widget.fragRenderForOtherThreadAgain(QStringLiteral("LightRoom"), lightRoom, nullptr,
                                                                      0, frame->texture_id, 1, 1, 0, true, true);
            noteUse();
            frame->SetFboIdx(adjusted);
            widget.makeCurrent();
            const int shown = widget.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0,
                                                                   widget.GetTexture(frame->fbo_idx), 1, 1, 0, true,
                                                                   false);
            noteUse();
            frame->SetFboIdx(shown);
            widget.makeCurrent();
            passes += 2;
            alive.push_back(frame);
            if (alive.size() > 3)
                alive.pop_front();
        }
    }
    state.counters["high_water_entries"] = highWater;
    state.counters["pool_entries"] = widget.vFboInfo.size();
    // Entries get their framebuffers on first use; the search for a free entry goes round the
    // whole pool, so a run of many passes makes them all however few it holds at a time.
    state.counters["framebuffers_made"] =
        std::count_if(widget.vFboInfo.begin(), widget.vFboInfo.end(), [](const STFboInfo* entry) { return entry->fbo; });
}

} // namespace

BENCHMARK(BM_BasicPass)->Args({1920, 1080})->Args({640, 360})->Args({64, 36})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LightRoomPass)->Args({1920, 1080})->Args({640, 360})->Args({64, 36})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FixedPicturesPass)->Args({1920, 1080})->Args({640, 360})->Args({64, 36})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PoolHighWaterMark)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
